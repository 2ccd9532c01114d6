/*
 * Turns the frame's pointer state into changes to stickers: wheel notches and two fingers resize,
 * turn or carry the sticker that stickerAt finds, and two handles are laid at the corners of the
 * one last touched. onUpdate drives all of it. last_ links the gestures to placeHandles, and
 * pinch_ holds how things stood when a pinch began, so it means something only while pinching_ is
 * set. Gestures are measured on the screen and objects stand in the world, so points are converted
 * between the two.
 */
#include "stickers/stickerhand.h"

#include <cmath>

#include "platform/core/components.h"
#include "platform/core/draw_order.h"
#include "platform/core/world.h"
#include "state/stores.h"
#include "stickers/dragon.h"

namespace dressup {

namespace {
// Direction of the line in degrees, from -180 to 180. With y growing down the screen it grows
// clockwise, as a sticker's angle does: (0, 0) to (0, 10) gives 90.
float degreesOf(Vec2 from, Vec2 to) {
    return std::atan2(to.y - from.y, to.x - from.x) * 180 / float(M_PI);
}
} // namespace

Dragon* Stickerhand::stickerAt(Vec2 screen) const {
    const World& w = world();
    const std::vector<ObjectRef> order = drawOrder(w);
    const Vec3 point = w.screenToWorld(screen);
    // Backwards, so that the object drawn last, which lies on top, is tried first.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const Object* o = w.get(*it);
        if (o->ui) {
            if (!w.screenRect(*it).contains(screen)) continue;
            const auto* button = o->get<Button>();
            const auto* image = o->get<Image>();
            if ((button && button->isActiveAndEnabled()) ||
                (image && image->isActiveAndEnabled() && image->blocksPointer))
                return nullptr;
            // A label or picture that takes no pointer lets the search go on beneath it.
            continue;
        }
        auto* dragon = o->get<Dragon>();
        const auto* collider = o->get<BoxCollider>();
        WorldBox box;
        // colliderBox fills box, so it has to stand before the contains test.
        if (dragon && collider && collider->isActiveAndEnabled() &&
            colliderBox(w, *collider, box) && box.contains(point.x, point.y))
            return dragon;
    }
    return nullptr;
}

void Stickerhand::wheel(float notches, bool shift) {
    Dragon* sticker = stickerAt(world().pointer().position);
    if (!sticker) return;
    sticker->bringToFront();
    touched(sticker->objectRef());
    // Two notches give the factor 1.1 * 1.1 = 1.21 and two the other way 1 / 1.21, so opposite
    // notches cancel out.
    if (shift)
        sticker->turn(notches * kWheelTurn);
    else
        sticker->resize(std::pow(kWheelStep, notches));
}

void Stickerhand::twoFingers(Vec2 a, Vec2 b) {
    const Vec2 middle{(a.x + b.x) / 2, (a.y + b.y) / 2};
    const float distance = std::hypot(b.x - a.x, b.y - a.y);
    if (!pinching_) {
        Dragon* sticker = stickerAt(middle);
        // The middle can miss a small sticker that lies under the first finger.
        if (!sticker) sticker = stickerAt(a);
        const auto* r = sticker ? sticker->object().get<SpriteRenderer>() : nullptr;
        // The starting distance divides every later one, so a pinch cannot start from zero.
        if (!r || distance <= 0) return;
        pinching_ = true;
        sticker->bringToFront();
        touched(sticker->objectRef());
        // In the order of Pinch's fields: angle is the fingers' direction, turn the sticker's own
        // angle.
        pinch_ = {sticker->objectRef(),
                  distance,
                  degreesOf(a, b),
                  r->scale,
                  r->angle,
                  middle,
                  world().worldPosition(sticker->objectRef())};
        return;
    }
    auto* sticker = world().componentOn<Dragon>(pinch_.sticker);
    const auto* r = sticker ? sticker->object().get<SpriteRenderer>() : nullptr;
    if (!r) return;
    sticker->pinched();
    // Always reckoned from the start of the pinch, so rounding does not build up. Fingers 200
    // apart at scale 0.5 that spread to 300 give 0.5 * 300 / 200 = 0.75.
    sticker->setLook(pinch_.scale * distance / pinch_.distance,
                     pinch_.turn + degreesOf(a, b) - pinch_.angle, r->mirrored);
    // The sticker moves by the fingers' shift, not to their middle, so it does not jump when the
    // pinch begins.
    const Vec3 from = world().screenToWorld(pinch_.middle), to = world().screenToWorld(middle);
    world().setWorldPosition(
        pinch_.sticker, {pinch_.position.x + to.x - from.x, pinch_.position.y + to.y - from.y, 0});
}

void Stickerhand::placeHandles(bool movable) {
    const auto* look = world().componentOn<SpriteRenderer>(last_);
    const Object* sticker = world().get(last_);
    const bool shown = movable && look && sticker && sticker->activeInHierarchy();
    for (const auto& [handle, side] :
         {std::pair{turnhandle, 1.0f}, std::pair{mirrorhandle, -1.0f}}) {
        world().setActive(handle, shown);
        if (!shown) continue;
        // The corner, turned with the sticker (degrees clockwise on the screen).
        const float a = look->angle * float(M_PI) / 180;
        // Offsets from the centre before turning. A 200 x 100 sprite at scale 0.5 has its top
        // right corner at (50, -25); turned by 90 degrees that becomes (25, 50).
        const float x = side * look->sprite.width() * look->scale / 2;
        const float y = -look->sprite.height() * look->scale / 2;
        const Vec2 c = world().worldToScreen(world().worldPosition(last_));
        const Vec2 at{c.x + x * std::cos(a) - y * std::sin(a),
                      c.y + x * std::sin(a) + y * std::cos(a)};
        const Vec3 w = world().screenToWorld(at);
        world().setWorldPosition(handle, {w.x, w.y, 0});
    }
}

void Stickerhand::onUpdate() {
    const PointerState& p = world().pointer();
    // Ahead of the check on movable, so lifting a finger ends the pinch even while stickers are
    // fixed.
    if (!p.twoFingers) pinching_ = false;
    const bool movable = DataController::Instance().Move() == 1;
    placeHandles(movable);
    if (!movable) return;
    if (p.wheel != 0) wheel(p.wheel, p.shift);
    if (p.twoFingers) twoFingers(p.fingers[0], p.fingers[1]);
}

} // namespace dressup
