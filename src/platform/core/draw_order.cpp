/*
 * Sorts the active objects for drawing and works out the world rectangle of a collider, both read
 * from the world without changing it.
 */
#include "platform/core/draw_order.h"

#include <algorithm>

#include "platform/core/components.h"

namespace dressup {

std::vector<ObjectRef> drawOrder(const World& world) {
    std::vector<ObjectRef> active;
    world.collectActive(active);
    std::vector<std::pair<int, std::size_t>> keys(active.size());
    for (std::size_t i = 0; i < active.size(); ++i)
        keys[i] = {world.get(active[i])->order, i};
    // Stability keeps hierarchy order among equals: orders 2, 0, 2 come out as indices 1, 0, 2.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<ObjectRef> out;
    out.reserve(active.size());
    for (const auto& k : keys)
        out.push_back(active[k.second]);
    return out;
}

bool colliderBox(const World& world, const BoxCollider& collider, WorldBox& out) {
    const ObjectRef ref = collider.objectRef();
    Vec2 size = collider.size;
    // One side at zero or below is enough to take both from the sprite. A size set by hand is used
    // as it is, without scale or turn.
    if (size.x <= 0 || size.y <= 0) {
        const auto* sr = world.componentOn<SpriteRenderer>(ref);
        if (!sr || sr->sprite.empty()) return false;
        size = {sr->sprite.width() * sr->scale / 100.0f, sr->sprite.height() * sr->scale / 100.0f};
        // A turned sprite's box holds the whole turned picture.
        if (sr->angle != 0) {
            // A 2 by 1 sprite turned 90 degrees gets a box of 1 by 2.
            const float a = sr->angle * float(M_PI) / 180;
            const float c = std::abs(std::cos(a)), s = std::abs(std::sin(a));
            size = {size.x * c + size.y * s, size.x * s + size.y * c};
        }
    }
    const Vec3 p = world.worldPosition(ref);
    out = {p.x, p.y, size.x, size.y};
    return true;
}

} // namespace dressup
