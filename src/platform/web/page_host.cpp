// The page's canvas in the browser build: the window made for a page, and
// what a page does otherwise. The browser calls each frame; its back button
// closes the topmost panel as Esc does; its file picker opens a picture, which
// arrives as a dropped file; pictures, sounds and other files arrive over time,
// fetched when first asked for; a shot and a state dump are printed on the
// console, a capture is offered as a download; progress lasts in the
// browser's storage.
#include <filesystem>

#include "platform/core/app.h"
#include "platform/video/window_host.h"
#include "platform/web/page.h"
#include "platform/web/page_canvas.h"

namespace dressup {

namespace {
class PageHost final : public WindowHost {
  public:
    using WindowHost::WindowHost;

    bool pollEvents(PointerState& pointer) override {
        if (takeBackPress()) escape_ = true;
        for (std::string& file : takePickedFiles())
            dropped_.push_back(std::move(file));
        return WindowHost::pollEvents(pointer);
    }
    void present() override {
        WindowHost::present();
        canvas_.show(*surface_, renderer_->takeDrawnPlaces());
    }
    bool pickPicture() override {
        openPicturePicker();
        return true;
    }
    bool screenshot(const std::string& pngPath, std::string& error) override {
        if (!WindowHost::screenshot(pngPath, error)) return false;
        announceFile("dressup-shot", pngPath, true);
        return true;
    }
    std::string capture(const std::string& name, const std::vector<ObjectRef>& leaveOut,
                        const PngAddition& addition, std::string& error) override {
        const std::string path = WindowHost::capture(name, leaveOut, addition, error);
        if (!path.empty()) offerDownload(path, std::filesystem::path(path).filename().string());
        return path;
    }
    bool picturesArriveOverTime() const override { return true; }
    std::string scriptOutput(const std::string& path) const override {
        return dressup::scriptOutput(path);
    }
    void stateWritten(const std::string& path) override {
        announceFile("dressup-state", path, false);
    }
    int runFrames(App& app, const RunOptions& run, std::shared_ptr<void> owner) override {
        if (!app.start(run)) return app.finish();
        callEachBrowserFrame([this, &app, owner = std::move(owner)] {
            const bool more = app.nextFrame();
            if (renderer().lastFrameWhole()) tellFrameWhole();
            if (more) return true;
            app.finish();
            return false;
        });
        return 0;
    }

  protected:
    // A page's pictures are fetched when first drawn and decoded on the game's
    // only thread, a share of each frame: what arrived is decoded until that
    // much of the frame has gone, leaving the rest of the frame's 16.7 ms to
    // the browser.
    void readyRenderer(Renderer& renderer) override {
        renderer.takePicturesOverTime(requestFile, 0.008);
    }

  private:
    PageCanvas canvas_;
};
} // namespace

std::unique_ptr<Host> Host::openWindow(const HostOptions& options, std::string& error) {
    WindowSetup setup;
    // The window is the page's canvas, whose pointer events SDL gives in the
    // window's pixels: at the logical screen's size, they are logical. The
    // canvas's own pixels follow the size it is shown at (present()).
    setup.fixedScreen = true;
    // A page has an icon of its own.
    setup.icon = false;
    // Without a graphics card the browser's WebGL is drawn on the processor at
    // several times the cost of SDL's own drawing, which also redraws only
    // what changed: the frame is drawn as headless, into a surface that keeps
    // its pixels, and the page shows what changed of it.
    setup.drawsIntoSurface = true;
    // A page has no threads: pictures decode as they are drawn.
    setup.decoders = 0;
    auto host = std::make_unique<PageHost>(options);
    if (!host->open(setup, error)) return nullptr;
    return host;
}

std::function<void(std::function<void(bool)>)> Host::storageCopy() {
    return persistStorage;
}

std::function<bool(const std::string&)> Host::fileArrival() {
    return requestFile;
}

} // namespace dressup
