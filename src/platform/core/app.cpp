#include "platform/core/app.h"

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
#ifdef __EMSCRIPTEN__
#include "platform/web/page.h"
#endif

namespace dressup {

namespace {
constexpr float kFixedStep = 1.0f / 60;
// Far above any script of the game's tests, which may carry texts of megabytes.
constexpr std::size_t kMaxScriptBytes = 64u << 20;
} // namespace

bool App::frame(float dt, PointerState pointer) {
    // Real input (a window) joins what the script does.
    if (!host_.headless()) {
        PointerState real;
        if (!host_.pollEvents(real)) quit_ = true;
        // The script's pointer wins while it presses or holds; else the real one.
        if (!pointer.pressed && !pointer.released && !pointer.down && pointer.wheel == 0)
            pointer = real;
        if (host_.escapePressed() && onEscape_) onEscape_();
        for (const std::string& shortcut : host_.takeShortcuts())
            if (onShortcut_) onShortcut_(shortcut);
        for (const std::string& file : host_.takeDroppedFiles())
            if (onDrop_) onDrop_(file);
    }
    if (beforeFrame_) beforeFrame_();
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
            const char* t0 = std::getenv("DRESSUP_T0_NS");
            if (!t0 || !*t0) return 0.0;
            return (double(now.tv_sec) * 1e9 + double(now.tv_nsec) - std::strtod(t0, nullptr)) / 1e9;
        };
        if (firstFrameSeconds_ < 0) firstFrameSeconds_ = sinceStart();
        // Pictures decode on threads: the first frame may still leave some out.
        if (firstCompleteSeconds_ < 0 && !host_.renderer().decoding())
            firstCompleteSeconds_ = sinceStart();
    }
    return !quit_;
}

void App::writeBenchLog(const std::string& path) const {
    nlohmann::json j{{"firstFrameSeconds", firstFrameSeconds_},
                     {"firstCompleteFrameSeconds", firstCompleteSeconds_},
                     {"frameSeconds", frameSeconds_}};
    std::ofstream(path) << j.dump() << '\n';
}

void App::steps(int n, PointerState& pointer) {
    for (int i = 0; i < n && !quit_; ++i) {
        frame(kFixedStep, pointer);
        pointer.pressed = pointer.released = false;
    }
}

std::string App::point(const ScriptCommand& c, PointerState& pointer) {
    using K = ScriptCommand::Kind;
    Vec2 at{c.x, c.y};
    if (c.kind == K::Click) {
        const ObjectRef ref = world_.findObject(c.name);
        const Object* o = world_.get(ref);
        if (!o) return "click: no active object named \"" + c.name + "\"";
        if (o->ui) {
            const Rect r = world_.screenRect(ref);
            at = {r.x + r.w / 2, r.y + r.h / 2};
        } else {
            at = world_.worldToScreen(world_.worldPosition(ref));
        }
    }
    switch (c.kind) {
    case K::Tap:
    case K::Down:
    case K::Click:
        pointer = {at, true, true, false};
        steps(1, pointer);
        if (c.kind == K::Down) break;
        pointer = {at, false, false, true};
        steps(1, pointer);
        break;
    case K::Move:
        pointer.position = at;
        pointer.down = true;
        steps(1, pointer);
        break;
    case K::Up:
        pointer.down = false;
        pointer.released = true;
        steps(1, pointer);
        break;
    case K::Wheel:
        pointer.position = at;
        pointer.wheel = c.notches;
        pointer.shift = c.shift;
        steps(1, pointer);
        pointer.wheel = 0;
        pointer.shift = false;
        break;
    case K::Fingers:
        if (!pointer.down) pointer.pressed = true;
        pointer.down = true;
        pointer.position = at;
        pointer.twoFingers = true;
        pointer.fingers[0] = at;
        pointer.fingers[1] = {c.x2, c.y2};
        steps(1, pointer);
        break;
    case K::Lift:
        pointer.twoFingers = false;
        pointer.down = false;
        pointer.released = true;
        steps(1, pointer);
        break;
    default:
        break;
    }
    return "";
}

