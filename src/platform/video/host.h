#pragma once
// The host: what the game draws on and reads its input from, with screenshots
// and captures. Its backends are in files of their own: the desktop's window
// (window_host), a page's canvas in the browser build (platform/web/page_host)
// and the offscreen surface of a headless run (offscreen_host).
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

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/world.h"
#include "platform/video/display.h"
#include "platform/video/renderer.h"

namespace dressup {

class App;
struct RunOptions;

struct HostOptions {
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
    // Starts SDL's video for a window, ahead of openWindow() and before the
    // program starts threads of its own: without a session bus, SDL's desktop
    // services fork a helper (dbus-launch) as video starts, and a fork beside
    // threads that allocate can leave the child, and the game waiting for it,
    // stuck for good. openWindow() takes over what this started; calling it
    // again does nothing more.
    static bool startVideo(std::string& error);
    // Shows why the game cannot start in a window of its own, for a player who
    // started it without a terminal; waits until it is closed. Needs startVideo.
    static void showStartFailure(const std::string& title, const std::string& message);
    // SDL keeps data for each thread that calls it (its error text, for one)
    // until that thread lets it go: a thread that made a host, other than the
    // main one, calls this as it ends.
    static void threadEnds();
    // This build's window: a desktop's, or the page's canvas in a browser. It
    // stays hidden until show(). Null with error when SDL cannot start.
    static std::unique_ptr<Host> openWindow(const HostOptions& options, std::string& error);
    static std::unique_ptr<Host> openOffscreen(const HostOptions& options, std::string& error);
    // Where this build's progress file outlives the game through a copy (a
    // page's storage; the store's DurableCopy); none on a desktop, whose file
    // is on its disk.
    static std::function<void(std::function<void(bool landed)> done)> storageCopy();
    // Whether a file of the game is here, in a build whose files arrive after
    // the start (a page fetches each when first asked for); none on a desktop,
    // where every file is there from the start.
    static std::function<bool(const std::string& path)> fileArrival();
    ~Host() override;

    virtual bool headless() const = 0;
    void attach(World& world) { world_ = &world; }

    // Reads pending events and gives the pointer of the next frame: where it is,
    // whether the button is held, and whether it went down or up since the last
    // frame. False on quit.
    // Escape is reported through escapePressed().
    virtual bool pollEvents(PointerState& pointer) = 0;
    bool escapePressed() { return std::exchange(escape_, false); }
    // Ctrl+Z ("undo"), Ctrl+Shift+Z and Ctrl+Y ("redo") since the last call.
    std::vector<std::string> takeShortcuts() { return std::exchange(shortcuts_, {}); }
    // Files dropped on the window since the last call.
    std::vector<std::string> takeDroppedFiles() { return std::exchange(dropped_, {}); }
    virtual void present() = 0;
    virtual bool screenshot(const std::string& pngPath, std::string& error);
    virtual void setTitle(const std::string& title) { (void)title; }
    Renderer& renderer() { return *renderer_; }
    // Shows the window, which openWindow() leaves hidden until the game is
    // ready to draw in it (a scene that cannot be built shows only its message).
    virtual void show() {}
    // The fonts, found after the host was made (HostOptions::fonts given empty).
    void setFonts(const FontFiles& fonts) {
        options_.fonts = fonts;
        renderer_->setFonts(fonts);
    }
    // Objects a capture always leaves out (what services draw over the game).
    void setCaptureLeavesOut(std::function<std::vector<ObjectRef>()> objects) {
        captureLeavesOut_ = std::move(objects);
    }
    // Whether pictures arrive over frames (a page fetches them): a shot then
    // waits for a frame that shows every one.
    virtual bool picturesArriveOverTime() const { return false; }
    // Where a script's shot or state dump asked at path is written. A page's
    // script writes only into its scratch folder: a link's script must never
    // write over the progress. A desktop writes where it is told.
    virtual std::string scriptOutput(const std::string& path) const { return path; }
    // A script wrote the state dump at path (a page prints it on its console).
    virtual void stateWritten(const std::string& path) { (void)path; }
    // Runs the app's frames: here until the game ends, or handed to the
    // browser, which calls each frame after this has returned; `owner` holds
    // what the frames reach until the last. Returns the process exit code.
    virtual int runFrames(App& app, const RunOptions& run, std::shared_ptr<void> owner);

    // Display
    void keepAwake(bool awake) override;
    void requestResolution(int width, int height, bool fullScreen) override;
    std::string capture(const std::string& name, const std::vector<ObjectRef>& leaveOut,
                        const PngAddition& addition, std::string& error) override;
    std::string picturesFolder() const override;
    void prefetch(const Sprite& sprite, int width, int height) override;

  protected:
    explicit Host(const HostOptions& options) : options_(options) {}
    // Once the backend has made sdl_: the renderer with that many decoding
    // threads, and the captures an earlier run left half written gone.
    void startDrawing(int decoders, bool keepsFrame);
    // Lets the renderers go, before the backend destroys what they draw with.
    void endDrawing();
    // Readies a renderer for pictures that arrive over frames (a page's).
    virtual void readyRenderer(Renderer& renderer) { (void)renderer; }
    // The frame without `leaveOut` as PNG bytes; nullopt with error.
    std::optional<std::string> drawOffscreen(const std::vector<ObjectRef>& leaveOut,
                                             std::string& error);

    HostOptions options_;
    World* world_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    SDL_Surface* surface_ = nullptr; // the offscreen target, when the screen is one
    std::unique_ptr<Renderer> renderer_;
    PointerState pointer_; // the real pointer, kept from frame to frame
    bool escape_ = false;
    std::vector<std::string> shortcuts_;
    std::vector<std::string> dropped_;

  private:
    // Shots and captures of a window draw here, at exactly 720 x 1280.
    SDL_Surface* shotSurface_ = nullptr;
    SDL_Renderer* shotSdl_ = nullptr;
    std::unique_ptr<Renderer> shotRenderer_;
    std::function<std::vector<ObjectRef>()> captureLeavesOut_;
};

// A 720 x 1280 surface the software renderer draws into.
SDL_Surface* makeScreenSurface();

} // namespace dressup
