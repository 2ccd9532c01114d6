#pragma once
// How long a text widget's text may be: longer than any screen shows, short of
// a text whose layout takes seconds and whose picture takes gigabytes.
#include <cstddef>
#include <string>
#include <string_view>

namespace dressup {

inline constexpr std::size_t kLongestText = 4096; // bytes

// The text itself when it fits; else its first bytes cut at a character's
// start, with "…", within kLongestText in all.
std::string boundedText(std::string_view text);

} // namespace dressup
