/*
 * Gathers the screen centres of the other stickers, then tests candidate points against them. The
 * work is done in screen pixels, with y growing downwards, and the chosen point is turned back
 * into world coordinates at the end. A coarse grid is searched first; the finer one serves when no
 * coarse spot has room. Nothing is moved here: the caller gets a position at z = 0.
 */
#include "stickers/placement.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/components.h"
#include "platform/core/world.h"
#include "stickers/dragon.h"

namespace dressup {

namespace {
constexpr float kScreenWidth = 720;
constexpr float kScreenHeight = 1280;
constexpr float kBannerBottom = 100;
constexpr float kFineStep = 20;

Vec3 flat(Vec3 p) {
    return {p.x, p.y, 0};
}
} // namespace

Vec3 freeStickerSpot(const World& world, ObjectRef sticker, const std::vector<ObjectRef>& below) {
    float bottom = kScreenHeight;
    for (ObjectRef panel : below)
        if (const Object* o = world.get(panel); o && o->activeInHierarchy()) {
            bottom = std::min(bottom, world.screenRect(panel).y);
            break;
        }
    std::vector<Vec2> others;
    world.forEachComponent<Dragon>([&](const Dragon& d) {
        const Object* o = world.get(d.objectRef());
        if (!o || o->isTemplate() || d.objectRef() == sticker) return;
        const Vec3 p = world.worldPosition(d.objectRef());
        others.push_back(world.worldToScreen({p.x, p.y, 0}));
    });
    const auto* renderer = world.componentOn<SpriteRenderer>(sticker);
    const float half = renderer ? renderer->sprite.height() * renderer->scale / 2 : 0;
    // Half the picture's height is kept clear at both ends. With a panel at y = 900 and half =
    // 100, top is 200, low 800 and the middle 500. A picture too tall for the gap (half = 500)
    // gives top = low = 500.
    const float top = kBannerBottom + std::min(half, (bottom - kBannerBottom) / 2);
    const float low = std::max(top, bottom - half);
    const Vec2 middle{kScreenWidth / 2, (top + low) / 2};

    const auto inside = [&](Vec2 s) {
        return s.y >= top && s.y <= low && s.x >= half / 2 && s.x <= kScreenWidth - half / 2;
    };
    const auto room = [&](Vec2 s) {
        float nearest = std::numeric_limits<float>::max();
        for (Vec2 o : others)
            nearest = std::min(nearest, std::hypot(s.x - o.x, s.y - o.y));
        return nearest;
    };
    // The grid's spots nearest the middle first; the first with room is taken.
    std::vector<Vec2> spots;
    for (int row = -8; row <= 8; ++row)
        for (int column = -3; column <= 3; ++column)
            if (const Vec2 s{middle.x + column * kSpotStep, middle.y + row * kSpotStep}; inside(s))
                spots.push_back(s);
    const auto fromMiddle = [&](Vec2 s) { return std::hypot(s.x - middle.x, s.y - middle.y); };
    // Stable, so equally near spots keep their row order: after the middle come the ones above,
    // left, right and below.
    std::stable_sort(spots.begin(), spots.end(),
                     [&](Vec2 a, Vec2 b) { return fromMiddle(a) < fromMiddle(b); });
    // Half a pixel of slack, since a neighbour exactly one step away may come back from world
    // coordinates slightly nearer.
    for (Vec2 s : spots)
        if (room(s) >= kSpotStep - 0.5f) return flat(world.screenToWorld(s));
    // All taken: the spot of a finer grid farthest from every sticker.
    Vec2 best = middle;
    // Below any real distance, so the first point tried replaces the middle; the middle stays when
    // half exceeds 720 and leaves no x to try.
    float bestRoom = -1;
    for (float y = top; y <= low; y += kFineStep)
        for (float x = half / 2; x <= kScreenWidth - half / 2; x += kFineStep)
            if (const float r = room({x, y}); r > bestRoom) bestRoom = r, best = {x, y};
    return flat(world.screenToWorld(best));
}

} // namespace dressup
