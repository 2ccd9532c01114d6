#pragma once
// The game's own texts, read once from the source tree's data/ for every test
// that makes a world.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/texts/texts.h"

namespace dressup::testing {

inline const LanguageTexts& gameTexts() {
    static const LanguageTexts texts = [] {
        LanguageTexts t;
        if (const std::string error = t.load(std::string(DRESSUP_SOURCE_DIR) + "/data");
            !error.empty()) {
            std::fprintf(stderr, "the game's texts do not load: %s\n", error.c_str());
            std::abort();
        }
        return t;
    }();
    return texts;
}

// Gives a game root of a test's own the game's languages and texts, which
// every start reads.
inline void linkGameTexts(const std::filesystem::path& root) {
    const std::filesystem::path data = std::filesystem::path(DRESSUP_SOURCE_DIR) / "data";
    std::filesystem::create_directories(root / "data");
    std::filesystem::create_symlink(data / "languages.json", root / "data" / "languages.json");
    std::filesystem::create_directory_symlink(data / "texts", root / "data" / "texts");
}

// Writes a file of a data folder of a test's own (its folders made first).
inline void writeDataFile(const std::filesystem::path& path, const std::string& content) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

} // namespace dressup::testing
