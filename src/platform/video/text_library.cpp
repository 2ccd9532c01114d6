// SDL_ttf's start, the same in every build (the fonts are found per build).
#include <SDL_ttf.h>

#include <string>

#include "platform/core/log.h"
#include "platform/video/fonts.h"

namespace dressup {

bool textLibraryReady() {
    static const bool ready = [] {
        if (TTF_Init() == 0) return true;
        logLine("render", std::string("cannot start SDL_ttf: ") + SDL_GetError());
        return false;
    }();
    return ready;
}

} // namespace dressup
