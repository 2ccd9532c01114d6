/*
 * Makes an SDL window with its renderer, turns SDL's events into the state the game reads each
 * frame, and puts the drawn picture on the screen. open() chooses one of two ways to draw: into
 * surface_, which the backend shows itself, or through the window's renderer, by way of the
 * texture frame_ where targets are supported. pollEvents(), touch() and present() lean on that
 * choice and need an open() that succeeded. The window's place is read in open() and written back
 * by the destructor.
 */
#include "platform/video/window_host.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "platform/core/log.h"
#include "platform/system/regular_file.h"
#include "platform/system/written_file.h"
#include "platform/video/png_file.h"

namespace dressup {

namespace fs = std::filesystem;

namespace {
// A width of 0 means nothing is remembered; open() then works out a size and leaves the window
// centred.
struct WindowState {
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED, w = 0, h = 0;
};

WindowState readWindowState(const std::string& file) {
    WindowState s;
    std::string text, why;
    if (file.empty() || !readRegularFile(file, 256, text, why)) return s;
    std::istringstream in(text);
    int x, y, w, h;
    // The lower bounds equal the minimum size open() sets (720 / 4 = 180, 1280 / 4 = 320), so a
    // window shrunk as far as it goes still reads back. The position is not checked here;
    // placeable() judges it.
    if (in >> x >> y >> w >> h && w >= 180 && h >= 320 && w <= 8192 && h <= 8192) s = {x, y, w, h};
    return s;
}

// A remembered window is kept only where a display still shows a good part of
// it (a monitor may have gone since) and where it fits that display.
bool placeable(const WindowState& s) {
    // A negative count, SDL's answer on failure, skips the loop, and the window counts as not
    // placeable.
    const int displays = SDL_GetNumVideoDisplays();
    for (int i = 0; i < displays; ++i) {
        SDL_Rect usable;
        if (SDL_GetDisplayUsableBounds(i, &usable) != 0) continue;
        const SDL_Rect window{s.x, s.y, s.w, s.h};
        SDL_Rect seen;
        // At least half the width and half the height must show on one display. On a display
        // starting at x = 0, a window 720 wide at x = -300 shows 420 and is kept; at x = -400 it
        // shows 320 and is not.
        if (s.w <= usable.w && s.h <= usable.h && SDL_IntersectRect(&window, &usable, &seen) &&
            seen.w * 2 >= s.w && seen.h * 2 >= s.h)
            return true;
    }
    return false;
}

const char* shortcutOf(const SDL_Keysym& key) {
    if (!(key.mod & KMOD_CTRL)) return nullptr;
    // The key's symbol stays SDLK_z with Shift held, so only the modifier tells redo from undo.
    if (key.sym == SDLK_z) return key.mod & KMOD_SHIFT ? "redo" : "undo";
    if (key.sym == SDLK_y) return "redo";
    return nullptr;
}
} // namespace

// On failure, what was already made stays in the members, and the destructor frees it.
bool WindowHost::open(const WindowSetup& setup, std::string& error) {
    if (!startVideo(error)) return false;
    keepsPlace_ = !setup.fixedScreen;
    // A portrait window that fits the desktop, unless one was remembered.
    WindowState s;
    if (keepsPlace_) {
        s = readWindowState(options_.windowStateFile);
        removeStalePart(options_.windowStateFile);
        if (s.w != 0 && !placeable(s)) s = WindowState{};
    } else {
        // The width is not 0, so the fitting to the desktop below is passed over.
        s = {0, 0, kScreenWidth, kScreenHeight};
    }
    if (s.w == 0) {
        SDL_Rect usable{0, 0, kScreenWidth, kScreenHeight};
        SDL_GetDisplayUsableBounds(0, &usable);
        // Never enlarges, and leaves 40 of the height free. A usable area of 1920 x 1040 gives
        // 1000 / 1280 = 0.78125, so a window of 562 x 1000.
        const float scale = std::min(
            1.0f, std::min(usable.w / float(kScreenWidth), (usable.h - 40) / float(kScreenHeight)));
        s.w = int(kScreenWidth * scale);
        s.h = int(kScreenHeight * scale);
    }
    // Hidden until show(), after its renderer is there: an accelerated
    // renderer may put a new window in the place of the first, which should
    // never be seen.
    window_ = SDL_CreateWindow(options_.title.c_str(), s.x, s.y, s.w, s.h,
                               setup.sizing | SDL_WINDOW_HIDDEN);
    if (!window_) return error = std::string("window: ") + SDL_GetError(), false;
    SDL_SetWindowMinimumSize(window_, kScreenWidth / 4, kScreenHeight / 4);
    std::string why;
    if (setup.icon && !options_.iconPath.empty())
        if (SDL_Surface* icon = readPng(options_.iconPath, why)) {
            // SDL keeps its own copy of the icon, so the surface can be freed at once.
            SDL_SetWindowIcon(window_, icon);
            SDL_FreeSurface(icon);
        }
    if (setup.drawsIntoSurface) {
        surface_ = makeScreenSurface();
        // Without a surface sdl_ stays null, so the one test below catches both failures.
        if (surface_) sdl_ = SDL_CreateSoftwareRenderer(surface_);
        if (!sdl_) return error = std::string("renderer: ") + SDL_GetError(), false;
    } else {
        sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
        if (!sdl_) sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!sdl_) return error = std::string("renderer: ") + SDL_GetError(), false;
        // From here SDL also reports mouse positions in logical pixels, which is why pollEvents()
        // takes them unconverted.
        SDL_RenderSetLogicalSize(sdl_, kScreenWidth, kScreenHeight);
        // SDL reads this hint when a texture is created, so it must be set before frame_ is made.
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        if (SDL_RenderTargetSupported(sdl_)) {
            frame_ = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                       kScreenWidth, kScreenHeight);
            if (frame_) SDL_SetTextureBlendMode(frame_, SDL_BLENDMODE_NONE);
        }
    }
    startDrawing(setup.decoders, surface_ || frame_);
    return true;
}

