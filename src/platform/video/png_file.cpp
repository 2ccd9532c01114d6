/*
 * Converts between PNG bytes and SDL surfaces through libpng's simplified interface. Reading takes
 * the header first, checks the size, makes the surface and lets libpng decode straight into it.
 * Writing runs the encoder twice over the same pixels, into memory. Either way a failure leaves
 * its reason in why.
 */
#include "platform/video/png_file.h"

#include <png.h>

#include "platform/system/regular_file.h"

namespace dressup {

SDL_Surface* readPng(const std::string& path, std::string& why) {
    std::string bytes;
    if (!readRegularFile(path, kMaxPngBytes, bytes, why)) return nullptr;
    png_image image{};
    // libpng refuses an image whose version is not set.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        why = image.message;
        return nullptr;
    }
    // So far only the header has been read: the sides are checked before a surface of that size is
    // allocated. From here until the final read, leaving early has to free the image.
    if (image.width > kMaxPngSide || image.height > kMaxPngSide) {
        png_image_free(&image);
        why = "larger than " + std::to_string(kMaxPngSide) + " pixels a side";
        return nullptr;
    }
    image.format = PNG_FORMAT_BGRA; // the bytes of ARGB8888 on a little-endian machine
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, int(image.width), int(image.height),
                                                          32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        png_image_free(&image);
        why = SDL_GetError();
        return nullptr;
    }
    // This call releases libpng's side of the image whether it succeeds or not, so only the
    // surface is left to free.
    if (!png_image_finish_read(&image, nullptr, surface->pixels, surface->pitch, nullptr)) {
        why = image.message;
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return surface;
}

std::optional<std::string> encodePng(SDL_Surface* surface, std::string& why) {
    // argb may be the caller's own surface, which is why it is freed at the end only when it
    // differs.
    SDL_Surface* argb = surface->format->format == SDL_PIXELFORMAT_ARGB8888
                            ? surface
                            : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) return why = SDL_GetError(), std::nullopt;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(argb->w);
    image.height = png_uint_32(argb->h);
    image.format = PNG_FORMAT_BGRA;
    if (SDL_MUSTLOCK(argb)) SDL_LockSurface(argb);
    // The first pass only measures; the second writes into a buffer of that size.
    png_alloc_size_t size = 0;
    std::optional<std::string> bytes;
    if (png_image_write_to_memory(&image, nullptr, &size, 0, argb->pixels, argb->pitch, nullptr)) {
        // The second pass sets size to the bytes it wrote, and the string is cut to that.
        bytes.emplace(size, '\0');
        if (!png_image_write_to_memory(&image, bytes->data(), &size, 0, argb->pixels, argb->pitch,
                                       nullptr))
            bytes.reset();
        else
            bytes->resize(size);
    }
    // Reached after a failed encoding too, so the lock, the image and a converted copy are
    // released on both outcomes.
    if (SDL_MUSTLOCK(argb)) SDL_UnlockSurface(argb);
    if (!bytes) why = image.message;
    png_image_free(&image);
    if (argb != surface) SDL_FreeSurface(argb);
    return bytes;
}

} // namespace dressup
