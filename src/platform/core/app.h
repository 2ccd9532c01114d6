#pragma once
// The executable's frame loop and its script driver.
//
// Rules:
// - Each frame runs input, update (World::step) and draw, in that order.
// - Interactive runs take real frame time (capped at 0.1 s so a stall does not
//   leap game time ahead); scripted and headless runs take exactly 1/60 s.
// - A script's failed step stops the run with a message naming its line.
// - A run goes a frame at a time (nextFrame), so that a page can hand each
//   frame to its browser and return between them; a desktop loops over them.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/world.h"
#include "platform/script/script.h"
#include "platform/video/host.h"

namespace dressup {

// A part of the state dump that the game adds: its key and its value as a
// JSON text ("" for null).
struct StatePart {
    std::string key;
    std::function<std::string()> json;
};

struct RunOptions {
    std::string script; // path; empty: interactive (or one frame when headless)
    std::int64_t headlessFrames = 1;
    // Answers the script's "ad OUTCOME"; returns "" or an error.
    std::function<std::string(const std::string& outcome)> adOutcome;
    // Runs once a frame before the update (for example to keep the title current).
    std::function<void()> beforeFrame;
    // Escape pressed in the window.
    std::function<void()> onEscape;
    // A shortcut pressed in the window or by the script's key: "undo", "redo".
    std::function<void(const std::string&)> onShortcut;
    // A file dropped on the window.
    std::function<void(const std::string&)> onDrop;
    // When set, the time of update + draw of every frame and the time from
    // $DRESSUP_T0_NS (a CLOCK_MONOTONIC stamp taken before the process started)
    // to the first presented frame, and to the first that left no picture out
    // (firstCompleteFrameSeconds), are written there as JSON at the end, with
    // the frames after which the process's peak resident memory rose
    // (peakResidentKiB: [frames run, KiB] pairs).
    std::string benchLog;
    // The game's own parts of the script's state dump.
    std::vector<StatePart> stateParts;
};

class App {
  public:
    App(World& world, Host& host) : world_(world), host_(host) {}
    // Runs until the window closes, the headless frames are done or the script
    // has ended; returns the process exit code. Errors are printed as one line.
    int run(const RunOptions& options);
    // Runs parsed commands; returns "" or an error naming the line.
    std::string runScript(const std::vector<ScriptCommand>& commands, const RunOptions& options);

    // The same run a frame at a time, for a host that calls each frame itself
    // (a page, whose browser does): start() (false when there is nothing to
    // run), nextFrame() until it returns false, then finish().
    bool start(const RunOptions& options);
    bool nextFrame();
    int finish();

  private:
    using Clock = std::chrono::steady_clock;
    enum class Mode { script, headless, play };

    bool frame(float dt, PointerState pointer);
    // Runs the script's commands up to the next one that takes a frame, and
    // that frame; false once the script has ended or failed.
    bool scriptFrame();
    // Runs a command that takes no frame, or readies the pointer for the
    // frames it takes; returns "" or an error.
    std::string command(const ScriptCommand& c);
    // Where pictures arrive over time: draws a frame without stepping the game
    // and returns true until the screen shows all its pictures (a shot must be
    // whole).
    bool drawUntilPicturesIn();
    // A script's tap, press, move, release or click; returns "" or an error.
    std::string point(const ScriptCommand& c);
    void writeBenchLog(const std::string& path) const;

    World& world_;
    Host& host_;
    RunOptions options_;
    Mode mode_ = Mode::play;
    bool quit_ = false;
    int exitCode_ = 0;
    std::int64_t headlessFramesLeft_ = 0;
    Clock::time_point lastFrame_;
    // The script: its commands, the next to run, the pointer it moves, the
    // frames the current command still takes, a tap's release for the frame
    // after its press, and the error that ended it.
    std::vector<ScriptCommand> commands_;
    std::size_t nextCommand_ = 0;
    PointerState pointer_;
    std::int64_t framesLeft_ = 0;
    std::optional<PointerState> release_;
    std::string scriptError_;
    bool drewForShot_ = false;
    bool measuring_ = false;
    std::vector<double> frameSeconds_;
    std::vector<std::pair<std::size_t, long>> peakRises_;
    double firstFrameSeconds_ = -1;
    double firstCompleteSeconds_ = -1;
};

// Writes the state dump (scene, time scale, objects, preferences and the
// given parts) as JSON.
bool writeState(const World& world, const std::string& path, std::string& error,
                const std::vector<StatePart>& parts = {});

} // namespace dressup
