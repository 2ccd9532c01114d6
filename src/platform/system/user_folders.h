#pragma once
// The player's home and XDG base folders.
#include <filesystem>

namespace dressup {

// $HOME, else the account's home folder, else ".".
std::filesystem::path homeFolder();
// An XDG base folder: the variable when it holds an absolute path (a relative
// one is to be ignored), else the fallback.
std::filesystem::path xdgFolder(const char* variable, const std::filesystem::path& fallback);

} // namespace dressup
