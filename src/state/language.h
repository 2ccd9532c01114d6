#pragma once
// The language of the texts the game writes itself (messages, the waiting
// panel): English when the Trans setting is "en", Korean otherwise. A message
// must say something even under a code the labels do not know, and Korean is
// the game's first language.
#include <string>
#include <string_view>

namespace dressup {

bool englishChosen();
std::string inLanguage(std::string_view korean, std::string_view english);

} // namespace dressup
