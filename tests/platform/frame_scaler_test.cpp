// The frame resampled to the size a page shows it at: every output pixel's
// weights add up to one, the same size is a copy, shrinking keeps a thin
// stroke as a fainter one (never a gap), enlarging keeps a flat colour flat,
// and a changed place remakes just what it reaches, as a whole remake would.
#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <vector>

#include "platform/video/frame_scaler.h"

namespace dressup {
namespace {

// Paints small frames in memory, runs them through FrameScaler and checks the bytes it leaves. The
// picture tests go one way: resize() fixes the input and output sizes, then scale() takes the
// pixels, their row length in pixels and the changed place, and returns the place it made in the
// output. Input pixels are numbers laid out as 0xAARRGGBB, while the output is bytes in the order
// red, green, blue, alpha. The output stays in the scaler between calls, which is what remaking
// only a part rests on. tapsFor() is checked by itself, for one axis at a time.
struct Frame {
    int w, h;
    std::vector<std::uint32_t> pixels;
    Frame(int width, int height, std::uint32_t colour)
        : w(width), h(height), pixels(std::size_t(width) * height, colour) {}
    // Nothing checks the range: x must be below w and y below h, or the index lands in another row
    // or past the end.
    std::uint32_t& at(int x, int y) { return pixels[std::size_t(y) * w + x]; }
};

// Four bytes a pixel and no gap between rows, so (3, 2) of an output 5 wide begins at byte (2 * 5
// + 3) * 4 = 52. The pointer leads into the scaler's own buffer and shows what the last scale()
// left there.
const std::uint8_t* outAt(const FrameScaler& s, int x, int y) {
    return s.pixels() + (std::size_t(y) * s.width() + x) * 4;
}

// Comparing before with after needs a copy, since the next scale() writes into the same buffer.
std::vector<std::uint8_t> copyOf(const FrameScaler& s) {
    return {s.pixels(), s.pixels() + std::size_t(s.width()) * s.height() * 4};
}

TEST(FrameScaler, EveryOutputPixelsWeightsAddUpToOneWithinTheInput) {
    const std::pair<int, int> sizes[] = {{720, 360},  {720, 382},  {720, 720}, {720, 1440},
                                         {1280, 677}, {720, 1080}, {7, 3},     {3, 7},
                                         {1, 5},      {5, 1},      {720, 173}};
    for (const auto& [from, to] : sizes) {
        const auto taps = FrameScaler::tapsFor(from, to);
        ASSERT_EQ(int(taps.size()), to) << from << " to " << to;
        for (std::size_t i = 0; i < taps.size(); ++i) {
            const auto& t = taps[i];
            EXPECT_GE(t.first, 0);
            // An output reads the inputs from first to first + size - 1, so the last one must
            // still lie inside. From 1 to 5 this leaves no choice: each of the five outputs takes
            // input 0 with the full weight.
            EXPECT_LE(t.first + int(t.weights.size()), from) << from << " to " << to << " at " << i;
            // The sum must be exact: one left short by rounding could turn a flat colour darker.
            EXPECT_EQ(std::accumulate(t.weights.begin(), t.weights.end(), 0), FrameScaler::kOne)
                << from << " to " << to << " at " << i;
            // With no weight below zero and a sum of one, an output cannot be darker or lighter
            // than the inputs it is made from.
            for (int w : t.weights)
                EXPECT_GE(w, 0);
        }
    }
    EXPECT_TRUE(FrameScaler::tapsFor(0, 5).empty());
    EXPECT_TRUE(FrameScaler::tapsFor(5, 0).empty());
}

TEST(FrameScaler, TheSameSizeIsACopyInTheCanvasOrder) {
    // Width, height and the three colour bytes all differ, so a swapped axis or channel shows up.
    Frame f(5, 4, 0xff102030);
    f.at(3, 2) = 0xffa0b0c0;
    FrameScaler s;
    s.resize(f.w, f.h, f.w, f.h);
    const SDL_Rect made = s.scale(f.pixels.data(), f.w, {0, 0, f.w, f.h});
    EXPECT_EQ(made.w * made.h, f.w * f.h);
    const std::uint8_t* p = outAt(s, 3, 2);
    EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}),
              (std::vector<int>{0xa0, 0xb0, 0xc0, 255}));
    p = outAt(s, 0, 0);
    EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}),
              (std::vector<int>{0x10, 0x20, 0x30, 255}));
}

