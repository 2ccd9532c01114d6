#pragma once
// The executable's frame loop and its script driver.
//
// Rules:
// - Each frame runs input, update (World::step) and draw, in that order.
// - Interactive runs take real frame time (capped at 0.1 s so a stall does not
//   leap game time ahead); scripted and headless runs take exactly 1/60 s.
// - A script's failed step stops the run with a message naming its line.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/video/host.h"
#include "platform/script/script.h"
#include "platform/core/world.h"

namespace dressup {

struct RunOptions {
    std::string script;        // path; empty: interactive (or one frame when headless)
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
    // (firstCompleteFrameSeconds), are written there as JSON at the end.
    std::string benchLog;
};

class App {
public:
    App(World& world, Host& host) : world_(world), host_(host) {}
    // Returns the process exit code; errors are printed as one line.
    int run(const RunOptions& options);
    // Runs parsed commands; returns "" or an error naming the line.
    std::string runScript(const std::vector<ScriptCommand>& commands, const RunOptions& options);

private:
    bool frame(float dt, PointerState pointer);
    // Runs n frames with the pointer, its press and release only in the first.
    void steps(int n, PointerState& pointer);
    // A script's tap, press, move, release or click; returns "" or an error.
    std::string point(const ScriptCommand& c, PointerState& pointer);
    int runLoop(const RunOptions& options);

    World& world_;
    Host& host_;
    bool quit_ = false;
    std::function<void()> beforeFrame_;
    std::function<void()> onEscape_;
    std::function<void(const std::string&)> onShortcut_;
    std::function<void(const std::string&)> onDrop_;
    bool measuring_ = false;
    std::vector<double> frameSeconds_;
    double firstFrameSeconds_ = -1;
    double firstCompleteSeconds_ = -1;
    void writeBenchLog(const std::string& path) const;
};

// Writes the state dump (scene, time scale, objects, preferences) as JSON.
bool writeState(const World& world, const std::string& path, std::string& error);

} // namespace dressup
