#pragma once
// Puts the game together: the progress file, sound, the advertising service,
// the window (or offscreen surface), the world and its first scene, and runs it.
#include <cstdint>
#include <string>

namespace dressup {

struct GameOptions {
    bool headless = false;
    bool mute = false;
    std::string prefs; // empty: the default progress file
    std::string scene = "fight";
    std::string script;
    std::string ads = "normal";
    std::string pictures;
    std::string root;
    std::int64_t frames = 1;
    std::uint64_t seed = 0;
    bool seedGiven = false;
    std::string open;     // a captured picture whose look is put on at start
    std::string benchLog; // frame times and time to the first frame, for the benchmarks
};

// Returns the process exit code.
int runGame(const char* argv0, const GameOptions& options);

} // namespace dressup
