/*
 * Paints one square surface in a single colour and saves it as a PNG under res for each name, in a
 * folder that the destructor removes.
 */
#include "sprite_root.h"

#include <atomic>
#include <filesystem>
#include <stdexcept>

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

namespace dressup::testing {

namespace fs = std::filesystem;

SpriteRoot::SpriteRoot(const std::vector<std::string>& names, int size) {
    // Shared by all instances, so two roots in one process get different folders; the process id
    // separates parallel runs.
    static std::atomic<int> serial{0};
    path_ = (fs::temp_directory_path() /
             ("dressup-stickers-" + std::to_string(::getpid()) + "-" + std::to_string(serial++)))
                .string();
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) throw std::runtime_error(SDL_GetError());
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 200, 120, 160, 255));
    for (const std::string& name : names) {
        const fs::path file = fs::path(path_) / "res" / (name + ".png");
        // A name may hold a slash: "sticker/3" needs the folder res/sticker first.
        fs::create_directories(file.parent_path());
        if (IMG_SavePNG(surface, file.c_str()) != 0) {
            SDL_FreeSurface(surface);
            throw std::runtime_error("cannot write " + file.string() + ": " + SDL_GetError());
        }
    }
    SDL_FreeSurface(surface);
}

SpriteRoot::~SpriteRoot() {
    // With an error code, remove_all reports failure without throwing from the destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

} // namespace dressup::testing
