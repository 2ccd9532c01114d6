#include "platform/video/host.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

#include "platform/core/log.h"
#include "platform/system/regular_file.h"
#include "platform/system/user_folders.h"
#include "platform/system/written_file.h"
#include "platform/video/png_file.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/page.h"
#endif

namespace dressup {

namespace fs = std::filesystem;

namespace {
SDL_Surface* makeScreenSurface() {
    return SDL_CreateRGBSurfaceWithFormat(0, kScreenWidth, kScreenHeight, 32,
                                          SDL_PIXELFORMAT_ARGB8888);
}

struct WindowState {
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED, w = 0, h = 0;
};

WindowState readWindowState(const std::string& file) {
    WindowState s;
    std::string text, why;
    if (file.empty() || !readRegularFile(file, 256, text, why)) return s;
    std::istringstream in(text);
    int x, y, w, h;
    if (in >> x >> y >> w >> h && w >= 180 && h >= 320 && w <= 8192 && h <= 8192) s = {x, y, w, h};
    return s;
}

// What a run ended between writing a capture's look and renaming it into place
// left beside the picture (captures are now written whole, in one go).
void removeStaleCaptureParts(const std::string& folder) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string(), path = it->path().string();
        if (name.starts_with("dressup-") && name.ends_with(".png.part"))
            removeStalePart(path.substr(0, path.size() - kPartSuffix.size()));
    }
}

// A page's pictures are fetched when first drawn and decoded on the game's
// only thread, a share of each frame: what arrived is decoded until that much
// of the frame has gone, leaving the rest of the frame's 16.7 ms to the
// browser.
void picturesOverTime(Renderer& renderer) {
#ifdef __EMSCRIPTEN__
    renderer.takePicturesOverTime(requestFile, 0.008);
#else
    (void)renderer;
#endif
}

// A remembered window is kept only where a display still shows a good part of
// it (a monitor may have gone since) and where it fits that display.
bool placeable(const WindowState& s) {
    const int displays = SDL_GetNumVideoDisplays();
    for (int i = 0; i < displays; ++i) {
        SDL_Rect usable;
        if (SDL_GetDisplayUsableBounds(i, &usable) != 0) continue;
        const SDL_Rect window{s.x, s.y, s.w, s.h};
        SDL_Rect seen;
        if (s.w <= usable.w && s.h <= usable.h && SDL_IntersectRect(&window, &usable, &seen) &&
            seen.w * 2 >= s.w && seen.h * 2 >= s.h)
            return true;
    }
    return false;
}

// XDG_PICTURES_DIR from user-dirs.dirs: a line XDG_PICTURES_DIR="$HOME/Pictures"
// (a path that is absolute or starts with $HOME/); empty when absent.
std::string userPicturesDir() {
    std::string text, why;
    readRegularFile(
        (xdgFolder("XDG_CONFIG_HOME", homeFolder() / ".config") / "user-dirs.dirs").string(),
        64 << 10, text, why);
    std::istringstream in(text);
    std::string line;
    const std::string key = "XDG_PICTURES_DIR=\"";
    while (std::getline(in, line)) {
        if (line.rfind(key, 0) != 0) continue;
        const std::size_t end = line.find('"', key.size());
        if (end == std::string::npos) return "";
        std::string value = line.substr(key.size(), end - key.size());
        if (value.rfind("$HOME/", 0) == 0) return (homeFolder() / value.substr(6)).string();
        if (value == "$HOME") return "";
        return value.empty() || value.front() != '/' ? "" : value;
    }
    return "";
}
} // namespace

std::string defaultWindowStatePath() {
    return (xdgFolder("XDG_STATE_HOME", homeFolder() / ".local" / "state") / "dressup" /
            "window.txt")
        .string();
}

bool Host::startVideo(std::string& error) {
    if (SDL_WasInit(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == (SDL_INIT_VIDEO | SDL_INIT_EVENTS))
        return true;
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return error = std::string("cannot open a window: ") + SDL_GetError(), false;
    return true;
}

void Host::showStartFailure(const std::string& title, const std::string& message) {
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), nullptr) !=
        0)
        logLine("host", std::string("cannot show the message: ") + SDL_GetError());
}

