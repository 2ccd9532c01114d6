/*
 * Answers font patterns with file paths from three places in turn: this process's answers, the
 * cache file, then the ask function. find and findAll take the lock and leave the work to lookUp,
 * which reads the cache file at its first miss. findFont and findGameFonts share one FontLookup,
 * so what one has found serves the other.
 */
#include "platform/video/font_lookup.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/core/log.h"
#include "platform/video/text_libraries.h"
#include "platform/system/user_folders.h"

namespace dressup {

namespace fs = std::filesystem;

FontLookup::FontLookup(std::string cacheFile, Ask ask)
    : cacheFile_(std::move(cacheFile)), ask_(std::move(ask)) {}

// A new answer from here stays in memory with changed_ set; the next findAll writes it out.
std::string FontLookup::find(const std::string& pattern) {
    std::lock_guard guard(lock_);
    return lookUp(pattern);
}

void FontLookup::findAll(std::initializer_list<const char*> patterns) {
    std::lock_guard guard(lock_);
    for (const char* pattern : patterns)
        lookUp(pattern);
    if (changed_) writeCache();
    // Cleared even if the write failed, so another attempt waits for the next new answer.
    changed_ = false;
}

std::string FontLookup::lookUp(const std::string& pattern) {
    // An empty answer is kept too, so a pattern without a font is not asked for twice.
    if (const auto it = found_.find(pattern); it != found_.end()) return it->second;
    if (!cacheRead_) readCache();
    std::error_code ec;
    // With ec a file system error does not throw but counts as the file being gone, and the
    // pattern is asked for again.
    if (const auto it = remembered_.find(pattern);
        it != remembered_.end() && fs::is_regular_file(it->second, ec))
        return found_[pattern] = it->second;
    std::string path = ask_(pattern);
    // A path that would not read back as one line is not remembered.
    if (!path.empty() && path.find_first_of("\t\n\r") == std::string::npos &&
        remembered_[pattern] != path) {
        // The comparison above inserts an empty entry for a new pattern, which differs from the
        // path and so counts as a change.
        remembered_[pattern] = path;
        changed_ = true;
    }
    return found_[pattern] = path;
}

void FontLookup::readCache() {
    cacheRead_ = true;
    std::ifstream in(cacheFile_);
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t tab = line.find('\t');
        // Skips lines lacking a pattern, a tab or a path, such as "abc" alone or "abc" with
        // nothing after its tab.
        if (tab == 0 || tab == std::string::npos || tab + 1 == line.size()) continue;
        remembered_[line.substr(0, tab)] = line.substr(tab + 1);
    }
}

void FontLookup::writeCache() const {
    std::error_code ec;
    fs::create_directories(fs::path(cacheFile_).parent_path(), ec);
    // Aside and renamed: a game starting meanwhile reads the old file or the new.
    const std::string part = cacheFile_ + "." + std::to_string(::getpid()) + ".part";
    {
        // The process id in the name keeps two running games from writing the same part file.
        std::ofstream out(part, std::ios::trunc);
        for (const auto& [pattern, path] : remembered_)
            out << pattern << '\t' << path << '\n';
        // Flushing here brings write errors out before the rename, so a failed write leaves the
        // old cache in place.
        if (!out.flush()) {
            fs::remove(part, ec);
            return;
        }
    }
    fs::rename(part, cacheFile_, ec);
    if (ec) {
        logLine("fonts", "cannot keep the font look-ups in " + cacheFile_ + ": " + ec.message());
        fs::remove(part, ec);
    }
}

std::string defaultFontCachePath() {
    return (xdgFolder("XDG_CACHE_HOME", homeFolder() / ".cache") / "dressup" / "fonts.txt")
        .string();
}

std::string askFontconfig(const std::string& pattern) {
    std::string path;
    const FontconfigLibrary* fc = fontconfigLibrary();
    if (!fc || !fc->init()) return path;
    // Fontconfig holds its configuration until FcFini, and the leak checker of the
    // sanitizer build reports part of it at every exit that has not called it.
    static const int finishAtExit = std::atexit([] { fontconfigLibrary()->fini(); });
    (void)finishAtExit;
    FcPattern* pat = fc->nameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    if (!pat) return path;
    // Both substitutions must come before the match: they apply the configuration's rules and fill
    // in defaults for what the pattern leaves open.
    fc->configSubstitute(nullptr, pat, FcMatchPattern);
    fc->defaultSubstitute(pat);
    FcResult result;
    if (FcPattern* match = fc->fontMatch(nullptr, pat, &result)) {
        FcChar8* file = nullptr;
        // The string belongs to `match`, so it is copied into `path` before the pattern is
        // destroyed.
        if (fc->patternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
            path = reinterpret_cast<const char*>(file);
        fc->patternDestroy(match);
    }
    fc->patternDestroy(pat);
    return path;
}

namespace {
// Built on first use, which the language makes safe when several threads arrive at once.
FontLookup& gameFonts() {
    static FontLookup lookup(defaultFontCachePath(), askFontconfig);
    return lookup;
}
} // namespace

std::string findFont(const std::string& pattern) {
    return gameFonts().find(pattern);
}

void findGameFonts() {
    gameFonts().findAll({kGameFont, kGameBoldFont});
}

} // namespace dressup
