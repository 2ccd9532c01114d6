/*
 * Resamples a picture separably: resize() works out, for every output column and row, which input
 * pixels feed it and with what weights, and scale() applies those tables to the part of the frame
 * that changed. The column pass writes into a scratch buffer of 16-bit sums, the row pass reads
 * them back and leaves opaque RGBA bytes in the output. Both passes use integer weights that add
 * up to kOne, so a flat colour comes out unchanged. resize() has to come before scale(), which
 * returns an empty rectangle while the output has no size.
 */
#include "platform/video/frame_scaler.h"

#include <algorithm>
#include <cmath>

namespace dressup {

namespace {
// Weights in 1/kOne of the given shares, rounded so that they add up to kOne
// exactly (the rest goes to the largest).
std::vector<int> weightsOf(const std::vector<long long>& shares, long long whole) {
    // Rounding each share alone can miss kOne: three equal shares of a whole of 3 give 1365 each,
    // 4095 together, so the first becomes 1366. Without this a flat area would come out slightly
    // darker or lighter.
    std::vector<int> weights;
    int sum = 0;
    for (long long s : shares) {
        weights.push_back(int((s * FrameScaler::kOne + whole / 2) / whole));
        sum += weights.back();
    }
    *std::max_element(weights.begin(), weights.end()) += FrameScaler::kOne - sum;
    return weights;
}
} // namespace

std::vector<FrameScaler::Taps> FrameScaler::tapsFor(int from, int to) {
    // A negative size gives an empty table, as does an input without pixels; reached() then finds
    // nothing and scale() stops early.
    std::vector<Taps> taps(std::size_t(std::max(to, 0)));
    if (from <= 0) return {};
    for (int i = 0; i < to; ++i) {
        Taps& t = taps[std::size_t(i)];
        if (to == from) {
            t = {i, {kOne}};
        } else if (to < from) {
            // Output pixel i covers [i * from, (i + 1) * from) in units where an
            // input pixel is `to` wide.
            const long long a = (long long)i * from, b = a + from;
            // For 3 pixels shrunk to 2, output 0 covers [0, 3) and input pixels are 2 wide: it
            // takes 2 units of pixel 0 and 1 of pixel 1, giving weights 2731 and 1365. The
            // products are made in long long so that large sizes don't overflow.
            t.first = int(a / to);
            std::vector<long long> shares;
            for (long long j = t.first; j * to < b; ++j)
                shares.push_back(std::min(b, (j + 1) * to) - std::max(a, j * to));
            t.weights = weightsOf(shares, from);
        } else {
            // Pixel centres are lined up, not corners. From 2 to 4, output 1 lies at 0.25, so it
            // takes 3072 of pixel 0 and 1024 of pixel 1.
            const double centre = (i + 0.5) * from / to - 0.5;
            int j = int(std::floor(centre));
            double f = centre - j;
            // Outputs beyond the first or last input centre repeat the edge pixel. The second
            // clamp also keeps j + 1 inside the input whenever a second weight is used.
            if (j < 0) j = 0, f = 0;
            if (j >= from - 1) j = from - 1, f = 0;
            const int second = int(std::lround(f * kOne));
            t.first = j;
            t.weights =
                second == 0 ? std::vector<int>{kOne} : std::vector<int>{kOne - second, second};
        }
    }
    return taps;
}

void FrameScaler::resize(int frameWidth, int frameHeight, int width, int height) {
    frameWidth_ = frameWidth;
    frameHeight_ = frameHeight;
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    columns_ = tapsFor(frameWidth, width_);
    rows_ = tapsFor(frameHeight, height_);
    // The output starts as zeros, alpha included, and scale() fills only what its changed place
    // reaches, so the first call after a resize must pass the whole frame to fill it all.
    pixels_.assign(std::size_t(width_) * std::size_t(height_) * 4, 0);
}

// Both scans rely on the runs' starts and ends never going backwards from one output pixel to the
// next. The second starts at begin, so a range that nothing meets ends with begin == end.
void FrameScaler::reached(const std::vector<Taps>& taps, int lo, int hi, int& begin, int& end) {
    begin = 0;
    while (begin < int(taps.size()) &&
           taps[std::size_t(begin)].first + int(taps[std::size_t(begin)].weights.size()) <= lo)
        ++begin;
    end = begin;
    while (end < int(taps.size()) && taps[std::size_t(end)].first < hi)
        ++end;
}

SDL_Rect FrameScaler::scale(const std::uint32_t* frame, int framePitchPixels, SDL_Rect changed) {
    const SDL_Rect whole{0, 0, frameWidth_, frameHeight_};
    SDL_Rect in;
    // The changed place is cut to the frame here, so callers may pass one that hangs over its
    // edges.
    if (!frame || width_ == 0 || height_ == 0 || !SDL_IntersectRect(&changed, &whole, &in))
        return {0, 0, 0, 0};
    int x0, x1, y0, y1;
    reached(columns_, in.x, in.x + in.w, x0, x1);
    reached(rows_, in.y, in.y + in.h, y0, y1);
    if (x0 >= x1 || y0 >= y1) return {0, 0, 0, 0};
    const auto out = [&](int x, int y) { return &pixels_[(std::size_t(y) * width_ + x) * 4]; };
    // Both sides must match for the plain copy. If only one does, its table holds single weights
    // of kOne and the general passes still give the right result.
    if (width_ == frameWidth_ && height_ == frameHeight_) {
        for (int y = y0; y < y1; ++y) {
            const std::uint32_t* row = frame + std::size_t(y) * framePitchPixels;
            for (int x = x0; x < x1; ++x) {
                const std::uint32_t p = row[x];
                std::uint8_t* o = out(x, y);
                o[0] = std::uint8_t(p >> 16), o[1] = std::uint8_t(p >> 8), o[2] = std::uint8_t(p);
                o[3] = 255;
            }
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }
    // Across first, for every input row the output rows need; then down.
    const int sy0 = rows_[std::size_t(y0)].first;
    // The first output row's start and the last one's end bound all the input rows needed. These
    // can lie outside the changed place, so the frame must hold its full picture, not just the new
    // part.
    const int sy1 =
        rows_[std::size_t(y1 - 1)].first + int(rows_[std::size_t(y1 - 1)].weights.size());
    const int span = x1 - x0;
    // The buffer only grows or shrinks to fit and isn't cleared, since the pass across writes
    // every entry that the pass down reads.
    across_.resize(std::size_t(sy1 - sy0) * std::size_t(span) * 3);
    for (int sy = sy0; sy < sy1; ++sy) {
        const std::uint32_t* row = frame + std::size_t(sy) * framePitchPixels;
        std::uint16_t* a = &across_[std::size_t(sy - sy0) * std::size_t(span) * 3];
        for (int x = x0; x < x1; ++x, a += 3) {
            const Taps& t = columns_[std::size_t(x)];
            int r = 0, g = 0, b = 0;
            for (std::size_t k = 0; k < t.weights.size(); ++k) {
                const std::uint32_t p = row[t.first + int(k)];
                const int w = t.weights[k];
                r += w * int((p >> 16) & 255), g += w * int((p >> 8) & 255), b += w * int(p & 255);
            }
            // Four bits of fraction kept for the pass down.
            a[0] = std::uint16_t((r + 128) >> 8), a[1] = std::uint16_t((g + 128) >> 8);
            // A full channel sums to 255 * 4096, and shifted by 8 it is 4080, or 255 * 16, which
            // fits 16 bits.
            a[2] = std::uint16_t((b + 128) >> 8);
        }
    }
    for (int y = y0; y < y1; ++y) {
        const Taps& t = rows_[std::size_t(y)];
        std::uint8_t* o = out(x0, y);
        for (int x = 0; x < span; ++x, o += 4) {
            int r = 0, g = 0, b = 0;
            for (std::size_t k = 0; k < t.weights.size(); ++k) {
                const std::uint16_t* a =
                    &across_[(std::size_t(t.first + int(k) - sy0) * std::size_t(span) + x) * 3];
                const int w = t.weights[k];
                r += w * a[0], g += w * a[1], b += w * a[2];
            }
            // The 4 fraction bits and the 12 of the row weight make 16 to shift away, with half
            // added to round: 4080 * 4096 comes back as 255.
            o[0] = std::uint8_t(std::min(255, (r + (1 << 15)) >> 16));
            o[1] = std::uint8_t(std::min(255, (g + (1 << 15)) >> 16));
            o[2] = std::uint8_t(std::min(255, (b + (1 << 15)) >> 16));
            o[3] = 255;
        }
    }
    return {x0, y0, span, y1 - y0};
}

} // namespace dressup
