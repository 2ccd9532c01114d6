#pragma once
// How far apart two items of a category look: the mean absolute difference of
// their button pictures per colour channel, in 0..255, over the pixels where
// either draws something (where it differs from the empty card), so the card
// they share does not water it down. Below kMinimumDistance a player would
// take two items for one.
#include <cstdint>
#include <string>
#include <vector>

namespace dressup::art {

inline constexpr double kMinimumDistance = 8.0;

struct Rgba {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels; // straight RGBA, width * height * 4
};

// Pictures of other sizes are as far apart as can be (255); `card` is the
// empty button (same size), or empty to count every pixel.
double meanAbsoluteDifference(const Rgba& a, const Rgba& b, const Rgba& card);

struct Pair {
    std::string a, b;
    double distance = 0;
};

// The `count` closest pairs among `pictures` (named by `names`), closest first.
std::vector<Pair> closestPairs(const std::vector<std::string>& names,
                               const std::vector<Rgba>& pictures, const Rgba& card,
                               std::size_t count);

} // namespace dressup::art
