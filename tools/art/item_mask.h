#pragma once
// The mask of what a built item draws on its canvas, for silhouettes
// (silhouette.h): the item's picture and its headwear, cut pictures put back
// in place, at 1/kMaskScale of the canvas in each direction. Where an outfit
// shows the doll's skin the mask is clear: the same arms and legs are under
// every outfit, and counting them would hide the outfit's own cut (a short
// set and a long one would share the outline of the legs).
#include "recipe.h"
#include "silhouette.h"

#include "platform/scene/picture_index.h"

#include <string>
#include <unordered_map>

namespace dressup::art {

inline constexpr int kMaskScale = 4;

// Empty (width 0) when the item's picture cannot be read; a missing skin or
// headwear picture only means the item has none.
// `seeThrough`, when given, is set to the number of canvas pixels that are not
// fully opaque in any of its pictures.
Mask itemMask(const std::string& resDir,
              const std::unordered_map<std::string, PicturePlace>& places, const Recipe& recipe,
              const Picture& item, std::size_t* seeThrough = nullptr);

} // namespace dressup::art
