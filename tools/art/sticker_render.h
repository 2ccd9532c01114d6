#pragma once
// Stickers drawn from the colour emoji font.
//
// The list file has one sticker a line: `NUMBER CODEPOINT` (hex, one code
// point, no sequences) and an optional comment naming it. Each glyph is taken
// from the font's colour bitmap strike, scaled down with a smoothing filter
// into a 160 x 160 transparent picture with a white die-cut rim and a soft
// shadow, so it reads as a sticker on any background; its button picture is
// the sticker on the card. Numbers must run 1..N without gaps; a missing
// glyph fails the run naming the line.
#include <set>
#include <string>

namespace dressup::art {

bool makeStickers(const std::string& artRoot, const std::string& listPath,
                  const std::string& fontPath, const std::string& resDir,
                  std::set<std::string>& sources, int& made, std::string& error);

} // namespace dressup::art
