/*
 * Works out which screen rectangles need drawing again by comparing two frames, each given as a
 * list of step keys with a parallel list of pixel bounds. compareFrames pairs equal keys, keeps
 * the longest set of pairs still in their old order, and reports new steps directly under an
 * unchanged tail as a separate run. Other new, moved or vanished steps go through addDamage, which
 * keeps the rectangles disjoint, and then limitDamage, which caps their number. Nothing is stored
 * between calls, so the caller must hand in the earlier frame's lists.
 */
#include "platform/video/frame_change.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace dressup {

namespace {
std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
}

// Which entries (those >= 0) make up a longest strictly increasing run of the
// sequence, picked out of it in order.
std::vector<bool> longestIncreasing(const std::vector<long>& v) {
    std::vector<std::size_t> tails; // per length: the entry ending the smallest run so far
    std::vector<long> before(v.size(), -1);
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i] < 0) continue;
        // For 1, 0, 2 the 0 replaces 1 as the smallest end of a run of length one, then 2 extends
        // it, so the second and third entries are picked.
        const auto at = std::lower_bound(tails.begin(), tails.end(), v[i],
                                         [&](std::size_t t, long x) { return v[t] < x; });
        if (at != tails.begin()) before[i] = long(*(at - 1));
        if (at == tails.end())
            tails.push_back(i);
        else
            *at = i;
    }
    std::vector<bool> in(v.size(), false);
    // `tails` itself need not be one run, since later entries overwrite its places; the run is
    // recovered by following `before` back from the last tail.
    for (long i = tails.empty() ? -1 : long(tails.back()); i >= 0; i = before[std::size_t(i)])
        in[std::size_t(i)] = true;
    return in;
}
} // namespace

SDL_FRect turnedCover(const DrawOp& op) {
    if (op.angle == 0) return op.dst;
    const float a = op.angle * float(M_PI) / 180, c = std::cos(a), s = std::sin(a);
    const float px = op.dst.x + op.pivot.x, py = op.dst.y + op.pivot.y;
    // The box starts as the pivot point, so the result contains the pivot even when it lies
    // outside dst.
    float x0 = px, x1 = px, y0 = py, y1 = py;
    for (const auto& [x, y] :
         {std::pair{op.dst.x, op.dst.y}, std::pair{op.dst.x + op.dst.w, op.dst.y},
          std::pair{op.dst.x, op.dst.y + op.dst.h},
          std::pair{op.dst.x + op.dst.w, op.dst.y + op.dst.h}}) {
        // With y pointing down, a positive angle turns clockwise: at 90 degrees a corner 1 to the
        // right of the pivot lands 1 below it.
        const float tx = px + (x - px) * c - (y - py) * s, ty = py + (x - px) * s + (y - py) * c;
        x0 = std::min(x0, tx), x1 = std::max(x1, tx), y0 = std::min(y0, ty), y1 = std::max(y1, ty);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

SDL_Rect boundsOf(const SDL_FRect& f, bool whole) {
    // For x = 10.9 and w = 20 the step ends at 30.9, and the widened rectangle spans 9 up to 32,
    // leaving a spare pixel on both sides.
    SDL_Rect r = whole ? SDL_Rect{int(f.x), int(f.y), int(f.w), int(f.h)}
                       : SDL_Rect{int(std::floor(f.x)) - 1, int(std::floor(f.y)) - 1,
                                  int(std::ceil(f.w)) + 3, int(std::ceil(f.h)) + 3};
    const SDL_Rect screen{0, 0, kScreenWidth, kScreenHeight};
    SDL_Rect out{};
    // A step wholly off the screen gets an empty rectangle, which addDamage then ignores.
    return SDL_IntersectRect(&r, &screen, &out) ? out : SDL_Rect{};
}

std::uint64_t hashOf(const DrawOp& op) {
    const auto bits = [](float f) {
        std::uint32_t u;
        std::memcpy(&u, &f, sizeof u);
        return std::uint64_t(u);
    };
    std::uint64_t h = mix(0, op.id);
    h = mix(h, bits(op.dst.x) << 32 | bits(op.dst.y));
    h = mix(h, bits(op.dst.w) << 32 | bits(op.dst.h));
    h = mix(h, bits(op.angle) << 1 | std::uint64_t(op.mirrored));
    // The colour takes the low 32 bits and the two flags bits 32 and 33, so no field overlaps
    // another.
    return mix(h, std::uint64_t(op.r) << 24 | std::uint64_t(op.g) << 16 | std::uint64_t(op.b) << 8 |
                      op.a | std::uint64_t(op.whole) << 32 | std::uint64_t(op.blend) << 33);
}

void addDamage(std::vector<SDL_Rect>& rects, SDL_Rect r) {
    if (r.w <= 0 || r.h <= 0) return;
    // The scan starts over after each merge because the grown rectangle may now meet ones already
    // passed. Adding x 5 to 21 to spans 0 to 10 and 20 to 30 first gives 0 to 21, which then meets
    // the second and becomes 0 to 30.
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < rects.size(); ++i) {
            if (SDL_HasIntersection(&rects[i], &r)) {
                SDL_UnionRect(&rects[i], &r, &r);
                rects.erase(rects.begin() + std::ptrdiff_t(i));
                merged = true;
                break;
            }
        }
    }
    rects.push_back(r);
}

