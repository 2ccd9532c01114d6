#pragma once
// Stickerhandle: the small handles on the sticker last touched.
//
// Rules:
// - Stickerhand puts them at the corners of that sticker while stickers are
//   movable, and hides them otherwise.
// - The "turn" handle, dragged, resizes and turns the sticker about its centre
//   as the pointer moves about it (twice as far: twice the size); the
//   "mirror" handle, pressed, flips the sticker left to right.
#include <string>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace dressup {

class Stickerhandle : public Component {
  public:
    std::string kind; // "turn" or "mirror"

    bool onPointerDown() override;
    void onPointerHeld() override;

  private:
    ObjectRef sticker_;
    Vec2 from_{};
    float scale_ = 1, turn_ = 0;
};

} // namespace dressup