std::unique_ptr<Host> Host::create(const HostOptions& options, std::string& error) {
    std::unique_ptr<Host> host(new Host());
    host->options_ = options;
    if (options.headless) {
        if (SDL_Init(0) != 0) return error = SDL_GetError(), nullptr;
        host->surface_ = makeScreenSurface();
        if (host->surface_) host->sdl_ = SDL_CreateSoftwareRenderer(host->surface_);
        if (!host->sdl_)
            return error = std::string("offscreen renderer: ") + SDL_GetError(), nullptr;
    } else {
        if (!startVideo(error)) return nullptr;
        // A portrait window that fits the desktop, unless one was remembered.
        WindowState s = readWindowState(options.windowStateFile);
        removeStalePart(options.windowStateFile);
        if (s.w != 0 && !placeable(s)) s = WindowState{};
#ifdef __EMSCRIPTEN__
        // The window is the page's canvas, whose pointer events SDL gives in
        // the window's pixels: at the logical screen's size, they are logical.
        // The canvas's own pixels follow the size it is shown at (present()).
        s = {0, 0, kScreenWidth, kScreenHeight};
        const Uint32 sizing = 0;
#else
        const Uint32 sizing = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
#endif
        if (s.w == 0) {
            SDL_Rect usable{0, 0, kScreenWidth, kScreenHeight};
            SDL_GetDisplayUsableBounds(0, &usable);
            const float scale = std::min(1.0f, std::min(usable.w / float(kScreenWidth),
                                                        (usable.h - 40) / float(kScreenHeight)));
            s.w = int(kScreenWidth * scale);
            s.h = int(kScreenHeight * scale);
        }
        // Hidden until show(), after its renderer is there: an accelerated
        // renderer may put a new window in the place of the first, which should
        // never be seen.
        host->window_ =
            SDL_CreateWindow(options.title.c_str(), s.x, s.y, s.w, s.h, sizing | SDL_WINDOW_HIDDEN);
        if (!host->window_) return error = std::string("window: ") + SDL_GetError(), nullptr;
        SDL_SetWindowMinimumSize(host->window_, kScreenWidth / 4, kScreenHeight / 4);
#ifndef __EMSCRIPTEN__ // a page has an icon of its own
        std::string why;
        if (!options.iconPath.empty())
            if (SDL_Surface* icon = readPng(options.iconPath, why)) {
                SDL_SetWindowIcon(host->window_, icon);
                SDL_FreeSurface(icon);
            }
#endif
#ifdef __EMSCRIPTEN__
        // Without a graphics card the browser's WebGL is drawn on the processor
        // at several times the cost of SDL's own drawing, which also redraws
        // only what changed: the frame is drawn as headless, into a surface
        // that keeps its pixels, and the page shows what changed of it.
        host->surface_ = makeScreenSurface();
        if (host->surface_) host->sdl_ = SDL_CreateSoftwareRenderer(host->surface_);
        if (!host->sdl_) return error = std::string("renderer: ") + SDL_GetError(), nullptr;
#else
        host->sdl_ = SDL_CreateRenderer(host->window_, -1, SDL_RENDERER_PRESENTVSYNC);
        if (!host->sdl_) host->sdl_ = SDL_CreateRenderer(host->window_, -1, SDL_RENDERER_SOFTWARE);
        if (!host->sdl_) return error = std::string("renderer: ") + SDL_GetError(), nullptr;
        SDL_RenderSetLogicalSize(host->sdl_, kScreenWidth, kScreenHeight);
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
#endif
    }
    removeStaleCaptureParts(host->picturesFolder());
#ifdef __EMSCRIPTEN__
    const int decoders = 0; // a page has no threads: pictures decode as they are drawn
#else
    const int decoders = int(std::clamp(std::thread::hardware_concurrency(), 2u, 5u)) - 1;
#endif
    if (!host->options_.fonts) host->options_.fonts = findGameFonts();
    host->renderer_ =
        std::make_unique<Renderer>(host->sdl_, 96u << 20, decoders, *host->options_.fonts);
    picturesOverTime(*host->renderer_);
    if (host->window_ && !host->surface_ && SDL_RenderTargetSupported(host->sdl_)) {
        host->frame_ = SDL_CreateTexture(host->sdl_, SDL_PIXELFORMAT_ARGB8888,
                                         SDL_TEXTUREACCESS_TARGET, kScreenWidth, kScreenHeight);
        if (host->frame_) SDL_SetTextureBlendMode(host->frame_, SDL_BLENDMODE_NONE);
    }
    // The offscreen screen and the window's frame keep their pixels between frames.
    host->renderer_->setKeepsFrame(host->surface_ || host->frame_);
    return host;
}

void Host::threadEnds() {
    SDL_TLSCleanup();
}

