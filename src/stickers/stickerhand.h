#pragma once
// Stickerhand: how the player resizes and turns placed stickers, and where new
// ones go.
//
// Rules:
// - While stickers are movable (Move is 1): the mouse wheel over a sticker
//   resizes it (kWheelStep a notch), Shift with the wheel turns it
//   (kWheelTurn degrees a notch); two fingers that come down on a sticker
//   pinch it bigger or smaller, turn it with them and carry it along until one
//   lifts. Only the topmost sticker under the pointer counts, and only where no
//   menu or panel lies over it. The sticker comes to the front.
// - The handles lie at the top corners of the sticker last touched, turned
//   with it, while stickers are movable; they hide otherwise.
// - `below` lists the panels a new sticker stays above (placement.h); a scene
//   without a Stickerhand leaves new stickers where their template stands.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace dressup {

class Dragon;

class Stickerhand : public Component {
  public:
    static constexpr float kWheelStep = 1.1f;
    static constexpr float kWheelTurn = 15;

    std::vector<ObjectRef> below;
    // The handles on the sticker last touched (Stickerhandle).
    ObjectRef turnhandle;
    ObjectRef mirrorhandle;

    void onUpdate() override;

    // A sticker was pressed, wheeled or pinched: its handles show.
    void touched(ObjectRef sticker) { last_ = sticker; }
    ObjectRef lastTouched() const { return last_; }

    // The topmost sticker under a screen point that no menu or panel covers.
    Dragon* stickerAt(Vec2 screen) const;

  private:
    void wheel(float notches, bool shift);
    void twoFingers(Vec2 a, Vec2 b);

    struct Pinch {
        ObjectRef sticker;
        float distance, angle, scale, turn;
        Vec2 middle;
        Vec3 position;
    };
    void placeHandles(bool movable);

    ObjectRef last_;
    bool pinching_ = false;
    Pinch pinch_{};
};

} // namespace dressup