TEST(FrameScaler, HalfTheSizeIsTheMeanOfEachSquareOfFour) {
    // The left square holds one red, one green and two black pixels: 255 / 4 = 63.75 in red and in
    // green. The right one holds two blue and two black: 510 / 4 = 127.5. Hence 64 and 128, give
    // or take one for rounding.
    Frame f(4, 2, 0xff000000);
    f.at(0, 0) = 0xffff0000, f.at(1, 1) = 0xff00ff00, f.at(2, 0) = 0xff0000ff,
            f.at(3, 0) = 0xff0000ff;
    FrameScaler s;
    s.resize(4, 2, 2, 1);
    s.scale(f.pixels.data(), f.w, {0, 0, 4, 2});
    const std::uint8_t* left = outAt(s, 0, 0);
    const std::uint8_t* right = outAt(s, 1, 0);
    for (const auto& [got, want] : std::vector<std::pair<int, int>>{{left[0], 64},
                                                                    {left[1], 64},
                                                                    {left[2], 0},
                                                                    {right[0], 0},
                                                                    {right[1], 0},
                                                                    {right[2], 128}})
        EXPECT_NEAR(got, want, 1);
}

// A dark stroke one pixel wide, across or down a white frame, shrunk to a
// size that is no simple fraction: it shows in every output line, with its ink.
TEST(FrameScaler, AThinStrokeShrunkStaysWholeAndKeepsItsInk) {
    // The strokes at 0 and 359 touch the frame's edges. At 191 / 360 the one at 7 covers 3.71 to
    // 4.24 of the output, so it straddles two pixels, while the one at 100 covers 53.06 to 53.59
    // and stays within one.
    for (const bool down : {true, false})
        for (const int at : {0, 7, 100, 359}) {
            Frame f(360, 360, 0xffffffff);
            for (int i = 0; i < 360; ++i)
                (down ? f.at(at, i) : f.at(i, at)) = 0xff000000;
            FrameScaler s;
            s.resize(360, 360, 191, 191);
            s.scale(f.pixels.data(), f.w, {0, 0, 360, 360});
            for (int line = 0; line < 191; ++line) {
                int ink = 0, darkest = 255;
                for (int i = 0; i < 191; ++i) {
                    // Each line is walked across the stroke. The frame is grey throughout, so one
                    // channel is enough.
                    const int v = outAt(s, down ? i : line, down ? line : i)[1];
                    ink += 255 - v;
                    darkest = std::min(darkest, v);
                }
                // Split between two output pixels at worst: half its share in one.
                EXPECT_LE(darkest, int(255 - 255.0 * 191 / 360 / 2) + 1)
                    << (down ? "down" : "across") << " at " << at << ", line " << line;
                // A full black pixel is worth 255 of ink, and shrunk to 191 / 360 of its width it
                // keeps 135.3 of it in each line. The 4 allows for rounding in the pixels that
                // share it.
                EXPECT_NEAR(ink, 255.0 * 191 / 360, 4.0)
                    << (down ? "down" : "across") << " at " << at;
            }
        }
}

TEST(FrameScaler, EnlargingKeepsAFlatColourFlatAndBlendsAnEdge) {
    Frame f(4, 4, 0xff336699);
    for (int y = 0; y < 4; ++y)
        f.at(3, y) = 0xffffffff;
    FrameScaler s;
    s.resize(4, 4, 8, 8);
    s.scale(f.pixels.data(), f.w, {0, 0, 4, 4});
    for (int y = 0; y < 8; ++y) {
        const std::uint8_t* flat = outAt(s, 1, y);
        EXPECT_EQ((std::vector<int>{flat[0], flat[1], flat[2]}),
                  (std::vector<int>{0x33, 0x66, 0x99}));
        // The middle of output pixel 5 lies at 5.5 / 2 - 0.5 = 2.25 in the input, between column 2
        // (0x33 = 51) and column 3 (255), which gives 51 + 51 = 102.
        const std::uint8_t* edge = outAt(s, 5, y); // a quarter of the way to white
        EXPECT_NEAR(edge[0], 0x33 + (255 - 0x33) / 4, 1);
        // Pixel 7 has its middle at 3.25, past the last column's, and must still be pure white:
        // nothing from beyond the edge is mixed in.
        EXPECT_EQ(outAt(s, 7, y)[0], 255);
    }
}

