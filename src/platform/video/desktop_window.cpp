// The desktop build's window: resizable, kept between runs, drawn with the
// graphics card where there is one and pictures decoded on threads of their
// own. Every file of the game is on the disk from the start, and so is the
// progress file.
#include <algorithm>
#include <thread>

#include "platform/video/window_host.h"

namespace dressup {

std::unique_ptr<Host> Host::openWindow(const HostOptions& options, std::string& error) {
    WindowSetup setup;
    setup.sizing = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    setup.decoders = int(std::clamp(std::thread::hardware_concurrency(), 2u, 5u)) - 1;
    auto host = std::make_unique<WindowHost>(options);
    if (!host->open(setup, error)) return nullptr;
    return host;
}

std::function<void(std::function<void(bool)>)> Host::storageCopy() {
    return {};
}

std::function<bool(const std::string&)> Host::fileArrival() {
    return {};
}

} // namespace dressup
