#include "platform/web/page_canvas.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdint>

namespace dressup {

namespace {
// No canvas is larger, whatever a page says.
constexpr int kLargestSide = 8192;

// The bodies are JavaScript.
// clang-format off
EM_JS(int, pageShownSide, (int which), {
    const size = Module.dressupPage.shownSize;
    return size ? Math.round(size[which]) | 0 : 0;
});
// The canvas takes the output's size (which clears it) and the places given;
// the picture is read in place from the game's memory.
EM_JS(void, pagePaint, (const void* pixels, int width, int height, int x, int y, int w, int h), {
    const canvas = Module.canvas;
    if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;
        canvas.height = height;
    }
    const page = Module.dressupPage;
    if (!page.context) page.context = canvas.getContext('2d', { alpha: false });
    const image = page.image;
    if (!image || image.data.buffer !== HEAPU8.buffer || image.width !== width ||
        image.height !== height || page.imageAt !== pixels) {
        page.image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4),
                                   width, height);
        page.imageAt = pixels;
    }
    page.context.putImageData(page.image, 0, 0, x, y, w, h);
});
// clang-format on
} // namespace

void PageCanvas::show(const SDL_Surface& frame, const std::vector<SDL_Rect>& drawn) {
    const int width = std::clamp(pageShownSide(0), 0, kLargestSide);
    const int height = std::clamp(pageShownSide(1), 0, kLargestSide);
    if (width == 0 || height == 0 || frame.format->BytesPerPixel != 4) return;
    const auto* pixels = static_cast<const std::uint32_t*>(frame.pixels);
    const int pitch = frame.pitch / 4;
    if (width != scaler_.width() || height != scaler_.height()) {
        scaler_.resize(frame.w, frame.h, width, height);
        const SDL_Rect made = scaler_.scale(pixels, pitch, {0, 0, frame.w, frame.h});
        pagePaint(scaler_.pixels(), width, height, made.x, made.y, made.w, made.h);
        return;
    }
    for (const SDL_Rect& place : drawn) {
        const SDL_Rect made = scaler_.scale(pixels, pitch, place);
        if (made.w > 0 && made.h > 0)
            pagePaint(scaler_.pixels(), width, height, made.x, made.y, made.w, made.h);
    }
}

} // namespace dressup