WindowHost::~WindowHost() {
    // Needs the window still alive, so it comes before everything is taken down. The texture then
    // goes before its renderer, and the renderer before the surface or window it draws to.
    if (window_ && keepsPlace_) saveWindowState();
    endDrawing();
    if (frame_) SDL_DestroyTexture(frame_);
    if (sdl_) SDL_DestroyRenderer(sdl_);
    if (surface_) SDL_FreeSurface(surface_);
    if (window_) SDL_DestroyWindow(window_);
}

void WindowHost::show() {
    if (window_) SDL_ShowWindow(window_);
}

void WindowHost::saveWindowState() {
    // In full screen the size would be the desktop's, so the place saved earlier is left as it is.
    if (options_.windowStateFile.empty() || fullScreen_) return;
    int x, y, w, h;
    SDL_GetWindowPosition(window_, &x, &y);
    SDL_GetWindowSize(window_, &w, &h);
    std::error_code ec;
    // With ec, a folder that cannot be made does not throw out of the destructor.
    fs::create_directories(fs::path(options_.windowStateFile).parent_path(), ec);
    const std::string text = std::to_string(x) + ' ' + std::to_string(y) + ' ' + std::to_string(w) +
                             ' ' + std::to_string(h) + '\n';
    if (std::string why; !replaceFile(options_.windowStateFile, text, why))
        logLine("window", "cannot keep the window's place: " + why);
}

void WindowHost::toggleFullScreen() {
    fullScreen_ = !fullScreen_;
    SDL_SetWindowFullscreen(window_, fullScreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

// Empties the whole queue, even after a quit. A press and release within one frame leave both
// edges set and down false.
bool WindowHost::pollEvents(PointerState& pointer) {
    // The button's state and the position last; the edges belong to this frame.
    pointer_.pressed = pointer_.released = false;
    pointer_.wheel = 0;
    SDL_Event e;
    bool running = true;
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
                // SDL hands this string over to the receiver of the event, who must free it.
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
            // Several turns in a frame add up; a flipped wheel is negated so that both kinds count
            // the same way.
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

void WindowHost::touch(const SDL_TouchFingerEvent& e) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    // SDL gives touches as fractions of the window: 0.5 across a window 360 wide is 180, which
    // becomes 360 on the logical screen.
    float x = float(int(e.x * float(w))), y = float(int(e.y * float(h)));
    // A page's window is the logical screen (its renderer draws into a surface,
    // which has no window to map from).
    if (!surface_) SDL_RenderWindowToLogical(sdl_, int(x), int(y), &x, &y);
    const auto it = std::find_if(fingers_.begin(), fingers_.end(),
                                 [&](const auto& f) { return f.first == e.fingerId; });
    if (e.type == SDL_FINGERUP) {
        // Erasing keeps the order: when the first of three fingers lifts, the second and third
        // become fingers 0 and 1.
        if (it != fingers_.end()) fingers_.erase(it);
    } else if (it != fingers_.end()) {
        it->second = {x, y};
    } else {
        fingers_.emplace_back(e.fingerId, Vec2{x, y});
    }
    // Entries past the fingers still down keep their old positions, so twoFingers has to be read
    // first.
    pointer_.twoFingers = fingers_.size() >= 2;
    for (std::size_t i = 0; i < 2 && i < fingers_.size(); ++i)
        pointer_.fingers[i] = fingers_[i].second;
}

void WindowHost::present() {
    if (world_) {
        if (frame_) SDL_SetRenderTarget(sdl_, frame_);
        renderer_->draw(*world_);
        if (frame_) {
            // Back to the window itself; the clear blackens what the logical screen does not
            // cover.
            SDL_SetRenderTarget(sdl_, nullptr);
            SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
            SDL_RenderClear(sdl_);
            SDL_RenderCopy(sdl_, frame_, nullptr, nullptr);
        }
    }
    SDL_RenderPresent(sdl_);
}

void WindowHost::requestResolution(int width, int height, bool fullScreen) {
    // The logical screen is fixed at 720 x 1280; the request keeps the window
    // portrait at that aspect, fitted to the desktop, and full screen stays the
    // player's choice (F11) on a desktop; a page draws into a surface of that
    // size.
    if (!window_ || surface_ || width <= 0 || height <= 0) return;
    (void)fullScreen;
    SDL_RenderSetLogicalSize(sdl_, width, height);
}

void WindowHost::setTitle(const std::string& title) {
    // Before open() this does nothing; the window starts with the title from options_.
    if (window_) SDL_SetWindowTitle(window_, title.c_str());
}

} // namespace dressup
