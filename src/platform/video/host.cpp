/*
 * Holds what the backends share: starting SDL, making and releasing the renderers, and turning the
 * world into PNG files. A backend sets sdl_, and surface_ when its screen is a surface, then calls
 * startDrawing(), and calls endDrawing() before it destroys sdl_. Screenshots and captures both go
 * through drawOffscreen(), which draws on the backend's own surface or, for a window, on a second
 * renderer made at the first shot and kept until endDrawing(). They differ in where the bytes go:
 * a path the caller names, or a new file in the pictures folder.
 */
#include "platform/video/host.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "platform/core/app.h"
#include "platform/core/log.h"
#include "platform/system/regular_file.h"
#include "platform/system/user_folders.h"
#include "platform/system/written_file.h"
#include "platform/video/fonts.h"
#include "platform/video/png_file.h"

namespace dressup {

namespace fs = std::filesystem;

namespace {
// What a run ended between writing a capture's look and renaming it into place
// left beside the picture (captures are now written whole, in one go).
void removeStaleCaptureParts(const std::string& folder) {
    // A folder that doesn't exist yet sets ec and the loop never runs; an error part way through
    // ends it quietly, as this is only tidying.
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string(), path = it->path().string();
        // removeStalePart is given the path with kPartSuffix cut off, not the name found in the
        // folder.
        if (name.starts_with("dressup-") && name.ends_with(".png.part"))
            removeStalePart(path.substr(0, path.size() - kPartSuffix.size()));
    }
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
        // The key must open the line, so commented or indented lines are passed over, and the
        // first line that matches decides the result.
        if (line.rfind(key, 0) != 0) continue;
        const std::size_t end = line.find('"', key.size());
        if (end == std::string::npos) return "";
        std::string value = line.substr(key.size(), end - key.size());
        // "$HOME/Pictures" becomes the home folder plus "Pictures". A bare "$HOME" or a relative
        // path counts as absent, which sends picturesFolder() to its default.
        if (value.rfind("$HOME/", 0) == 0) return (homeFolder() / value.substr(6)).string();
        if (value == "$HOME") return "";
        return value.empty() || value.front() != '/' ? "" : value;
    }
    return "";
}
} // namespace

// The caller owns the surface and frees it; it is null when SDL cannot make one.
SDL_Surface* makeScreenSurface() {
    return SDL_CreateRGBSurfaceWithFormat(0, kScreenWidth, kScreenHeight, 32,
                                          SDL_PIXELFORMAT_ARGB8888);
}

std::string defaultWindowStatePath() {
    return (xdgFolder("XDG_STATE_HOME", homeFolder() / ".local" / "state") / "dressup" /
            "window.txt")
        .string();
}

