#pragma once
// Reading built resources for the art tests.
//
// Images are decoded with SDL2_image into straight RGBA bytes; a missing or
// unreadable file gives an empty image (width 0), never a crash, so a test can
// name the file it expected. Paths are below the build's res/ folder.
// A picture the build cut to the part that shows is put back on its canvas.
#include <cstdint>
#include <string>
#include <vector>

namespace dressup::arttest {

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba; // width * height * 4
};

std::string resPath(const std::string& name);
Image loadImage(const std::string& path);
// Box-filtered copy `factor` times smaller in each direction.
Image shrink(const Image& image, int factor);
// The share of the pictures' drawn pixels (opaque in either) whose colour,
// weighted by alpha, differs by more than a visible step in some channel.
double visiblyDifferentShare(const Image& a, const Image& b);

struct Wav {
    int sampleRate = 0, channels = 0, bits = 0;
    std::vector<int16_t> samples;
};
Wav loadWav(const std::string& path);

} // namespace dressup::arttest
