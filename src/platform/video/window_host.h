#pragma once
// The host of a window: SDL's window, its input events, and the frame shown
// in it. A desktop's window is resizable and kept between runs; a page's
// canvas (platform/web/page_host) is this window made otherwise.
#include <SDL.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/video/host.h"

namespace dressup {

// How the window is made.
struct WindowSetup {
    // The page's canvas: the logical screen pixel for pixel, with no place of
    // its own to keep between runs.
    bool fixedScreen = false;
    Uint32 sizing = 0; // SDL window flags
    bool icon = true;
    // The frame drawn as headless, into a surface that keeps its pixels, which
    // the backend shows itself (a page's canvas), instead of by SDL's renderer
    // of the window.
    bool drawsIntoSurface = false;
    int decoders = 0; // the renderer's decoding threads
};

class WindowHost : public Host {
  public:
    explicit WindowHost(const HostOptions& options) : Host(options) {}
    ~WindowHost() override;
    // Makes the window (hidden) and its renderer; false with error.
    bool open(const WindowSetup& setup, std::string& error);

    bool headless() const override { return false; }
    bool pollEvents(PointerState& pointer) override;
    void present() override;
    void setTitle(const std::string& title) override;
    void show() override;
    void requestResolution(int width, int height, bool fullScreen) override;

  private:
    void saveWindowState();
    void toggleFullScreen();
    void touch(const SDL_TouchFingerEvent& e);

    SDL_Window* window_ = nullptr;
    // The screen is drawn into this picture, which keeps its pixels between
    // frames, and the picture is shown in the window: a frame draws only what
    // changed.
    SDL_Texture* frame_ = nullptr;
    bool keepsPlace_ = true;
    bool fullScreen_ = false;
    // The fingers on a touch screen, in the order they came down, in logical
    // pixels.
    std::vector<std::pair<SDL_FingerID, Vec2>> fingers_;
};

} // namespace dressup
