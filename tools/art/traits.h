#pragma once
// What the game reads about the items of a group besides their pictures:
// res/traits/<group>.txt, one line per item and listed axis,
//
//   # name axis option colour
//   head/12 skin deep #8d5a3c
//   head/12 hair ink #4a4660
//
// The colour is that of the axis's own class (`.skin`, `.hair`) on a picture
// carrying the option's class, as the group's stylesheets paint it, so the
// stylesheet stays the one place a tone or a hair colour is written.
#include "recipe.h"

#include <string>
#include <vector>

namespace dressup::art {

bool writeTraits(const Recipe& recipe, const std::vector<Picture>& pictures, const std::string& css,
                 const std::string& resDir, const std::string& group, std::string& error);

} // namespace dressup::art
