#pragma once
// Dragon: a placed sticker that the player drags about and throws away on the
// trash can.
//
// Rules:
// - As it is enabled the first time (while its copy is made) the sticker shows
//   picture number Sticker (1-based) of changesticker; a number outside the
//   list keeps the template's picture. Stickers already placed keep theirs,
//   also when enabled again; showPicture puts another on (a look put back).
// - Pressing and dragging act only while Move is exactly 1. A press shows a copy
//   of the trash-can template, remembered in tra, for as long as the sticker is
//   held; a drag puts the sticker under the pointer at z = 0.
// - While held (destroyon false) the trash can is only tinted: its "backimage"
//   child turns opaque red while the sticker is over it and opaque black once
//   it is off. The tint always goes to the trash can in tra.
// - Letting go, whatever Move, makes destroyon true and re-arms the collider,
//   so a sticker let go over a trash can meets it anew at the next physics step
//   and is deleted with its trash can. Delay removes the trash can 0.1 s of
//   game time after the release.
// - A press that shows a trash can first deletes the one of an earlier press
//   still waiting for its Delay, and drops that Delay: one trash can shows, and
//   it stays for as long as the sticker is held.
// - A new sticker goes to a free spot of the picture (placement.h), never onto
//   another new one.
// - A press, whatever Move, brings the sticker to the front of the stickers;
//   while held it is drawn above the trash can (kHeldOrder), and it goes back
//   to its own order when let go.
// - A press that two fingers pinched ends without a drop on the trash can.
// - Resizing, turning and mirroring keep the sticker's larger side between
//   kMinSide and kMaxSide pixels (it neither vanishes nor fills the screen)
//   and its turn within -180 ... 180 degrees.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/video/resources.h"

namespace dressup {

class Dragon : public Component {
  public:
    static constexpr float kMinSide = 48;
    static constexpr float kMaxSide = 720;
    static constexpr int kHeldOrder = 8;

    std::vector<Sprite> changesticker;
    ObjectRef Trashtong;
    ObjectRef tra;
    bool destroyon = true;

    void Delay();

    void resize(float factor);
    void turn(float degrees);
    void mirror();
    void bringToFront();
    // Two fingers resized or turned it during this press: letting go then
    // throws nothing away (the grown sticker may reach the trash can).
    void pinched() { pinched_ = true; }
    // A handle takes the sticker: the trash can of its last press goes at once,
    // so that a sticker grown by the handle does not meet it.
    void settle();
    // The sticker's scale, turn and mirroring, set at once within the limits.
    void setLook(float scale, float degrees, bool mirrored);
    // Shows picture `number` of changesticker; false when there is none.
    bool showPicture(int number);
    // The picture shown (1-based), or 0 for the template's own.
    int picture() const { return picture_; }

    void onCreate() override;
    void onEnable() override;
    bool onPointerDown() override;
    void onPointerHeld() override;
    void onPointerUp() override;
    void onContactBegin(const std::string& otherTag) override;
    void onContactStay(const std::string& otherTag) override;
    void onContactEnd(const std::string& otherTag) override;

  private:
    void tintTrash(Color color);
    int restOrder_ = 0;
    int picture_ = 0;
    bool pinched_ = false;
};

} // namespace dressup
