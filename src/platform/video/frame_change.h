#pragma once
// What changed between two frames of drawing steps, and where to draw again.
//
// A frame is a list of steps (a texture copied, a rectangle filled); a target
// that keeps its pixels between frames is drawn again only where the list
// differs from the last one it drew.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dressup {

constexpr int kScreenWidth = 720;
constexpr int kScreenHeight = 1280;

// One step of a frame: a texture copied (tinted) or a rectangle filled.
struct DrawOp {
    SDL_Texture* texture = nullptr; // nullptr: a fill of the colour
    std::uint64_t id = 0;           // the texture's identity, new for every texture
    SDL_FRect dst{};
    bool whole = false; // dst is whole pixels at the texture's size: a one-to-one copy
    bool blend = false; // fills: blended, else replaced
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    // A turned or mirrored sprite: degrees clockwise about `pivot` (relative to
    // dst), the picture flipped left to right first.
    float angle = 0;
    bool mirrored = false;
    SDL_FPoint pivot{};
    bool operator==(const DrawOp& o) const {
        return id == o.id && dst.x == o.dst.x && dst.y == o.dst.y && dst.w == o.dst.w &&
               dst.h == o.dst.h && whole == o.whole && blend == o.blend && r == o.r && g == o.g &&
               b == o.b && a == o.a && angle == o.angle && mirrored == o.mirrored;
    }
};

// The rectangle a step covers on the screen, turned about its pivot.
SDL_FRect turnedCover(const DrawOp& op);

// The pixels a step can touch: its rectangle widened to whole pixels and a
// pixel more (the software renderer rounds fractional places either way).
SDL_Rect boundsOf(const SDL_FRect& f, bool whole);

// A step's identity across frames: its texture, place, size and colour.
std::uint64_t hashOf(const DrawOp& op);

// Adds a rectangle to a set of disjoint ones, merging it with every one it meets.
void addDamage(std::vector<SDL_Rect>& rects, SDL_Rect r);

// Merges the two rectangles whose union adds the least area, until at most
// `most` are left: many small changes (a page of button pictures arriving)
// are drawn again as a few regions rather than as the whole screen.
void limitDamage(std::vector<SDL_Rect>& rects, std::size_t most);

// How a frame of steps differs from an earlier one whose pixels the target
// holds. Each step is matched with the same step of the earlier frame, in order
// of appearance. Where no step is added, gone or moved, every pixel is made of
// the same steps in the same order as before. A step keeps its place when it
// stays in order with the most others (a new sticker does not move the panels
// drawn after it).
struct FrameChange {
    std::vector<SDL_Rect> damage; // to draw again, leaving out the run
    // A run of new steps with only unchanged ones after it (a panel opening
    // over the game, under the banner): drawn over the frame as it is, after
    // the places under it that changed. Empty when begin == end.
    std::size_t runBegin = 0, runEnd = 0;
    SDL_Rect runBounds{0, 0, 0, 0};
    bool worthClipping = false; // else one pass over everything costs less
};

// How the frame of steps (keys, bounds) differs from the earlier one.
FrameChange compareFrames(const std::vector<std::uint64_t>& earlierKeys,
                          const std::vector<SDL_Rect>& earlierBounds,
                          const std::vector<std::uint64_t>& keys,
                          const std::vector<SDL_Rect>& bounds);

// The parts of a rectangle outside the given ones, as rectangles that do not meet.
std::vector<SDL_Rect> outside(const SDL_Rect& whole, const std::vector<SDL_Rect>& cuts);

} // namespace dressup
