#pragma once
// Where a new sticker goes: in the middle of the free part of the picture, or
// beside the stickers already there, so that no new sticker hides another.
//
// Rules:
// - The free part is the screen below the banner strip and above the first
//   shown panel of `below` (the dressing panel, the menu bar).
// - Spots are tried from its middle outwards on a grid of kSpotStep pixels; the
//   first at least kSpotStep away from every other sticker's centre is taken;
//   when every spot is taken, the spot of a finer grid farthest from every
//   sticker, so that two new stickers never share a spot.
// - Spots keep the sticker's picture inside the free part where it fits.
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace dressup {

class World;

constexpr float kSpotStep = 100; // pixels

// The world position for the new sticker `sticker` (already made).
Vec3 freeStickerSpot(const World& world, ObjectRef sticker, const std::vector<ObjectRef>& below);

} // namespace dressup