void limitDamage(std::vector<SDL_Rect>& rects, std::size_t most) {
    const auto area = [](const SDL_Rect& r) { return (long long)r.w * r.h; };
    // Each pass takes out two rectangles and puts back at most one, so the loop ends. `most` must
    // be at least 1, as a lone rectangle has no partner to merge with.
    while (rects.size() > most) {
        std::size_t a = 0, b = 1;
        long long best = -1;
        for (std::size_t i = 0; i < rects.size(); ++i)
            for (std::size_t j = i + 1; j < rects.size(); ++j) {
                SDL_Rect u;
                SDL_UnionRect(&rects[i], &rects[j], &u);
                const long long added = area(u) - area(rects[i]) - area(rects[j]);
                // The rectangles are disjoint, so `added` is not negative and a `best` of -1 can
                // only mean that no pair has been tried.
                if (best < 0 || added < best) best = added, a = i, b = j;
            }
        const SDL_Rect first = rects[a], second = rects[b];
        // b is greater than a, so erasing b first leaves index a valid.
        rects.erase(rects.begin() + std::ptrdiff_t(b));
        rects.erase(rects.begin() + std::ptrdiff_t(a));
        SDL_Rect u;
        SDL_UnionRect(&first, &second, &u);
        addDamage(rects, u); // the union may now meet others
    }
}

FrameChange compareFrames(const std::vector<std::uint64_t>& earlierKeys,
                          const std::vector<SDL_Rect>& earlierBounds,
                          const std::vector<std::uint64_t>& keys,
                          const std::vector<SDL_Rect>& bounds) {
    FrameChange change;
    std::unordered_map<std::uint64_t, std::vector<long>> earlier;
    for (std::size_t i = 0; i < earlierKeys.size(); ++i)
        earlier[earlierKeys[i]].push_back(long(i));
    std::unordered_map<std::uint64_t, std::size_t> used;
    std::vector<long> wasAt(keys.size(), -1);
    std::vector<bool> stays(earlierKeys.size(), false);
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (const auto it = earlier.find(keys[i]); it != earlier.end()) {
            // Repeated keys pair up first with first, second with second; `n` counts the earlier
            // copies already taken, and surplus copies count as new.
            std::size_t& n = used[keys[i]];
            if (n < it->second.size()) {
                wasAt[i] = it->second[n++];
                stays[std::size_t(wasAt[i])] = true;
            }
        }
    const std::vector<bool> inOrder = longestIncreasing(wasAt);
    // For A B C becoming A X B C, wasAt is 0, -1, 1, 2: `end` stops at 2 and `begin` at 1, so the
    // run is X alone. A moved step has a wasAt of 0 or more and ends the run.
    std::size_t end = keys.size();
    while (end > 0 && inOrder[end - 1])
        --end;
    std::size_t begin = end;
    while (begin > 0 && wasAt[begin - 1] < 0)
        --begin;
    // Something of the earlier frame must stay under the run.
    if (begin < end &&
        std::any_of(wasAt.begin(), wasAt.begin() + long(begin), [](long at) { return at >= 0; })) {
        change.runBegin = begin;
        change.runEnd = end;
        change.runBounds = bounds[begin];
        for (std::size_t i = begin + 1; i < end; ++i)
            SDL_UnionRect(&change.runBounds, &bounds[i], &change.runBounds);
    }
    // Without a run both limits are still 0, so the range test excludes nothing and every step out
    // of order becomes damage.
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (!inOrder[i] && (i < change.runBegin || i >= change.runEnd))
            addDamage(change.damage, bounds[i]); // new, or moved in the order
    for (std::size_t i = 0; i < earlierKeys.size(); ++i)
        if (!stays[i]) addDamage(change.damage, earlierBounds[i]); // gone
    limitDamage(change.damage, 8);
    long long area = 0;
    for (const SDL_Rect& r : change.damage)
        area += (long long)r.w * r.h;
    // Clipping pays up to half the screen, 460800 of 921600 pixels; the run's area is not counted.
    change.worthClipping = area * 2 <= (long long)kScreenWidth * kScreenHeight;
    return change;
}

std::vector<SDL_Rect> outside(const SDL_Rect& whole, const std::vector<SDL_Rect>& cuts) {
    std::vector<SDL_Rect> parts{whole};
    for (const SDL_Rect& cut : cuts) {
        std::vector<SDL_Rect> next;
        for (const SDL_Rect& r : parts) {
            SDL_Rect in;
            if (!SDL_IntersectRect(&r, &cut, &in)) {
                next.push_back(r);
                continue;
            }
            // The strips above and below take the part's full width, those at the sides only the
            // height of the overlap, so they do not meet. Cutting {20, 30, 40, 10} from a 100 x
            // 100 part at the origin leaves strips of 3000, 6000, 200 and 400 pixels; a cut
            // covering the part leaves none.
            if (in.y > r.y) next.push_back({r.x, r.y, r.w, in.y - r.y});
            if (in.y + in.h < r.y + r.h)
                next.push_back({r.x, in.y + in.h, r.w, r.y + r.h - in.y - in.h});
            if (in.x > r.x) next.push_back({r.x, in.y, in.x - r.x, in.h});
            if (in.x + in.w < r.x + r.w)
                next.push_back({in.x + in.w, in.y, r.x + r.w - in.x - in.w, in.h});
        }
        parts = std::move(next);
    }
    return parts;
}

} // namespace dressup
