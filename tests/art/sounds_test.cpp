// The packaged sounds: a music loop of at least 30 s that joins without a
// jump, and a short click that starts and ends in silence.
#include "res_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace dressup::arttest {
namespace {

TEST(Music, IsALongPcmLoop) {
    const Wav w = loadWav(resPath("music.wav"));
    ASSERT_EQ(w.bits, 16);
    ASSERT_GT(w.sampleRate, 0);
    EXPECT_GE(double(w.samples.size()) / (w.sampleRate * w.channels), 30.0);
}

TEST(Music, JoinsAtTheSeamWithoutAJumpInValueOrSlope) {
    const Wav w = loadWav(resPath("music.wav"));
    ASSERT_EQ(w.channels, 1);
    const auto& s = w.samples;
    ASSERT_GT(s.size(), 1000u);
    // The steps inside the tune set the scale of an ordinary step.
    double typical = 0;
    for (size_t i = 1; i < s.size(); ++i)
        typical = std::max(typical, std::abs(double(s[i]) - s[i - 1]));
    const size_t n = s.size();
    const double seamStep = double(s[0]) - s[n - 1];
    const double stepBefore = double(s[n - 1]) - s[n - 2];
    const double stepAfter = double(s[1]) - s[0];
    EXPECT_LE(std::abs(seamStep), typical) << "the seam jumps further than any step of the tune";
    // Continuing the wave across the seam predicts the first sample closely.
    EXPECT_LE(std::abs(seamStep - stepBefore), 0.25 * typical + 2);
    EXPECT_LE(std::abs(stepAfter - seamStep), 0.25 * typical + 2);
    // And the loop is not silent there: a jump-free seam must be tested on sound.
    double energy = 0;
    for (size_t i = 0; i < 4410; ++i)
        energy += std::abs(double(s[i])) + std::abs(double(s[n - 1 - i]));
    EXPECT_GT(energy / 8820, 100);
}

TEST(Click, IsShortAndSoftAtBothEnds) {
    const Wav w = loadWav(resPath("click.wav"));
    ASSERT_EQ(w.bits, 16);
    ASSERT_GT(w.sampleRate, 0);
    const double seconds = double(w.samples.size()) / (w.sampleRate * w.channels);
    EXPECT_GT(seconds, 0.03);
    EXPECT_LT(seconds, 0.12);
    EXPECT_LT(std::abs(w.samples.front()), 200);
    EXPECT_LT(std::abs(w.samples.back()), 200);
    int peak = 0;
    for (const int16_t v : w.samples)
        peak = std::max(peak, std::abs(int(v)));
    EXPECT_GT(peak, 4000);
}

} // namespace
} // namespace dressup::arttest