void Host::show() {
    if (window_) SDL_ShowWindow(window_);
}

Host::~Host() {
    if (window_) saveWindowState();
    shotRenderer_.reset();
    if (shotSdl_) SDL_DestroyRenderer(shotSdl_);
    if (shotSurface_) SDL_FreeSurface(shotSurface_);
    renderer_.reset();
    if (frame_) SDL_DestroyTexture(frame_);
    if (sdl_) SDL_DestroyRenderer(sdl_);
    if (surface_) SDL_FreeSurface(surface_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
}

void Host::saveWindowState() {
    if (options_.windowStateFile.empty() || fullScreen_) return;
    int x, y, w, h;
    SDL_GetWindowPosition(window_, &x, &y);
    SDL_GetWindowSize(window_, &w, &h);
    std::error_code ec;
    fs::create_directories(fs::path(options_.windowStateFile).parent_path(), ec);
    const std::string text = std::to_string(x) + ' ' + std::to_string(y) + ' ' + std::to_string(w) +
                             ' ' + std::to_string(h) + '\n';
    if (std::string why; !replaceFile(options_.windowStateFile, text, why))
        logLine("window", "cannot keep the window's place: " + why);
}

void Host::toggleFullScreen() {
    fullScreen_ = !fullScreen_;
    SDL_SetWindowFullscreen(window_, fullScreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

namespace {
const char* shortcutOf(const SDL_Keysym& key) {
    if (!(key.mod & KMOD_CTRL)) return nullptr;
    if (key.sym == SDLK_z) return key.mod & KMOD_SHIFT ? "redo" : "undo";
    if (key.sym == SDLK_y) return "redo";
    return nullptr;
}
} // namespace

bool Host::pollEvents(PointerState& pointer) {
    // The button's state and the position last; the edges belong to this frame.
    pointer_.pressed = pointer_.released = false;
    pointer_.wheel = 0;
    if (!window_) {
        pointer = pointer_;
        return true;
    }
    SDL_Event e;
    bool running = true;
#ifdef __EMSCRIPTEN__
    if (takeBackPress()) escape_ = true;
    for (std::string& file : takePickedFiles())
        dropped_.push_back(std::move(file));
#endif
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            running = false;
            break;
        case SDL_KEYDOWN:
            if (e.key.keysym.sym == SDLK_F11) toggleFullScreen();
            if (e.key.keysym.sym == SDLK_ESCAPE) escape_ = true;
            if (const char* shortcut = shortcutOf(e.key.keysym)) shortcuts_.push_back(shortcut);
            break;
        case SDL_DROPFILE:
            if (e.drop.file) {
                dropped_.push_back(e.drop.file);
                SDL_free(e.drop.file);
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT) {
                pointer_.position = {float(e.button.x), float(e.button.y)};
                pointer_.pressed = true;
                pointer_.down = true;
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT) {
                pointer_.position = {float(e.button.x), float(e.button.y)};
                pointer_.released = true;
                pointer_.down = false;
            }
            break;
        case SDL_MOUSEMOTION:
            pointer_.position = {float(e.motion.x), float(e.motion.y)};
            break;
        case SDL_MOUSEWHEEL:
            pointer_.wheel +=
                e.wheel.preciseY * (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1);
            pointer_.shift = (SDL_GetModState() & KMOD_SHIFT) != 0;
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            touch(e.tfinger);
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            // The frame's pixels are gone (a lost graphics device).
            renderer_->forgetFrame();
            break;
        default:
            break;
        }
    }
    pointer = pointer_;
    return running;
}

void Host::touch(const SDL_TouchFingerEvent& e) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    float x = float(int(e.x * float(w))), y = float(int(e.y * float(h)));
    // A page's window is the logical screen (its renderer draws into a surface,
    // which has no window to map from).
    if (!surface_) SDL_RenderWindowToLogical(sdl_, int(x), int(y), &x, &y);
    const auto it = std::find_if(fingers_.begin(), fingers_.end(),
                                 [&](const auto& f) { return f.first == e.fingerId; });
    if (e.type == SDL_FINGERUP) {
        if (it != fingers_.end()) fingers_.erase(it);
    } else if (it != fingers_.end()) {
        it->second = {x, y};
    } else {
        fingers_.emplace_back(e.fingerId, Vec2{x, y});
    }
    pointer_.twoFingers = fingers_.size() >= 2;
    for (std::size_t i = 0; i < 2 && i < fingers_.size(); ++i)
        pointer_.fingers[i] = fingers_[i].second;
}

