// The browser's fonts: there is no fontconfig in a page, so the game's font
// comes with it, cut down to the characters the game shows (tools/web/page.sh),
// at a path the page's files are laid out under.
#include "platform/video/fonts.h"

#include "platform/web/page.h"

namespace dressup {

std::string findFont(const std::string& pattern) {
    return std::string(kPageRoot) +
           (pattern == kGameBoldFont ? "/res/fonts/game-bold.ttf" : "/res/fonts/game.ttf");
}

FontFiles findGameFonts() {
    return {findFont(kGameFont), findFont(kGameBoldFont)};
}

} // namespace dressup
