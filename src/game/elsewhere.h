#pragma once
// Elsewhere: the panel of a page whose progress another tab of the game
// holds.
//
// Rules:
// - One tab of the game writes its progress at a time. A tab opened while
//   another holds it is told so (tell(Holder::elsewhere)); a tab whose
//   progress was taken over by another is told that nothing it does is saved
//   any more (tell(Holder::takenOver)). The texts are in the interface
//   language.
// - The panel covers the screen and no back press closes it: the tab plays
//   on only by taking the progress over, with Playhere, which reads it afresh.
#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace dressup {

class Text;

enum class Holder { elsewhere, takenOver };

class Elsewhere : public Component {
  public:
    ObjectRef panel;
    Ref<Text> text;

    void tell(Holder holder);
    void Playhere();
};

} // namespace dressup
