#pragma once
// Running the built game as a separate process for the tests of this folder:
// a scratch folder holding a root with one scene, the game run to its end or
// started in the background under a private Xvfb, and the X queries the tests
// make with xdotool.
//
// Rules:
// - Everything a run writes stays in the scratch folder, removed afterwards;
//   HOME and the XDG folders point into it too.
// - Waiting is bounded: a window that never shows, or a game that never ends,
//   fails the test instead of hanging it; no assertion is about speed.
// - Only processes started here are ended, by their own ids.
#include <sys/types.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace dressup::testing {

struct WindowGeometry {
    int x = 0, y = 0, width = 0, height = 0;
};

class GameProcess {
  public:
    // A root whose only scene, "fixture", has these objects (a JSON list).
    explicit GameProcess(const std::string& sceneObjects);
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    const std::filesystem::path& dir() const { return dir_; }
    std::filesystem::path prefs() const { return dir_ / "prefs.sqlite3"; }
    std::filesystem::path windowFile() const { return dir_ / "window.txt"; }

    // Runs headless to the end; returns the exit code, output in `out`.
    int runHeadless(const std::string& args, std::string& out) const;

    // Starts the windowed game on a private Xvfb of the given screen size (one
    // for the life of this object) and waits for its window; false (with the
    // reason in `error`) when it never shows.
    bool startWindow(int screenWidth, int screenHeight, std::string& error);
    // Asks the game to quit as the desktop would (SIGTERM becomes a quit
    // event) and waits for it; false when it does not end.
    bool quit();

    std::string windowName() const;
    std::optional<WindowGeometry> geometry() const;
    // Runs an xdotool command on the game's window ("windowsize {window} 450 800").
    bool xdotool(const std::string& command) const;

  private:
    bool startXvfb(int screenWidth, int screenHeight, std::string& error);
    std::string x(const std::string& command) const;

    std::filesystem::path dir_;
    pid_t xvfb_ = 0;
    pid_t game_ = 0;
    std::string display_;
    std::string window_;
};

// Reads a game's state dump: object name -> shown (active in the hierarchy).
std::map<std::string, bool> shownObjects(const std::filesystem::path& stateJson);

} // namespace dressup::testing
