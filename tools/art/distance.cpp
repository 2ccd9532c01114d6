/*
 * Compares pictures pixel by pixel and ranks the pairs by the result. Colours are weighted by
 * alpha first, and pixels where both pictures match the card are left out of the sum and of the
 * divisor alike. Every pair is measured before ranking, so the cost grows with the square of the
 * picture count.
 */
#include "distance.h"

#include <algorithm>
#include <cstdlib>

namespace dressup::art {

namespace {
constexpr int kDrawn = 6; // a channel this far from the empty card is drawn on

// Colour weighted by coverage: a clear pixel is black whatever its colour.
int channel(const Rgba& p, std::size_t i, int c) {
    return p.pixels[i + c] * p.pixels[i + 3] / 255;
}

// `i` is the pixel's first byte; the caller has checked that the card has as many bytes as `p`. A
// difference of 6 still counts as card, 7 as drawn.
bool drawn(const Rgba& p, const Rgba& card, std::size_t i) {
    if (card.pixels.empty()) return true;
    for (int c = 0; c < 3; ++c)
        if (std::abs(channel(p, i, c) - channel(card, i, c)) > kDrawn) return true;
    return false;
}
} // namespace

double meanAbsoluteDifference(const Rgba& a, const Rgba& b, const Rgba& card) {
    if (a.width != b.width || a.height != b.height || a.pixels.size() != b.pixels.size() ||
        a.pixels.empty() || (!card.pixels.empty() && card.pixels.size() != a.pixels.size()))
        return 255;
    long long sum = 0, channels = 0;
    for (std::size_t i = 0; i < a.pixels.size(); i += 4) {
        if (!drawn(a, card, i) && !drawn(b, card, i)) continue;
        for (int c = 0; c < 3; ++c)
            sum += std::abs(channel(a, i, c) - channel(b, i, c));
        channels += 3;
    }
    // Two pictures that draw nothing are 0 apart. One counted pixel differing by 30, 0 and 0 gives
    // 10.
    return channels ? double(sum) / double(channels) : 0;
}

std::vector<Pair> closestPairs(const std::vector<std::string>& names,
                               const std::vector<Rgba>& pictures, const Rgba& card,
                               std::size_t count) {
    std::vector<Pair> pairs;
    for (std::size_t i = 0; i < pictures.size(); ++i)
        for (std::size_t j = i + 1; j < pictures.size(); ++j)
            pairs.push_back(
                {names[i], names[j], meanAbsoluteDifference(pictures[i], pictures[j], card)});
    // Held to the pairs there are, since sorting past the end is undefined: 4 pictures give 6
    // pairs.
    const std::size_t keep = std::min(count, pairs.size());
    std::partial_sort(pairs.begin(), pairs.begin() + std::ptrdiff_t(keep), pairs.end(),
                      [](const Pair& x, const Pair& y) { return x.distance < y.distance; });
    pairs.resize(keep);
    return pairs;
}

} // namespace dressup::art
