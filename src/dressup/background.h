#pragma once
// Background: shows a background picture loaded by its number.
//
// Rules: background n is the packaged sprite "back/<n>" (decimal, no leading
// zeros), loaded anew on every call and set on the sprite renderer of
// backgrounob; a number with no such sprite leaves the renderer with none.
#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace dressup {

class Background : public Component {
  public:
    ObjectRef backgrounob;

    void Backopen(std::int32_t count);
};

} // namespace dressup
