#pragma once
// Font files, found by fontconfig pattern ("NanumGothic:bold").
//
// Fontconfig reads its whole configuration before its first answer, which
// costs every start several milliseconds of work for the same two answers.
//
// Rules:
// - The answers are remembered in the player's cache folder
//   ($XDG_CACHE_HOME/dressup/fonts.txt, ~/.cache when unset or relative), one
//   "pattern<TAB>path" a line. A remembered file that is still there is the
//   answer; fontconfig is asked only for a pattern not remembered, or whose
//   file is gone, and the file is then written again (aside, then renamed).
// - A cache that cannot be read or written costs only the time; a line that
//   does not read is ignored.
// - Each pattern is looked up once per process, one look-up at a time: one
//   made early on a start-up thread serves the renderer when it starts.
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>

namespace dressup {

class FontLookup {
  public:
    // ask: the pattern's file by fontconfig, or "".
    using Ask = std::function<std::string(const std::string& pattern)>;
    FontLookup(std::string cacheFile, Ask ask);

    // The file for a pattern, or "" when there is none.
    std::string find(const std::string& pattern);
    // Looks up every pattern and writes the cache when an answer is new.
    void findAll(std::initializer_list<const char*> patterns);

  private:
    std::string lookUp(const std::string& pattern); // with the lock held
    void readCache();
    void writeCache() const;

    const std::string cacheFile_;
    const Ask ask_;
    std::mutex lock_;
    bool cacheRead_ = false;
    std::unordered_map<std::string, std::string> remembered_;
    std::unordered_map<std::string, std::string> found_;
    bool changed_ = false;
};

// The game's look-up: the default cache file, fontconfig's answers.
std::string findFont(const std::string& pattern);
// The fonts the renderer draws texts with, looked up ahead (a start-up thread
// does it while the window opens).
inline constexpr const char* kGameFont = "NanumGothic";
inline constexpr const char* kGameBoldFont = "NanumGothic:bold";
void findGameFonts();

std::string defaultFontCachePath();
// Fontconfig's file for a pattern, or "".
std::string askFontconfig(const std::string& pattern);

} // namespace dressup