TEST(FrameScaler, AChangedPlaceRemakesOnlyWhatItReachesAsAWholeRemakeWould) {
    const std::pair<int, int> sizes[] = {{720, 720}, {720, 383}, {720, 1440}, {720, 1081}};
    for (const auto& [from, to] : sizes) {
        Frame f(from, from / 2, 0xff808080);
        // Scattered colours make a pixel taken from the wrong place differ from its neighbours.
        // The shift leaves 24 bits, so the alpha stays 0xff.
        for (int i = 0; i < f.w * f.h; i += 7)
            f.pixels[std::size_t(i)] = 0xff000000 | std::uint32_t(i * 2654435761u >> 8);
        FrameScaler part, whole;
        part.resize(f.w, f.h, to, to / 2);
        whole.resize(f.w, f.h, to, to / 2);
        part.scale(f.pixels.data(), f.w, {0, 0, f.w, f.h});
        const std::vector<std::uint8_t> before = copyOf(part);
        for (int y = 100; y < 110; ++y)
            for (int x = 200; x < 213; ++x)
                f.at(x, y) = 0xffff00ff;
        // The place given must cover all that was painted, here 13 by 10 from (200, 100), as the
        // scaler is told of the change in no other way.
        const SDL_Rect made = part.scale(f.pixels.data(), f.w, {200, 100, 13, 10});
        // This scaler has made nothing yet, so its output owes nothing to an earlier frame.
        whole.scale(f.pixels.data(), f.w, {0, 0, f.w, f.h});
        EXPECT_EQ(copyOf(part), copyOf(whole)) << from << " to " << to;
        // Nothing outside the place made was touched, and the place is no
        // larger than the change at this size and a pixel of each filter's reach.
        const double k = double(to) / from;
        // From 720 to 383, for example, 13 * 0.532 = 6.9 allows a width of 6 + 3 = 9.
        EXPECT_LE(made.w, int(13 * k) + 3) << from << " to " << to;
        EXPECT_LE(made.h, int(10 * k) + 3) << from << " to " << to;
        const std::vector<std::uint8_t> after = copyOf(part);
        for (int y = 0; y < part.height(); ++y)
            for (int x = 0; x < part.width(); ++x) {
                const SDL_Point p{x, y};
                if (SDL_PointInRect(&p, &made)) continue;
                const std::size_t i = (std::size_t(y) * part.width() + x) * 4;
                // Stops at the first difference, which would otherwise be reported for thousands
                // of pixels.
                ASSERT_EQ(after[i], before[i]) << from << " to " << to << " at " << x << "," << y;
            }
    }
}

TEST(FrameScaler, NothingToMakeGivesAnEmptyPlace) {
    Frame f(8, 8, 0xff000000);
    FrameScaler s;
    s.resize(8, 8, 4, 4);
    // A place wholly off the 8 by 8 input, then no pixels at all, then an output of no size. The
    // last comes at the end because it changes the scaler the others use.
    const SDL_Rect outside = s.scale(f.pixels.data(), f.w, {20, 20, 5, 5});
    EXPECT_EQ(outside.w * outside.h, 0);
    const SDL_Rect none = s.scale(nullptr, f.w, {0, 0, 8, 8});
    EXPECT_EQ(none.w * none.h, 0);
    s.resize(8, 8, 0, 0);
    const SDL_Rect empty = s.scale(f.pixels.data(), f.w, {0, 0, 8, 8});
    EXPECT_EQ(empty.w * empty.h, 0);
}

} // namespace
} // namespace dressup
