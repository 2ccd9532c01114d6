/*
 * Runs a placed sticker through press, drag and release, and applies changes to its look. A press
 * shows a trash can and clears destroyon; the release sets it again and renews the contact, which
 * then decides between deletion and a plain drop. The named Delay timer removes the trash can when
 * no contact did, so the paths that replace or remove the trash can early cancel it first.
 */
#include "stickers/dragon.h"

#include <algorithm>
#include <cmath>

#include "platform/core/components.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "state/stores.h"
#include "stickers/placement.h"
#include "stickers/stickerhand.h"

namespace dressup {

namespace {
constexpr const char* kTrashTag = "trash";
constexpr const char* kDelay = "Delay";
// Long enough for the contact of a drop over the trash can to be reported.
constexpr float kTrashLinger = 0.1f;
constexpr Color kOverTrash{1, 0, 0, 1};
constexpr Color kOffTrash{0, 0, 0, 1};

bool movable() {
    return DataController::Instance().Move() == 1;
}
} // namespace

void Dragon::onCreate() {
    // Kept from the start, because a press overwrites the order and the release needs the
    // original.
    restOrder_ = object().order;
    if (const auto* hand = world().findComponent<Stickerhand>())
        world().setWorldPosition(objectRef(), freeStickerSpot(world(), objectRef(), hand->below));
}

void Dragon::setLook(float scale, float degrees, bool mirrored) {
    auto* renderer = object().get<SpriteRenderer>();
    if (!renderer) return;
    const float side = float(std::max(renderer->sprite.width(), renderer->sprite.height()));
    // The limits are in pixels, so they are divided by the picture's larger side: a 200 by 100
    // picture may scale from 0.24 to 3.6. A side of 0 skips the division.
    if (side > 0) scale = std::clamp(scale, kMinSide / side, kMaxSide / side);
    // The remainder lies between -180 and 180, so 190 becomes -170; -180 is then stored as 180 to
    // give a half turn one value.
    degrees = std::remainder(degrees, 360.0f);
    renderer->scale = scale;
    renderer->angle = degrees == -180 ? 180 : degrees;
    renderer->mirrored = mirrored;
}

void Dragon::resize(float factor) {
    if (const auto* r = object().get<SpriteRenderer>())
        setLook(r->scale * factor, r->angle, r->mirrored);
}

void Dragon::turn(float degrees) {
    if (const auto* r = object().get<SpriteRenderer>())
        setLook(r->scale, r->angle + degrees, r->mirrored);
}

void Dragon::mirror() {
    if (const auto* r = object().get<SpriteRenderer>()) setLook(r->scale, r->angle, !r->mirrored);
}

void Dragon::bringToFront() {
    world().setParent(objectRef(), {}); // the last root is drawn last
}

void Dragon::onEnable() {
    // A nonzero number means a picture was already chosen, so a later enabling does not replace it
    // with the current Sticker setting.
    if (picture_) return;
    const std::int32_t number = DataController::Instance().Sticker();
    if (!showPicture(number))
        logLine("sticker", "no sticker picture " + std::to_string(number) + " among " +
                               std::to_string(changesticker.size()));
}

bool Dragon::showPicture(int number) {
    if (number < 1 || std::size_t(number) > changesticker.size()) return false;
    if (auto* renderer = object().get<SpriteRenderer>())
        renderer->sprite = changesticker[std::size_t(number) - 1];
    picture_ = number;
    return true;
}

bool Dragon::onPointerDown() {
    bringToFront();
    if (auto* hand = world().findComponent<Stickerhand>()) hand->touched(objectRef());
    pinched_ = false;
    // Handled either way: the release of this press must still come here.
    if (!movable()) return true;
    object().order = kHeldOrder;
    destroyon = false;
    // The trash can of an earlier press may still wait for its Delay: it goes
    // now, and its Delay with it, which would otherwise take the new one.
    world().cancel(*this, kDelay);
    world().destroy(tra);
    tra = world().instantiate(Trashtong);
    if (tra.empty()) logLine("sticker", "no trash-can template to show");
    return true;
}

void Dragon::onPointerHeld() {
    // Two fingers resize and turn the sticker instead (Stickerhand).
    if (!movable() || world().pointer().twoFingers) return;
    const Vec3 point = world().screenToWorld(world().pointer().position, "Main Camera");
    world().setWorldPosition(objectRef(), {point.x, point.y, 0});
}

void Dragon::onPointerUp() {
    object().order = restOrder_;
    destroyon = true;
    // Leaving before the collider is switched keeps a pinched sticker from starting a new contact
    // now that destroyon is true.
    if (pinched_) {
        pinched_ = false;
        world().cancel(*this, kDelay);
        world().destroy(tra);
        return;
    }
    // A sticker dragged onto the trash can began its contact while held, when onContactBegin
    // ignored it; switching the collider off and on makes that contact begin again.
    if (auto* collider = object().get<BoxCollider>()) {
        collider->setEnabled(false);
        collider->setEnabled(true);
    }
    world().cancel(*this, kDelay);
    world().schedule(*this, kDelay, kTrashLinger);
}

void Dragon::settle() {
    world().cancel(*this, kDelay);
    world().destroy(tra);
}

void Dragon::Delay() {
    world().destroy(tra);
}

void Dragon::onContactBegin(const std::string& otherTag) {
    // Both conditions are needed: during a drag destroyon is false, so merely crossing the trash
    // can deletes nothing.
    if (otherTag != kTrashTag || !destroyon) return;
    world().destroy(tra);
    world().destroy(objectRef());
}

void Dragon::onContactStay(const std::string& otherTag) {
    if (otherTag == kTrashTag) tintTrash(kOverTrash);
}

void Dragon::onContactEnd(const std::string& otherTag) {
    if (otherTag == kTrashTag) tintTrash(kOffTrash);
}

void Dragon::tintTrash(Color color) {
    const ObjectRef back = world().findChild(tra, "backimage");
    if (auto* renderer = world().componentOn<SpriteRenderer>(back)) renderer->color = color;
}

} // namespace dressup
