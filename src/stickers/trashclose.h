#pragma once
// Trashclose: an object that goes away when the player presses it.
//
// Rules: a press on the object's collider deletes the object (at the end of
// the frame, as every deletion); nothing else does anything.
#include "platform/core/component.h"

namespace dressup {

class Trashclose : public Component {
  public:
    bool onPointerDown() override;
};

} // namespace dressup
