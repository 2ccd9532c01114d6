/*
 * Loads pictures and WAV sounds into plain arrays for the tests and measures pictures by their
 * bytes. loadImage brings every picture to rows of four bytes per pixel without padding, the
 * layout that shrink and visiblyDifferentShare index. A file that cannot be opened gives an object
 * left as constructed, so callers have to check the size or the samples.
 */
#include "res_image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

#include "platform/scene/picture_index.h"

namespace dressup::arttest {

std::string resPath(const std::string& name) {
    return std::string(DRESSUP_BINARY_DIR) + "/res/" + name;
}

namespace {
// A picture of the build's res/ cut to the part that shows, by its file.
const PicturePlace* placeOf(const std::string& path) {
    static const std::string res = std::string(DRESSUP_BINARY_DIR) + "/res/";
    // Read once per process, at the first picture loaded; later changes to the index are not seen.
    static const auto places = readPictureIndex(res);
    // Paths outside the build's res/ have no place and load as they are. The length test keeps the
    // subtraction below from wrapping; "body/1.png" is looked up as "body/1".
    if (path.rfind(res, 0) != 0 || path.size() < res.size() + 4) return nullptr;
    const auto it = places.find(path.substr(res.size(), path.size() - res.size() - 4));
    return it == places.end() ? nullptr : &it->second;
}
} // namespace

Image loadImage(const std::string& path) {
    Image out;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return out;
    // A cut picture is put back on its whole canvas, as the game draws it.
    if (const PicturePlace* p = placeOf(path)) {
        // A new surface starts as zeros, so whatever the cut picture does not cover stays
        // transparent.
        SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, p->canvasWidth, p->canvasHeight, 32,
                                                             SDL_PIXELFORMAT_ABGR8888);
        // Plain copying keeps colour and alpha as stored; blending would darken half-clear pixels
        // against the empty canvas.
        SDL_SetSurfaceBlendMode(loaded, SDL_BLENDMODE_NONE);
        SDL_Rect at{p->x, p->y, p->width, p->height};
        SDL_BlitSurface(loaded, nullptr, canvas, &at);
        SDL_FreeSurface(loaded);
        loaded = canvas;
    }
    // On a little-endian machine this format lies in memory as R, G, B, A.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return out;
    out.width = rgba->w;
    out.height = rgba->h;
    out.rgba.resize(size_t(out.width) * out.height * 4);
    // Copied row by row, because a surface's pitch may be larger than its width times 4.
    for (int y = 0; y < out.height; ++y)
        std::memcpy(&out.rgba[size_t(y) * out.width * 4],
                    static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch, out.width * 4);
    SDL_FreeSurface(rgba);
    return out;
}

// Each output pixel is the mean of a block of factor x factor pixels, rounded down. Columns and
// rows that do not fill a block are dropped: width 440 with factor 3 gives 146 and leaves out the
// last two columns. The factor has to be at least 1.
Image shrink(const Image& image, int factor) {
    Image out;
    out.width = image.width / factor;
    out.height = image.height / factor;
    out.rgba.assign(size_t(out.width) * out.height * 4, 0);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            for (int c = 0; c < 4; ++c) {
                int sum = 0;
                for (int dy = 0; dy < factor; ++dy)
                    for (int dx = 0; dx < factor; ++dx)
                        sum +=
                            image.rgba[(size_t(y * factor + dy) * image.width + x * factor + dx) *
                                           4 +
                                       c];
                out.rgba[(size_t(y) * out.width + x) * 4 + c] = uint8_t(sum / (factor * factor));
            }
    return out;
}

double visiblyDifferentShare(const Image& a, const Image& b) {
    // Pictures of different sizes give 0, just as equal ones do, so a caller has to compare sizes
    // itself.
    if (a.width != b.width || a.height != b.height || a.rgba.empty()) return 0;
    constexpr double kStep = 16;
    long drawn = 0, different = 0;
    for (size_t i = 0; i < a.rgba.size(); i += 4) {
        // Pixels clear in both pictures are left out, so a large empty border does not lower the
        // share.
        if (a.rgba[i + 3] == 0 && b.rgba[i + 3] == 0) continue;
        ++drawn;
        const double wa = a.rgba[i + 3] / 255.0, wb = b.rgba[i + 3] / 255.0;
        // Alpha counts as a step of its own: opaque black against a clear pixel has equal weighted
        // colours but differs by 255 here.
        double step = std::abs(double(a.rgba[i + 3]) - b.rgba[i + 3]);
        for (int c = 0; c < 3; ++c)
            step = std::max(step, std::abs(a.rgba[i + c] * wa - b.rgba[i + c] * wb));
        if (step > kStep) ++different;
    }
    return drawn ? double(different) / double(drawn) : 0;
}

Wav loadWav(const std::string& path) {
    Wav out;
    std::ifstream in(path, std::ios::binary);
    char riff[12];
    if (!in.read(riff, 12) || std::memcmp(riff, "RIFF", 4) != 0 ||
        std::memcmp(riff + 8, "WAVE", 4) != 0)
        return out;
    // Chunks are read in file order until the data chunk or the end of the file.
    for (;;) {
        char id[4];
        uint32_t size = 0;
        if (!in.read(id, 4) || !in.read(reinterpret_cast<char*>(&size), 4)) return out;
        if (std::memcmp(id, "fmt ", 4) == 0) {
            std::vector<char> fmt(size);
            in.read(fmt.data(), size);
            uint16_t format = 0, channels = 0, bits = 0;
            uint32_t rate = 0;
            std::memcpy(&format, &fmt[0], 2);
            std::memcpy(&channels, &fmt[2], 2);
            std::memcpy(&rate, &fmt[4], 4);
            std::memcpy(&bits, &fmt[14], 2);
            // Format 1 is uncompressed PCM; for others the fields of out stay unset.
            if (format != 1) return out;
            out.channels = channels;
            out.sampleRate = int(rate);
            out.bits = bits;
        } else if (std::memcmp(id, "data", 4) == 0) {
            // The bit depth comes from the format chunk, which therefore has to precede the data.
            if (out.bits != 16) return out;
            // The size is in bytes and a sample takes two; the channels stay interleaved.
            out.samples.resize(size / 2);
            in.read(reinterpret_cast<char*>(out.samples.data()), size);
            return out;
        } else {
            // RIFF chunks are padded to an even length, so a chunk of 5 bytes is skipped as 6.
            in.seekg(size + (size & 1), std::ios::cur);
        }
    }
}

} // namespace dressup::arttest
