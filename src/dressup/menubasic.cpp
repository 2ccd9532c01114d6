#include "dressup/menubasic.h"

#include "looks/look_keeper.h"
#include "looks/picture_look.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "platform/core/components.h"
#include "platform/video/display.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "state/language.h"

namespace dressup {

namespace {
// The capture's path in the folder: the time stamp, and a counter when several
// captures fall into the same second.
std::string freePath(const std::string& folder, const std::string& name) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path path = fs::path(folder) / name;
    const std::string stem = path.stem().string();
    for (int n = 2; fs::exists(path, ec) && n < 1000; ++n)
        path = fs::path(folder) / (stem + "-" + std::to_string(n) + ".png");
    return path.string();
}
} // namespace

std::string captureFileName(int year, int month, int day, int hour, int minute, int second) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "dressup-%04d-%02d-%02d-%02d%02d%02d.png", year, month,
                  day, hour, minute, second);
    return buffer;
}

void Menubasic::Setpanelopen() {
    // The settings may have been closed with the question still up (Esc closes
    // the whole panel): they always open on the settings, never on the question.
    world().setActive(resetpanel, false);
    world().setActive(setpanel, true);
}

void Menubasic::Setpanelclose() {
    world().setActive(setpanel, false);
}

void Menubasic::Resetpanelopen() {
    world().setActive(resetpanel, true);
}

void Menubasic::Resetpanelclose() {
    world().setActive(resetpanel, false);
}

void Menubasic::Delall() {
    for (Ref<SpriteRenderer> layer : {head, hairback, body})
        if (auto* r = world().get(layer)) r->sprite = tuming;
    if (auto* image = world().get(back)) image->sprite = white;
}

void Menubasic::Menuallopen() {
    for (ObjectRef menu : menuall)
        world().setActive(menu, true);
    world().setActive(allopenbutton, false);
}

void Menubasic::Menuallclose() {
    for (ObjectRef menu : menuall)
        world().setActive(menu, false);
    world().setActive(allopenbutton, true);
}

void Menubasic::Capture() {
    Display* display = world().display();
    if (!display) {
        logLine("capture", "no display to capture from");
        message(inLanguage("사진을 저장하지 못했어요", "The picture was not saved"));
        return;
    }
    const std::string folder = display->picturesFolder();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);

    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    const std::string path =
        freePath(folder, captureFileName(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                         local.tm_hour, local.tm_min, local.tm_sec));

    std::vector<ObjectRef> leaveOut = menuall;
    for (ObjectRef o : {allopenbutton, setpanel, Custompanel})
        leaveOut.push_back(o);
    leaveOut.insert(leaveOut.end(), Capturehide.begin(), Capturehide.end());

    std::string error;
    if (!display->capture(path, leaveOut, error)) {
        logLine("capture", "could not write " + path + ": " + error);
        message(inLanguage("사진을 저장하지 못했어요\n", "The picture was not saved\n") + error);
        return;
    }
    // The picture carries its look, so opening it puts the look on again.
    if (const LookKeeper* looks = world().looks(); looks && looks->current()) {
        if (!writePictureLook(path, writeLook(*looks->current()), error))
            logLine("capture", "the look was not written into " + path + ": " + error);
    }
    logLine("capture", "wrote " + path);
    const std::string name = std::filesystem::path(path).filename().string();
    message(inLanguage("사진을 저장했어요\n", "Picture saved\n") + name);
}

void Menubasic::message(const std::string& text) {
    if (auto* t = world().get(Custompaneltext)) t->text = text;
    world().setActive(Custompanel, false);
    world().setActive(Custompanel, true);
}

} // namespace dressup
