#pragma once
// One drawing order for world sprites and interface elements alike: by the
// objects' order value, then by hierarchy order (parents before children, earlier
// siblings first). Hit-testing walks the same order backwards.
#include <cmath>
#include <vector>

#include "platform/core/world.h"

namespace dressup {

std::vector<ObjectRef> drawOrder(const World& world);

// The collider's rectangle in world units (centre and size); false when the
// collider has no size.
struct WorldBox {
    float cx, cy, w, h;
    bool contains(float x, float y) const {
        return x >= cx - w / 2 && x <= cx + w / 2 && y >= cy - h / 2 && y <= cy + h / 2;
    }
    bool overlaps(const WorldBox& o) const {
        return std::abs(cx - o.cx) * 2 < w + o.w && std::abs(cy - o.cy) * 2 < h + o.h;
    }
};
class BoxCollider;
bool colliderBox(const World& world, const BoxCollider& collider, WorldBox& out);

} // namespace dressup
