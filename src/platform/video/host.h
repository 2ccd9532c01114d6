#pragma once
// The host: SDL, the window (or the offscreen surface when headless), input
// events, presenting frames, screenshots and captures.
//
// Rules:
// - Headless needs no display and no audio device: it draws with the same
//   renderer into an offscreen 720 x 1280 surface.
// - The window shows the 720 x 1280 logical screen scaled to fit the desktop,
//   letterboxed and resizable; F11 toggles full screen; its size and position
//   are kept between runs in a file of the platform layer (not a game key).
//   A remembered place that no display shows any more, or a size larger than
//   the desktop, gives way to the fitted portrait window.
// - Captures go to the desktop's pictures folder (XDG_PICTURES_DIR of
//   user-dirs.dirs, else ~/Pictures), in dressup/.
// - A page draws as headless does, into a 720 x 1280 surface, which it shows
//   on its canvas at the canvas's size in device pixels (page_canvas.h).
// - Pointer coordinates are always logical screen pixels.
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/world.h"
#include "platform/video/display.h"
#include "platform/video/renderer.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/page_canvas.h"
#endif

namespace dressup {

struct HostOptions {
    bool headless = false;
    std::string title = "dressup";
    std::string iconPath;           // PNG; optional
    std::string picturesDir;        // override of the captures folder
    std::string windowStateFile;    // where the window's size and position are kept
    std::optional<FontFiles> fonts; // found when not given
};

// $XDG_STATE_HOME/dressup/window.txt (~/.local/state when unset or relative).
std::string defaultWindowStatePath();

class Host : public Display {
  public:
    // Starts SDL's video for a window, ahead of create() and before the program
    // starts threads of its own: without a session bus, SDL's desktop services
    // fork a helper (dbus-launch) as video starts, and a fork beside threads that
    // allocate can leave the child, and the game waiting for it, stuck for good.
    // create() takes over what this started; calling it again does nothing more.
    static bool startVideo(std::string& error);
    // Shows why the game cannot start in a window of its own, for a player who
    // started it without a terminal; waits until it is closed. Needs startVideo.
    static void showStartFailure(const std::string& title, const std::string& message);
    // SDL keeps data for each thread that calls it (its error text, for one)
    // until that thread lets it go: a thread that made a host, other than the
    // main one, calls this as it ends.
    static void threadEnds();
    // Returns nullptr and sets error when SDL cannot start. A window stays
    // hidden until show().
    static std::unique_ptr<Host> create(const HostOptions& options, std::string& error);
    ~Host() override;

    bool headless() const { return options_.headless; }
    void attach(World& world) { world_ = &world; }

    // Reads pending events and gives the pointer of the next frame: where it is,
    // whether the button is held, and whether it went down or up since the last
    // frame. False on quit.
    // Escape is reported through escapePressed().
    bool pollEvents(PointerState& pointer);
    bool escapePressed() { return std::exchange(escape_, false); }
    // Ctrl+Z ("undo"), Ctrl+Shift+Z and Ctrl+Y ("redo") since the last call.
    std::vector<std::string> takeShortcuts() { return std::exchange(shortcuts_, {}); }
    // Files dropped on the window since the last call.
    std::vector<std::string> takeDroppedFiles() { return std::exchange(dropped_, {}); }
    void present();
    bool screenshot(const std::string& pngPath, std::string& error);
    void setTitle(const std::string& title);
    Renderer& renderer() { return *renderer_; }
    // Shows the window, which create() leaves hidden until the game is ready to
    // draw in it (a scene that cannot be built shows only its message).
    void show();
    // The fonts, found after the host was made (HostOptions::fonts given empty).
    void setFonts(const FontFiles& fonts) {
        options_.fonts = fonts;
        renderer_->setFonts(fonts);
    }
    // Objects a capture always leaves out (what services draw over the game).
    void setCaptureLeavesOut(std::function<std::vector<ObjectRef>()> objects) {
        captureLeavesOut_ = std::move(objects);
    }

    // Display
    void keepAwake(bool awake) override;
    void requestResolution(int width, int height, bool fullScreen) override;
    std::string capture(const std::string& name, const std::vector<ObjectRef>& leaveOut,
                        const PngAddition& addition, std::string& error) override;
    std::string picturesFolder() const override;
#ifdef __EMSCRIPTEN__
    // The page's file picker; the picture comes back as a dropped file.
    bool pickPicture() override;
#endif
    void prefetch(const Sprite& sprite, int width, int height) override;

  private:
    Host() = default;
    // The frame without `leaveOut` as PNG bytes; nullopt with error.
    std::optional<std::string> drawOffscreen(const std::vector<ObjectRef>& leaveOut,
                                             std::string& error);
    void saveWindowState();
    void toggleFullScreen();

    HostOptions options_;
    World* world_ = nullptr;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    SDL_Surface* surface_ = nullptr; // headless target, and a page's
    // In a window the screen is drawn into this picture, which keeps its pixels
    // between frames, and the picture is shown in the window: a frame draws only
    // what changed.
    SDL_Texture* frame_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
    // Shots and captures in windowed mode draw here, at exactly 720 x 1280.
    SDL_Surface* shotSurface_ = nullptr;
    SDL_Renderer* shotSdl_ = nullptr;
    std::unique_ptr<Renderer> shotRenderer_;
    std::function<std::vector<ObjectRef>()> captureLeavesOut_;
    PointerState pointer_; // the real pointer, kept from frame to frame
    // The fingers on a touch screen, in the order they came down, in logical
    // pixels.
    std::vector<std::pair<SDL_FingerID, Vec2>> fingers_;
    void touch(const SDL_TouchFingerEvent& e);
    bool escape_ = false;
    std::vector<std::string> shortcuts_;
    std::vector<std::string> dropped_;
    bool fullScreen_ = false;
#ifdef __EMSCRIPTEN__
    PageCanvas canvas_;
#endif
};

} // namespace dressup
