// The browser's fonts: there is no fontconfig in a page, so the game's font
// comes with it, cut down to the characters the game shows (tools/web/page.sh),
// at a path the page's files are laid out under.
#include "platform/video/fonts.h"

#include "platform/web/page.h"

namespace dressup {

// The page has the one font the languages share (tools/web/page.sh cuts it).
std::string findFont(const std::string& pattern) {
    const bool bold = pattern.size() >= 5 && pattern.compare(pattern.size() - 5, 5, ":bold") == 0;
    return std::string(kPageRoot) + (bold ? "/res/fonts/game-bold.ttf" : "/res/fonts/game.ttf");
}

FontFiles findGameFonts(const std::string& family) {
    return {findFont(family), findFont(family + ":bold")};
}

} // namespace dressup
