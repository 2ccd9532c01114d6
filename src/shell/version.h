#pragma once
// Version: the version label.
//
// Rules: before the first frame the label reads "Ver." directly followed by
// count, with nothing between them ("Ver.1.0.3"; an empty count leaves "Ver.").
#include <string>

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace dressup {

class Text;

class Version : public Component {
  public:
    Ref<Text> versiontext;
    std::string count;

    void onStart() override;
};

} // namespace dressup
