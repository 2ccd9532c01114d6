/*
 * Turns a PNG into a surface at its drawn size, without its clear borders. decodePicture() reads
 * the file, works out which part of the canvas its pixels fill, scales them to that part, tests
 * whether they hide all behind them, and cuts what is clear. The two helpers read alpha from the
 * top byte of 32-bit pixels, the layout readPng() delivers.
 */
#include "platform/video/picture_decode.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/core/log.h"
#include "platform/video/png_file.h"

namespace dressup {

namespace {
bool fullyOpaque(SDL_Surface* s) {
    if (!SDL_ISPIXELFORMAT_ALPHA(s->format->format)) return true;
    // Another format with alpha is not examined: answering false costs blending, while a wrong
    // true would hide what lies behind.
    if (s->format->format != SDL_PIXELFORMAT_ARGB8888) return false;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if ((row[x] >> 24) != 0xff) return false;
    }
    return true;
}

// The smallest rectangle holding every pixel that is not fully clear.
SDL_Rect visibleBounds(SDL_Surface* s) {
    // The bounds start inside out, so the first visible pixel sets all four; x1 still at -1 means
    // none was found.
    int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if (row[x] >> 24) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    }
    // A fully clear picture keeps one pixel, so that a surface can still be made of it.
    if (x1 < 0) return SDL_Rect{0, 0, 1, 1};
    // Both ends are included: columns 3 to 7 make a width of 5.
    return SDL_Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}
} // namespace

DecodedPicture decodePicture(const SpriteAsset& asset, int w, int h) {
    DecodedPicture d;
    std::string why;
    SDL_Surface* argb = readPng(asset.path, why);
    if (!argb) {
        d.problem = "cannot decode " + asset.path + ": " + why;
        return d;
    }
    // Where the file's pixels go on the drawn canvas.
    SDL_Rect part{0, 0, w, h};
    // Scales the part with its canvas: for a canvas of 200 x 100 drawn at 100 x 50, a part at
    // 20,10 of 60 x 40 lands at 10,5 with 30 x 20. A side that rounds to 0 becomes 1.
    if (asset.partWidth > 0 && asset.width > 0 && asset.height > 0) {
        const double sx = double(w) / asset.width, sy = double(h) / asset.height;
        part = {int(std::lround(asset.partX * sx)), int(std::lround(asset.partY * sy)),
                std::max(1, int(std::lround(asset.partWidth * sx))),
                std::max(1, int(std::lround(asset.partHeight * sy)))};
    }
    SDL_Surface* sized = argb;
    if (argb->w != part.w || argb->h != part.h) {
        sized = SDL_CreateRGBSurfaceWithFormat(0, part.w, part.h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (sized) {
            // Matters for the fallback blit: blending onto the new, clear surface would darken
            // translucent pixels instead of copying them.
            SDL_SetSurfaceBlendMode(argb, SDL_BLENDMODE_NONE);
            if (SDL_SoftStretchLinear(argb, nullptr, sized, nullptr) != 0)
                SDL_BlitScaled(argb, nullptr, sized, nullptr);
        }
        SDL_FreeSurface(argb);
        if (!sized) return d;
    }
    // Only a picture of the whole canvas can cover it.
    const bool whole = part.w == w && part.h == h;
    d.opaque = whole && fullyOpaque(sized);
    // Clear borders cost blending time on every frame: keep only what shows.
    const SDL_Rect shows = d.opaque ? SDL_Rect{0, 0, part.w, part.h} : visibleBounds(sized);
    // Counted from the canvas corner, not the part's: a part at 10,5 whose visible pixels start at
    // 2,3 gives 12,8.
    d.crop = SDL_Rect{part.x + shows.x, part.y + shows.y, shows.w, shows.h};
    d.surface = sized;
    if (shows.w != part.w || shows.h != part.h) {
        if (SDL_Surface* kept =
                SDL_CreateRGBSurfaceWithFormat(0, shows.w, shows.h, 32, SDL_PIXELFORMAT_ARGB8888)) {
            // The alpha must be copied unchanged here too, not blended.
            SDL_SetSurfaceBlendMode(sized, SDL_BLENDMODE_NONE);
            SDL_BlitSurface(sized, &shows, kept, nullptr);
            SDL_FreeSurface(sized);
            d.surface = kept;
        } else {
            // The uncut surface stays in use, so crop has to describe the whole part again, or it
            // would be drawn squeezed.
            d.crop = part;
        }
    }
    return d;
}

} // namespace dressup