std::string App::runScript(const std::vector<ScriptCommand>& commands, const RunOptions& options) {
    using K = ScriptCommand::Kind;
    // A caller may run scripts without run() (the tests' whole game does).
    beforeFrame_ = options.beforeFrame;
    PointerState pointer;
    for (const ScriptCommand& c : commands) {
        const std::string at = "line " + std::to_string(c.line) + ": ";
        std::string error;
        switch (c.kind) {
        case K::Frames:
            steps(int(c.frames), pointer);
            break;
        case K::Wait:
            steps(int(c.seconds * 60 + 0.5), pointer);
            break;
        case K::Tap:
        case K::Down:
        case K::Move:
        case K::Up:
        case K::Wheel:
        case K::Fingers:
        case K::Lift:
        case K::Click:
            error = point(c, pointer);
            if (!error.empty()) return at + error;
            break;
        case K::Call: {
            Component* target = world_.findComponent(c.name);
            if (!target) return at + "call: no active " + c.name + " component in the scene";
            const auto* text = std::get_if<std::string>(&c.arg);
            const auto* num = std::get_if<std::int32_t>(&c.arg);
            error = world_.call(*target, c.operation, text, num);
            if (!error.empty()) return at + "call: " + error;
            break;
        }
        case K::Ad:
            if (!options.adOutcome) return at + "ad: no advertising service to answer";
            error = options.adOutcome(c.name);
            if (!error.empty()) return at + "ad: " + error;
            break;
        case K::Shot:
            if (!host_.screenshot(c.name, error)) return at + "shot: " + error;
            break;
        case K::State:
            if (!writeState(world_, c.name, error)) return at + "state: " + error;
#ifdef __EMSCRIPTEN__
            announceFile("dressup-state", c.name, false);
#endif
            break;
        case K::Key:
            if (c.name == "escape") {
                if (options.onEscape) options.onEscape();
            } else if (c.name == "ctrl+z" || c.name == "ctrl+shift+z" || c.name == "ctrl+y") {
                if (options.onShortcut) options.onShortcut(c.name == "ctrl+z" ? "undo" : "redo");
            } else {
                return at + "key: unknown key \"" + c.name +
                       "\" (escape, ctrl+z, ctrl+shift+z, ctrl+y)";
            }
            steps(1, pointer);
            break;
        }
        if (quit_) break;
    }
    return "";
}

int App::run(const RunOptions& options) {
    measuring_ = !options.benchLog.empty();
    const int code = runLoop(options);
    if (measuring_) writeBenchLog(options.benchLog);
    return code;
}

int App::runLoop(const RunOptions& options) {
    beforeFrame_ = options.beforeFrame;
    onEscape_ = options.onEscape;
    onShortcut_ = options.onShortcut;
    onDrop_ = options.onDrop;
    if (!options.script.empty()) {
        std::string text, why;
        if (!readRegularFile(options.script, kMaxScriptBytes, text, why)) {
            std::fprintf(stderr, "dressup: cannot read script %s (%s)\n", options.script.c_str(),
                         why.c_str());
            return 2;
        }
        std::vector<ScriptCommand> commands;
        std::string error;
        if (!parseScript(text, commands, error)) {
            std::fprintf(stderr, "dressup: %s: %s\n", options.script.c_str(), error.c_str());
            return 2;
        }
        error = runScript(commands, options);
        if (!error.empty()) {
            std::fprintf(stderr, "dressup: %s: %s\n", options.script.c_str(), error.c_str());
            return 1;
        }
        return 0;
    }
    if (host_.headless()) {
        for (std::int64_t i = 0; i < options.headlessFrames; ++i) frame(kFixedStep, {});
        return 0;
    }
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    PointerState none;
    while (!quit_) {
        const auto now = Clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        if (dt > 0.1f) dt = 0.1f;
        frame(dt, none);
    }
    return 0;
}

bool writeState(const World& world, const std::string& path, std::string& error) {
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
        if (const auto* i = std::get_if<std::int32_t>(&v)) prefs[k] = *i;
        else prefs[k] = std::get<std::string>(v);
    }
    const json state{{"scene", world.sceneName()},
                     {"timeScale", world.timeScale()},
                     {"frame", world.time().frame},
                     {"objects", std::move(objects)},
                     {"prefs", std::move(prefs)}};
    std::ofstream out(path);
    if (!out) return error = "cannot write " + path, false;
    out << state.dump(1) << '\n';
    if (!out) return error = "cannot write " + path, false;
    return true;
}

} // namespace dressup
