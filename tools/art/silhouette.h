#pragma once
// How many different outlines the items of a category have. An item's
// silhouette is the mask of what it draws (item_mask.h: for an outfit, the
// garment and its headwear without the doll's skin); two items share a silhouette when their masks
// overlap with an intersection over union above kSameSilhouette, and a silhouette is a group of
// items joined by such pairs (so a chain of small changes stays one silhouette). A large category
// needs several: a player paging through forty items that differ only in colour and print sees one
// garment.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace dressup::art {

// Measured on the wardrobe: a trim changes an outfit's mask the most when it
// sits on bare skin or past a hem (flowers on a strappy neckline, lace under a
// skirt), which leaves an overlap of 0.93; another cut (a knee skirt for a
// mini, trousers for shorts, a gown for a tiered dress) leaves 0.75 or less.
// Heads whose fringes differ only inside the hairline have the same mask
// (1.0), a bob's rounder sides against a blunt cut leave 0.93, and buns, a
// crop or a fluffy crown below 0.9. Between the two, a change a player reads
// as a trim stays one silhouette and a new cut does not.
inline constexpr double kSameSilhouette = 0.90;
// Categories this large need at least kMinimumSilhouettes of them.
inline constexpr std::size_t kSilhouetteCategory = 40;
inline constexpr std::size_t kMinimumSilhouettes = 6;

struct Mask {
    int width = 0, height = 0;
    std::vector<std::uint8_t> set; // width * height, 1 where something is drawn
};

// |a and b| / |a or b|; masks of other sizes share nothing (0), two empty
// masks are the same (1).
double intersectionOverUnion(const Mask& a, const Mask& b);

// The silhouettes of `masks`: groups of indices, each in increasing order,
// the groups ordered by their first item.
std::vector<std::vector<std::size_t>> silhouettes(const std::vector<Mask>& masks,
                                                  double threshold = kSameSilhouette);

// Whether a category of `items` items with `count` silhouettes has too few.
inline bool tooFewSilhouettes(std::size_t items, std::size_t count) {
    return items >= kSilhouetteCategory && count < kMinimumSilhouettes;
}

} // namespace dressup::art
