#pragma once
// The game's frame resampled to the size a page shows it at, in device
// pixels, so that no browser scales the picture itself.
//
// Rules:
// - Shrinking averages the area each output pixel covers: a stroke a pixel
//   wide becomes a fainter stroke, never a gap (a label's thin strokes would
//   break up where a filter takes only the nearest samples).
// - Enlarging interpolates between the four nearest pixels.
// - The same size is a copy.
// - Only the output pixels that a changed place of the frame reaches are made
//   again; the frame is ARGB8888 and the output RGBA bytes, as a canvas takes
//   them.
#include <SDL.h>

#include <cstdint>
#include <vector>

namespace dressup {

class FrameScaler {
  public:
    // The frame's size and the output's; everything is made again at the next
    // scale().
    void resize(int frameWidth, int frameHeight, int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    // Makes again the output pixels that the frame's `changed` place reaches,
    // and returns them (empty when it reaches none).
    SDL_Rect scale(const std::uint32_t* frame, int framePitchPixels, SDL_Rect changed);
    // The output, width() x height() pixels of RGBA bytes.
    const std::uint8_t* pixels() const { return pixels_.data(); }

    // Each output pixel of a row or column as a run of input pixels and their
    // weights (in 1/kOne), which add up to kOne.
    static constexpr int kOne = 1 << 12;
    struct Taps {
        int first = 0;
        std::vector<int> weights;
    };
    static std::vector<Taps> tapsFor(int from, int to);

  private:
    // The output range [begin, end) whose taps meet the input range [lo, hi).
    static void reached(const std::vector<Taps>& taps, int lo, int hi, int& begin, int& end);

    int frameWidth_ = 0, frameHeight_ = 0, width_ = 0, height_ = 0;
    std::vector<Taps> columns_, rows_;
    std::vector<std::uint16_t> across_; // a row pass, 4 channels, 4 bits of fraction
    std::vector<std::uint8_t> pixels_;
};

} // namespace dressup