#ifdef __EMSCRIPTEN__
bool Host::pickPicture() {
    openPicturePicker();
    return true;
}
#endif

void Host::present() {
    if (world_) {
        if (frame_) SDL_SetRenderTarget(sdl_, frame_);
        renderer_->draw(*world_);
        if (frame_) {
            SDL_SetRenderTarget(sdl_, nullptr);
            SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
            SDL_RenderClear(sdl_);
            SDL_RenderCopy(sdl_, frame_, nullptr, nullptr);
        }
    }
    SDL_RenderPresent(sdl_);
#ifdef __EMSCRIPTEN__
    canvas_.show(*surface_, renderer_->takeDrawnPlaces());
#endif
}

std::optional<std::string> Host::drawOffscreen(const std::vector<ObjectRef>& leaveOut,
                                               std::string& error) {
    if (!world_) return error = "no world", std::nullopt;
    SDL_Surface* target = surface_;
    Renderer* renderer = renderer_.get();
    if (!surface_) {
        if (!shotSurface_) {
            shotSurface_ = makeScreenSurface();
            shotSdl_ = shotSurface_ ? SDL_CreateSoftwareRenderer(shotSurface_) : nullptr;
            if (!shotSdl_) return error = SDL_GetError(), std::nullopt;
            shotRenderer_ = std::make_unique<Renderer>(shotSdl_, 32u << 20, 0, *options_.fonts);
            picturesOverTime(*shotRenderer_);
        }
        target = shotSurface_;
        renderer = shotRenderer_.get();
    }
    renderer->draw(*world_, leaveOut, true);
    SDL_RenderPresent(target == surface_ ? sdl_ : shotSdl_);
    auto png = encodePng(target, error);
    // The headless frame must show the full screen again afterwards.
    if (target == surface_ && !leaveOut.empty()) renderer_->draw(*world_);
    return png;
}

bool Host::screenshot(const std::string& pngPath, std::string& error) {
    const auto png = drawOffscreen({}, error);
    if (!png) return false;
    std::error_code ec;
    if (const fs::path dir = fs::path(pngPath).parent_path(); !dir.empty())
        fs::create_directories(dir, ec);
    if (!replaceFile(pngPath, *png, error)) return false;
#ifdef __EMSCRIPTEN__
    announceFile("dressup-shot", pngPath, true);
#endif
    return true;
}

std::string Host::capture(const std::string& name, const std::vector<ObjectRef>& leaveOut,
                          const PngAddition& addition, std::string& error) {
    std::vector<ObjectRef> all = leaveOut;
    if (captureLeavesOut_)
        for (ObjectRef r : captureLeavesOut_())
            all.push_back(r);
    auto png = drawOffscreen(all, error);
    if (!png) return "";
    if (addition) addition(*png);
    const std::string folder = picturesFolder();
    std::error_code ec;
    fs::create_directories(folder, ec);
    const auto path = writeNewFile(folder, name, ".png", *png, error);
    if (!path) return error = "cannot write into " + folder + ": " + error, "";
#ifdef __EMSCRIPTEN__
    offerDownload(*path, fs::path(*path).filename().string());
#endif
    return *path;
}

void Host::keepAwake(bool awake) {
    if (awake)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

void Host::requestResolution(int width, int height, bool fullScreen) {
    // The logical screen is fixed at 720 x 1280; the request keeps the window
    // portrait at that aspect, fitted to the desktop, and full screen stays the
    // player's choice (F11) on a desktop; a page draws into a surface of that
    // size.
    if (!window_ || surface_ || width <= 0 || height <= 0) return;
    (void)fullScreen;
    SDL_RenderSetLogicalSize(sdl_, width, height);
}

std::string Host::picturesFolder() const {
    if (!options_.picturesDir.empty()) return options_.picturesDir;
    std::string base;
    if (const char* x = std::getenv("XDG_PICTURES_DIR"); x && *x == '/')
        base = x;
    else
        base = userPicturesDir();
    if (base.empty()) base = (homeFolder() / "Pictures").string();
    return base + "/dressup";
}

void Host::setTitle(const std::string& title) {
    if (window_) SDL_SetWindowTitle(window_, title.c_str());
}

void Host::prefetch(const Sprite& sprite, int width, int height) {
    if (!sprite.empty() && width > 0 && height > 0)
        renderer_->prefetch(*sprite.asset(), width, height);
}

} // namespace dressup
