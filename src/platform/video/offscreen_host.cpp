// The host of a headless run: the software renderer draws into an offscreen
// 720 x 1280 surface, which keeps its pixels between frames; there is no
// display, no input but the script's, and nothing to show.
#include <algorithm>
#include <thread>

#include "platform/video/host.h"

namespace dressup {

namespace {
class OffscreenHost final : public Host {
  public:
    explicit OffscreenHost(const HostOptions& options) : Host(options) {}
    ~OffscreenHost() override {
        endDrawing();
        if (sdl_) SDL_DestroyRenderer(sdl_);
        if (surface_) SDL_FreeSurface(surface_);
    }

    bool open(std::string& error) {
        if (SDL_Init(0) != 0) return error = SDL_GetError(), false;
        surface_ = makeScreenSurface();
        if (surface_) sdl_ = SDL_CreateSoftwareRenderer(surface_);
        if (!sdl_) return error = std::string("offscreen renderer: ") + SDL_GetError(), false;
        startDrawing(int(std::clamp(std::thread::hardware_concurrency(), 2u, 5u)) - 1, true);
        return true;
    }

    bool headless() const override { return true; }
    bool pollEvents(PointerState& pointer) override {
        pointer_.pressed = pointer_.released = false;
        pointer_.wheel = 0;
        pointer = pointer_;
        return true;
    }
    void present() override {
        if (world_) renderer_->draw(*world_);
        SDL_RenderPresent(sdl_);
    }
};
} // namespace

std::unique_ptr<Host> Host::openOffscreen(const HostOptions& options, std::string& error) {
    auto host = std::make_unique<OffscreenHost>(options);
    if (!host->open(error)) return nullptr;
    return host;
}

} // namespace dressup
