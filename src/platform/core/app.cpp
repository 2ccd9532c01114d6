/*
 * Drives the game frame by frame, from a script, for a fixed count without a window, or in real
 * time. start() picks the mode, nextFrame() advances it until it returns false, and finish()
 * reports a script error, writes the measurements and gives the exit code. All three modes meet in
 * frame(), which merges input, steps the world, advances sound and presents. Script commands don't
 * touch the world's pointer directly: they set a pointer state and a count of frames, and
 * scriptFrame() spends that count before it takes the next command. writeState() stands apart and
 * dumps a world as JSON.
 */
#include "platform/core/app.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/audio/audio.h"
#include "platform/core/components.h"
#include "platform/core/log.h"
#include "platform/store/preference_store.h"
#include "platform/system/regular_file.h"

namespace dressup {

namespace {
// The length of a scripted or headless frame. The script's wait command turns seconds into frames
// with its own factor of 60, so the two must change together.
constexpr float kFixedStep = 1.0f / 60;
// Far above any script of the game's tests, which may carry texts of megabytes.
constexpr std::size_t kMaxScriptBytes = 64u << 20;
} // namespace

// A closed window only sets quit_ here: the frame is still stepped and presented, and the caller
// learns of it from the result.
bool App::frame(float dt, PointerState pointer) {
    // Real input (a window) joins what the script does.
    if (!host_.headless()) {
        PointerState real;
        if (!host_.pollEvents(real)) quit_ = true;
        // The script's pointer wins while it presses or holds; else the real one.
        if (!pointer.pressed && !pointer.released && !pointer.down && pointer.wheel == 0)
            pointer = real;
        if (host_.escapePressed() && options_.onEscape) options_.onEscape();
        for (const std::string& shortcut : host_.takeShortcuts())
            if (options_.onShortcut) options_.onShortcut(shortcut);
        for (const std::string& file : host_.takeDroppedFiles())
            if (options_.onDrop) options_.onDrop(file);
    }
    if (options_.beforeFrame) options_.beforeFrame();
    // The clock starts after input and beforeFrame, so a measured frame holds the step, the sound
    // and the present, but not the callbacks above.
    const auto start = std::chrono::steady_clock::now();
    world_.step(dt, pointer);
    if (AudioDevice* audio = world_.audio()) audio->advance(dt);
    host_.present();
    if (measuring_) {
        frameSeconds_.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        const auto sinceStart = [] {
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            // Without the variable the result is 0, which is not negative, so the first-frame
            // times below count as taken and are not tried again.
            const char* t0 = std::getenv("DRESSUP_T0_NS");
            if (!t0 || !*t0) return 0.0;
            return (double(now.tv_sec) * 1e9 + double(now.tv_nsec) - std::strtod(t0, nullptr)) /
                   1e9;
        };
        // When the peak rose tells what a later part of a script added to it;
        // another run of the process would differ by its decoding threads' timing.
        rusage usage{};
        // Only a strictly higher peak is kept. The frame's time was pushed above, so the count
        // includes this frame: peaks of 100, 100 and 120 KiB give [1, 100] and [3, 120].
        if (getrusage(RUSAGE_SELF, &usage) == 0 &&
            (peakRises_.empty() || usage.ru_maxrss > peakRises_.back().second))
            peakRises_.emplace_back(frameSeconds_.size(), usage.ru_maxrss);
        if (firstFrameSeconds_ < 0) firstFrameSeconds_ = sinceStart();
        // Pictures decode on threads: the first frame may still leave some out.
        if (firstCompleteSeconds_ < 0 && !host_.renderer().decoding())
            firstCompleteSeconds_ = sinceStart();
    }
    return !quit_;
}

// A first-frame time that was never taken is written as -1, its starting value.
void App::writeBenchLog(const std::string& path) const {
    nlohmann::json j{{"firstFrameSeconds", firstFrameSeconds_},
                     {"firstCompleteFrameSeconds", firstCompleteSeconds_},
                     {"frameSeconds", frameSeconds_},
                     {"peakResidentKiB", peakRises_}};
    std::ofstream(path) << j.dump() << '\n';
}

// Commands that take no frame run one after another inside the loop, until one sets framesLeft_. A
// tap spans two calls: the first runs the press with framesLeft_ at 1, the second finds release_
// waiting and runs the release, and the third goes on to the next command.
bool App::scriptFrame() {
    while (framesLeft_ == 0) {
        // The waiting release comes before the next command; otherwise that command could
        // overwrite the pointer and the press would never end.
        if (release_) {
            pointer_ = *std::exchange(release_, std::nullopt);
            framesLeft_ = 1;
            break;
        }
        if (quit_ || nextCommand_ == commands_.size()) return false;
        // The shot is looked at without moving nextCommand_, so while pictures are still arriving
        // each call draws once and comes back to the same shot.
        if (commands_[nextCommand_].kind == ScriptCommand::Kind::Shot && drawUntilPicturesIn())
            return true;
        const ScriptCommand& c = commands_[nextCommand_++];
        if (std::string error = command(c); !error.empty()) {
            scriptError_ = "line " + std::to_string(c.line) + ": " + error;
            return false;
        }
    }
    --framesLeft_;
    // The pointer goes by value, so real input taken up inside frame() does not leak into the
    // script's pointer. The result is dropped because quit_ is read below.
    frame(kFixedStep, pointer_);
    // A press, a release and a wheel's turn each last one frame.
    pointer_.pressed = pointer_.released = false;
    // Position, down and twoFingers stay as they are, so a press made by a down command is held
    // through later frames until something lifts it.
    pointer_.wheel = 0;
    pointer_.shift = false;
    return !quit_;
}

bool App::drawUntilPicturesIn() {
    // Where pictures arrive over frames, before a shot the game stands still,
    // drawing, until a frame drawn since the last command shows every one.
    if (!host_.picturesArriveOverTime()) return false;
    // The exchange clears the flag whatever the answer. A shot thus needs at least one present of
    // its own before lastFrameWhole() is believed, since an earlier whole frame may not show what
    // the last commands changed.
    if (std::exchange(drewForShot_, false) && host_.renderer().lastFrameWhole()) return false;
    drewForShot_ = true;
    // Presents without World::step, so waiting for pictures costs no game time and does not change
    // the frame number in a state dump.
    host_.present();
    return true;
}

// Sets the pointer for the coming frame and asks for one frame; scriptFrame() then runs it. A
// click is a tap whose place is looked up from the object's name.
std::string App::point(const ScriptCommand& c) {
    using K = ScriptCommand::Kind;
    Vec2 at{c.x, c.y};
    if (c.kind == K::Click) {
        const ObjectRef ref = world_.findObject(c.name);
        const Object* o = world_.get(ref);
        if (!o) return "click: no active object named \"" + c.name + "\"";
        // An interface object is hit at the centre of its screen rect: x 100 and width 40 give
        // 120. A world object is hit where its position lands on the screen.
        if (o->ui) {
            const Rect r = world_.screenRect(ref);
            at = {r.x + r.w / 2, r.y + r.h / 2};
        } else {
            at = world_.worldToScreen(world_.worldPosition(ref));
        }
    }
    framesLeft_ = 1;
    switch (c.kind) {
    case K::Tap:
    case K::Down:
    case K::Click:
        pointer_ = {.position = at, .down = true, .pressed = true};
        // Tap and click queue their release at the same spot for the next frame. Down queues none,
        // so it holds until an up or lift, or until another command replaces the pointer.
        if (c.kind != K::Down) release_ = PointerState{.position = at, .released = true};
        break;
    case K::Move:
        pointer_.position = at;
        pointer_.down = true;
        break;
    // The release happens where the pointer last was; the command's own coordinates are not used.
    case K::Up:
        pointer_.down = false;
        pointer_.released = true;
        break;
    case K::Wheel:
        pointer_.position = at;
        pointer_.wheel = c.notches;
        pointer_.shift = c.shift;
        break;
    case K::Fingers:
        // Only the first of several fingers commands counts as a press. Those after it move the
        // gesture already held, with the first finger doubling as the pointer's position.
        if (!pointer_.down) pointer_.pressed = true;
        pointer_.down = true;
        pointer_.position = at;
        pointer_.twoFingers = true;
        pointer_.fingers[0] = at;
        pointer_.fingers[1] = {c.x2, c.y2};
        break;
    case K::Lift:
        pointer_.twoFingers = false;
        pointer_.down = false;
        pointer_.released = true;
        break;
    default:
        framesLeft_ = 0;
        break;
    }
    return "";
}

// Leaving framesLeft_ at 0 lets scriptFrame() go straight on to the next command, so calls, ads,
// shots and dumps pass no game time.
std::string App::command(const ScriptCommand& c) {
    using K = ScriptCommand::Kind;
    std::string error;
    switch (c.kind) {
    case K::Frames:
        framesLeft_ = c.frames;
        break;
    case K::Wait:
        // Rounds to the nearest frame by adding a half and cutting off: 0.5 s gives 30 frames,
        // while 0.008 s comes to 0.98 and gives none.
        framesLeft_ = std::int64_t(c.seconds * 60 + 0.5);
        break;
    case K::Tap:
    case K::Down:
    case K::Move:
    case K::Up:
    case K::Wheel:
    case K::Fingers:
    case K::Lift:
    case K::Click:
        return point(c);
    case K::Call: {
        Component* target = world_.findComponent(c.name);
        if (!target) return "call: no active " + c.name + " component in the scene";
        // At most one of the two pointers is set, according to what the argument holds; the other
        // is null.
        const auto* text = std::get_if<std::string>(&c.arg);
        const auto* num = std::get_if<std::int32_t>(&c.arg);
        error = world_.call(*target, c.operation, text, num);
        if (!error.empty()) return "call: " + error;
        break;
    }
    case K::Ad:
        if (!options_.adOutcome) return "ad: no advertising service to answer";
        error = options_.adOutcome(c.name);
        if (!error.empty()) return "ad: " + error;
        break;
    case K::Shot:
        if (!host_.screenshot(host_.scriptOutput(c.name), error)) return "shot: " + error;
        break;
    case K::State:
        if (!writeState(world_, host_.scriptOutput(c.name), error, options_.stateParts))
            return "state: " + error;
        // The host hears of the dump only after it was written without an error.
        host_.stateWritten(host_.scriptOutput(c.name));
        break;
    case K::Key:
        if (c.name == "escape") {
            if (options_.onEscape) options_.onEscape();
        } else if (c.name == "ctrl+z" || c.name == "ctrl+shift+z" || c.name == "ctrl+y") {
            if (options_.onShortcut) options_.onShortcut(c.name == "ctrl+z" ? "undo" : "redo");
        } else {
            return "key: unknown key \"" + c.name + "\" (escape, ctrl+z, ctrl+shift+z, ctrl+y)";
        }
        // One frame passes after the key, so the game is stepped once with its effect before the
        // next command runs.
        framesLeft_ = 1;
        break;
    }
    return "";
}

std::string App::runScript(const std::vector<ScriptCommand>& commands, const RunOptions& options) {
    // A caller may run scripts without run() (the tests' whole game does).
    options_ = options;
    // The commands are copied and the script's progress reset, so a second script starts with the
    // pointer up and no release left over from the first.
    commands_ = commands;
    nextCommand_ = 0;
    pointer_ = {};
    framesLeft_ = 0;
    release_.reset();
    scriptError_.clear();
    while (scriptFrame()) {
    }
    return scriptError_;
}

int App::run(const RunOptions& options) {
    // A failed start still goes through finish(), which passes on the exit code that start() set.
    if (start(options))
        while (nextFrame()) {
        }
    return finish();
}

bool App::start(const RunOptions& options) {
    options_ = options;
    measuring_ = !options.benchLog.empty();
    // The first interactive frame measures its time from here.
    lastFrame_ = Clock::now();
    if (options.script.empty()) {
        mode_ = host_.headless() ? Mode::headless : Mode::play;
        headlessFramesLeft_ = options.headlessFrames;
        return true;
    }
    mode_ = Mode::script;
    std::string text, why;
    if (!readRegularFile(options.script, kMaxScriptBytes, text, why)) {
        std::fprintf(stderr, "dressup: cannot read script %s (%s)\n", options.script.c_str(),
                     why.c_str());
        // Exit code 2 means the script could not be read or parsed; finish() gives 1 for a script
        // that ran and failed at a step.
        return exitCode_ = 2, false;
    }
    std::string error;
    if (!parseScript(text, commands_, error)) {
        std::fprintf(stderr, "dressup: %s: %s\n", options.script.c_str(), error.c_str());
        return exitCode_ = 2, false;
    }
    return true;
}

bool App::nextFrame() {
    switch (mode_) {
    case Mode::script:
        return scriptFrame();
    case Mode::headless:
        if (headlessFramesLeft_ <= 0) return false;
        --headlessFramesLeft_;
        frame(kFixedStep, {});
        return true;
    case Mode::play:
        break;
    }
    const auto now = Clock::now();
    float dt = std::chrono::duration<float>(now - lastFrame_).count();
    // Stored before the cap below, so time lost to a stall is dropped, not caught up: after 2.5 s
    // the game moves 0.1 s, and the next frame starts afresh.
    lastFrame_ = now;
    if (dt > 0.1f) dt = 0.1f;
    return frame(dt, {});
}

int App::finish() {
    if (!scriptError_.empty()) {
        std::fprintf(stderr, "dressup: %s: %s\n", options_.script.c_str(), scriptError_.c_str());
        exitCode_ = 1;
    }
    // Written after a failed script too, with the frames that ran until then.
    if (measuring_) writeBenchLog(options_.benchLog);
    return exitCode_;
}

bool writeState(const World& world, const std::string& path, std::string& error,
                const std::vector<StatePart>& parts) {
    using nlohmann::json;
    json objects = json::array();
    for (ObjectRef r : world.allObjects()) {
        const Object* o = world.get(r);
        if (o->isTemplate()) continue;
        json j;
        j["name"] = o->name();
        j["path"] = world.pathOf(r);
        j["active"] = o->activeSelf();
        j["activeInHierarchy"] = o->activeInHierarchy();
        const Vec3 p = world.worldPosition(r);
        j["position"] = {p.x, p.y, p.z};
        const auto color = [](const Color& c) { return json::array({c.r, c.g, c.b, c.a}); };
        // An object's sprite renderer wins over its image, as both would fill the same "sprite"
        // and "color" keys.
        if (const auto* sr = o->get<SpriteRenderer>()) {
            j["sprite"] = sr->sprite.empty() ? json(nullptr) : json(sr->sprite.name());
            j["color"] = color(sr->color);
            j["scale"] = sr->scale;
            j["turn"] = sr->angle;
            j["mirrored"] = sr->mirrored;
        } else if (const auto* img = o->get<Image>()) {
            j["sprite"] = img->sprite.empty() ? json(nullptr) : json(img->sprite.name());
            j["color"] = color(img->color);
        }
        if (const auto* t = o->get<Text>()) j["text"] = t->text;
        if (const auto* a = o->get<AudioSource>()) j["playing"] = a->isPlaying();
        if (!o->tag.empty()) j["tag"] = o->tag;
        objects.push_back(std::move(j));
    }
    json prefs = json::object();
    for (const auto& [k, v] : world.prefs().snapshot()) {
        if (const auto* i = std::get_if<std::int32_t>(&v))
            prefs[k] = *i;
        else
            prefs[k] = std::get<std::string>(v);
    }
    json state{{"scene", world.sceneName()},
               {"timeScale", world.timeScale()},
               {"frame", world.time().frame},
               {"objects", std::move(objects)},
               {"prefs", std::move(prefs)}};
    for (const StatePart& part : parts) {
        const std::string text = part.json ? part.json() : std::string();
        // A part that does not read is null rather than a dump that does not.
        json value = text.empty() ? json(nullptr) : json::parse(text, nullptr, false);
        // Parts are added last, so one whose key matches a built-in one, such as "scene", replaces
        // it.
        state[part.key] = value.is_discarded() ? json(nullptr) : std::move(value);
    }
    std::ofstream out(path);
    if (!out) return error = "cannot write " + path, false;
    // A text of any bytes (a file's name, a script's message) is written with
    // the bytes that are not UTF-8 replaced, as JSON must be.
    out << state.dump(1, ' ', false, json::error_handler_t::replace) << '\n';
    if (!out) return error = "cannot write " + path, false;
    return true;
}

} // namespace dressup
