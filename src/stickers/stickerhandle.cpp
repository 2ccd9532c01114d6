/*
 * Records where the pointer stood relative to the sticker's centre at the press, then derives size
 * and turn from that start on each held call. The pressed sticker is kept in sticker_, so a drag
 * stays with it even if another becomes the last touched.
 */
#include "stickers/stickerhandle.h"

#include <cmath>

#include "platform/core/components.h"
#include "platform/core/world.h"
#include "stickers/dragon.h"
#include "stickers/stickerhand.h"

namespace dressup {

namespace {
Vec2 centreOf(const World& world, ObjectRef r) {
    return world.worldToScreen(world.worldPosition(r));
}
} // namespace

bool Stickerhandle::onPointerDown() {
    const auto* hand = world().findComponent<Stickerhand>();
    auto* dragon = hand ? world().componentOn<Dragon>(hand->lastTouched()) : nullptr;
    const auto* look = dragon ? dragon->object().get<SpriteRenderer>() : nullptr;
    if (!look) return true;
    dragon->settle();
    if (kind == "mirror") {
        dragon->mirror();
        return true;
    }
    const Vec2 c = centreOf(world(), dragon->objectRef()), p = world().pointer().position;
    sticker_ = dragon->objectRef();
    from_ = {p.x - c.x, p.y - c.y};
    // Read after settle, so the starting values include any change it made to the look.
    scale_ = look->scale;
    turn_ = look->angle;
    return true;
}

void Stickerhandle::onPointerHeld() {
    auto* dragon = kind == "turn" ? world().componentOn<Dragon>(sticker_) : nullptr;
    const auto* look = dragon ? dragon->object().get<SpriteRenderer>() : nullptr;
    const float start = std::hypot(from_.x, from_.y);
    // A zero start means the press fell on the exact centre or none was recorded, and the scale
    // below divides by it.
    if (!look || start <= 0) return;
    const Vec2 c = centreOf(world(), sticker_), p = world().pointer().position;
    const Vec2 now{p.x - c.x, p.y - c.y};
    // From straight right of the centre to straight below it adds 90 degrees.
    const float degrees =
        (std::atan2(now.y, now.x) - std::atan2(from_.y, from_.x)) * 180 / float(M_PI);
    dragon->setLook(scale_ * std::hypot(now.x, now.y) / start, turn_ + degrees, look->mirrored);
}

} // namespace dressup
