#pragma once
// The fonts texts are drawn with, and the library that draws them.
//
// Rules:
// - Font files are found through fontconfig by pattern ("NanumGothic:bold")
//   on every start; nothing about them is kept between runs.
// - SDL_ttf is started once per process, by the first renderer; one that
//   cannot start is told once in the log and leaves texts undrawn, never fatal.
#include <string>

namespace dressup {

inline constexpr const char* kGameFont = "NanumGothic";
inline constexpr const char* kGameBoldFont = "NanumGothic:bold";

// Fontconfig's file for a pattern, or "".
std::string findFont(const std::string& pattern);

// Whether SDL_ttf is started (starting it the first time).
bool textLibraryReady();

} // namespace dressup