bool Host::startVideo(std::string& error) {
    // Both subsystems must be running already, so the masked result is compared with the whole
    // mask rather than tested for non-zero.
    if (SDL_WasInit(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == (SDL_INIT_VIDEO | SDL_INIT_EVENTS))
        return true;
    // SDL reads this hint as video starts, so it has to be set before SDL_Init. keepAwake() can
    // change the state later.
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

void Host::threadEnds() {
    SDL_TLSCleanup();
}

Host::~Host() {
    // By now the backend's own destructor has run, so it must already have called endDrawing() if
    // it destroyed sdl_. This second call then finds only null pointers and does nothing.
    endDrawing();
    SDL_Quit();
}

void Host::startDrawing(int decoders, bool keepsFrame) {
    removeStaleCaptureParts(picturesFolder());
    // Only fonts that were not given are searched for. Fonts given with empty paths skip the
    // search, leaving setFonts() to supply them later.
    if (!options_.fonts) options_.fonts = findGameFonts();
    renderer_ = std::make_unique<Renderer>(sdl_, 96u << 20, decoders, *options_.fonts);
    readyRenderer(*renderer_);
    // A screen that keeps its pixels between frames lets a frame draw only what changed.
    renderer_->setKeepsFrame(keepsFrame);
}

void Host::endDrawing() {
    // Each thing goes before what it draws with: the Renderer, then its SDL renderer, then the
    // surface. The exchanges leave null behind, so calling this again is harmless and a later shot
    // would build the set anew.
    shotRenderer_.reset();
    if (shotSdl_) SDL_DestroyRenderer(std::exchange(shotSdl_, nullptr));
    if (shotSurface_) SDL_FreeSurface(std::exchange(shotSurface_, nullptr));
    renderer_.reset();
}

int Host::runFrames(App& app, const RunOptions& run, std::shared_ptr<void> owner) {
    (void)owner; // held until the frames are done, as the caller holds it
    return app.run(run);
}

std::optional<std::string> Host::drawOffscreen(const std::vector<ObjectRef>& leaveOut,
                                               std::string& error) {
    // Fails until attach() has supplied a world. The fonts must be set too, as startDrawing()
    // does, because the shot renderer reads them.
    if (!world_) return error = "no world", std::nullopt;
    SDL_Surface* target = surface_;
    Renderer* renderer = renderer_.get();
    // A window has no surface_, so its shots are drawn apart and what it shows is left alone,
    // whatever its size.
    if (!surface_) {
        if (!shotSurface_) {
            shotSurface_ = makeScreenSurface();
            shotSdl_ = shotSurface_ ? SDL_CreateSoftwareRenderer(shotSurface_) : nullptr;
            if (!shotSdl_) return error = SDL_GetError(), std::nullopt;
            shotRenderer_ = std::make_unique<Renderer>(shotSdl_, 32u << 20, 0, *options_.fonts);
            readyRenderer(*shotRenderer_);
        }
        target = shotSurface_;
        renderer = shotRenderer_.get();
    }
    renderer->draw(*world_, leaveOut, true);
    // Presenting flushes the drawing SDL has queued, so the surface holds the finished picture
    // before it is encoded.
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
    // A bare file name has no parent folder to create. A failure to create one isn't reported here
    // but shows when replaceFile tries to write.
    if (const fs::path dir = fs::path(pngPath).parent_path(); !dir.empty())
        fs::create_directories(dir, ec);
    return replaceFile(pngPath, *png, error);
}

std::string Host::capture(const std::string& name, const std::vector<ObjectRef>& leaveOut,
                          const PngAddition& addition, std::string& error) {
    // The caller's list is copied, then joined by the objects registered through
    // setCaptureLeavesOut(), asked for afresh at each capture.
    std::vector<ObjectRef> all = leaveOut;
    if (captureLeavesOut_)
        for (ObjectRef r : captureLeavesOut_())
            all.push_back(r);
    auto png = drawOffscreen(all, error);
    if (!png) return "";
    // The addition works on the encoded bytes before they are written, so the file appears with it
    // already included.
    if (addition) addition(*png);
    const std::string folder = picturesFolder();
    std::error_code ec;
    fs::create_directories(folder, ec);
    const auto path = writeNewFile(folder, name, ".png", *png, error);
    // The writer's own reason is kept at the end of the message, and the empty string tells the
    // caller that nothing was saved.
    if (!path) return error = "cannot write into " + folder + ": " + error, "";
    return *path;
}

void Host::keepAwake(bool awake) {
    if (awake)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

void Host::requestResolution(int width, int height, bool fullScreen) {
    // Only a window has a resolution to ask for.
    (void)width, (void)height, (void)fullScreen;
}

std::string Host::picturesFolder() const {
    // A folder given in the options is used as it is, without the "/dressup" added below.
    // Otherwise the environment comes first, if absolute, then user-dirs.dirs, then Pictures in
    // the home folder: XDG_PICTURES_DIR=/data/pics gives /data/pics/dressup, while a relative
    // value is passed over.
    if (!options_.picturesDir.empty()) return options_.picturesDir;
    std::string base;
    if (const char* x = std::getenv("XDG_PICTURES_DIR"); x && *x == '/')
        base = x;
    else
        base = userPicturesDir();
    if (base.empty()) base = (homeFolder() / "Pictures").string();
    return base + "/dressup";
}

void Host::prefetch(const Sprite& sprite, int width, int height) {
    // The sprite is checked before its asset is dereferenced, and a size without area asks for
    // nothing.
    if (!sprite.empty() && width > 0 && height > 0)
        renderer_->prefetch(*sprite.asset(), width, height);
}

} // namespace dressup
