#include "platform/web/page.h"

#include <emscripten.h>

#include <memory>
#include <utility>

namespace dressup {

namespace {
bool backPressed = false;
StoreNews storeNews = StoreNews::none;
std::vector<std::string> picked;

// The bodies are JavaScript.
// clang-format off
EM_JS(void, pageFrameBegins, (), {
    Module.dressupPage.frameBegins();
});
EM_JS(void, pageFrameEnds, (), {
    Module.dressupPage.frameEnds();
});
EM_JS(void, pageFrameWhole, (), {
    Module.dressupPage.frameWhole();
});
EM_JS(void, pagePersist, (void* done), {
    Module.dressupPage.persist().then((landed) => Module._dressup_persisted(done, landed ? 1 : 0));
});
EM_JS(int, pageRequest, (const char* path), {
    return Module.dressupPage.request(UTF8ToString(path)) ? 1 : 0;
});
EM_JS(void, pageAnnounce, (const char* tag, const char* path, int base64), {
    Module.dressupPage.announce(UTF8ToString(tag), UTF8ToString(path), base64 != 0);
});
EM_JS(void, pageDownload, (const char* path, const char* name), {
    Module.dressupPage.download(UTF8ToString(path), UTF8ToString(name));
});
EM_JS(void, pagePick, (), {
    Module.dressupPage.pickPicture();
});
EM_JS(void, pageTakeOver, (), {
    Module.dressupPage.takeOver();
});
// clang-format on

using Frame = std::function<bool()>;

// The page times each frame's work, and tells the first drawn.
bool runFrame(Frame& frame) {
    pageFrameBegins();
    const bool more = frame();
    pageFrameEnds();
    return more;
}

void eachFrame(void* held) {
    auto* frame = static_cast<Frame*>(held);
    if (runFrame(*frame)) return;
    emscripten_cancel_main_loop();
    delete frame;
}
} // namespace

std::string scriptOutput(const std::string& path) {
    std::string name;
    for (char c : path.substr(path.find_last_of('/') + 1))
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            c == '.' || c == '_' || c == '-')
            name += c;
    if (name.empty() || name == "." || name == "..") name = "output";
    return std::string(kScratchFolder) + "/" + name;
}

void tellFrameWhole() {
    static bool told = false;
    if (!std::exchange(told, true)) pageFrameWhole();
}

StoreNews takeStoreNews() {
    return std::exchange(storeNews, StoreNews::none);
}

void takeStoreOver() {
    pageTakeOver();
}

bool takeBackPress() {
    return std::exchange(backPressed, false);
}

bool requestFile(const std::string& path) {
    return pageRequest(path.c_str()) != 0;
}

void callEachBrowserFrame(std::function<bool()> frame) {
    auto* held = new Frame(std::move(frame));
    // The first frame comes at once, not at the browser's next.
    if (!runFrame(*held)) return delete held;
    emscripten_set_main_loop_arg(eachFrame, held, 0, false);
}

void announceFile(const char* tag, const std::string& path, bool base64) {
    pageAnnounce(tag, path.c_str(), base64 ? 1 : 0);
}

void persistStorage(std::function<void(bool landed)> done) {
    pagePersist(new std::function<void(bool)>(std::move(done)));
}

void offerDownload(const std::string& path, const std::string& name) {
    pageDownload(path.c_str(), name.c_str());
}

void openPicturePicker() {
    pagePick();
}

std::vector<std::string> takePickedFiles() {
    return std::exchange(picked, {});
}

} // namespace dressup

// Called by the page when another tab holds the progress (1) or took it over (2).
extern "C" EMSCRIPTEN_KEEPALIVE void dressup_holder(int news) {
    using dressup::StoreNews;
    dressup::storeNews = news == 1 ? StoreNews::heldElsewhere : StoreNews::takenOver;
}

// Called by the page when the browser's back button is pressed.
extern "C" EMSCRIPTEN_KEEPALIVE void dressup_back() {
    dressup::backPressed = true;
}

// Called by the page once IndexedDB has answered a persistStorage().
extern "C" EMSCRIPTEN_KEEPALIVE void dressup_persisted(void* held, int landed) {
    const std::unique_ptr<std::function<void(bool)>> done(
        static_cast<std::function<void(bool)>*>(held));
    (*done)(landed != 0);
}

// Called by the page with the file it wrote for a picture the player picked.
extern "C" EMSCRIPTEN_KEEPALIVE void dressup_picked(const char* path) {
    if (path) dressup::picked.emplace_back(path);
}
