#pragma once
// The fonts texts are drawn with, and the library that draws them.
//
// Rules:
// - Font files are found through fontconfig by pattern ("NanumGothic:bold")
//   on every start, for the family of the language chosen (the languages'
//   table names it); nothing about them is kept between runs.
// - SDL_ttf is started once per process, by the first renderer; one that
//   cannot start is told once in the log and leaves texts undrawn, never fatal.
#include <string>

namespace dressup {

// The family of a renderer made without the game's languages (tests, tools).
inline constexpr const char* kGameFont = "NanumGothic";

// Fontconfig's file for a pattern, or "".
std::string findFont(const std::string& pattern);

// The files texts are drawn with; the bold one is the regular one when there
// is no bold, and both are "" when there is no Hangul font (logged).
struct FontFiles {
    std::string regular, bold;
};
// Fontconfig reads its whole configuration before its first answer, several
// milliseconds a start: the start finds the fonts beside the scene's load.
FontFiles findGameFonts(const std::string& family = kGameFont);

// Whether SDL_ttf is started (starting it the first time).
bool textLibraryReady();

} // namespace dressup
