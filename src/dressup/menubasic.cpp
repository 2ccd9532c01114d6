/*
 * Switches the screen's panels and menus on and off, clears the outfit and saves captures. Capture
 * gathers the objects to leave out, prepares the look to embed, hands both to the display and
 * reports the outcome through message.
 */
#include "dressup/menubasic.h"

#include "dressup/allcosclick.h"

#include "looks/look_keeper.h"
#include "looks/picture_look.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "platform/core/components.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/video/display.h"
#include "state/language.h"

namespace dressup {

// Zero padding keeps the names in time order when sorted as text: hour 9, minute 5, second 3
// become 090503.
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
    Allcosclick* outfit = world().findComponent<Allcosclick>();
    if (!outfit) return logLine("menu", "Delall: no outfit to clear");
    // Goes through wear like any other outfit, so the layers and the followers change together.
    outfit->wear(Look{});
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
        message(say(world(), "picture.not-saved"));
        return;
    }
    // The tm fields need adjusting below: tm_year counts from 1900 and tm_mon from 0.
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    // The display is given the name without its extension, so stem removes the ".png"; the failure
    // log adds it back.
    const std::string name =
        std::filesystem::path(captureFileName(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                              local.tm_hour, local.tm_min, local.tm_sec))
            .stem()
            .string();

    // A copy, so that adding the panels does not make them part of the menus that Menuallopen and
    // Menuallclose switch.
    std::vector<ObjectRef> leaveOut = menuall;
    for (ObjectRef o : {allopenbutton, setpanel, Custompanel})
        leaveOut.push_back(o);
    leaveOut.insert(leaveOut.end(), Capturehide.begin(), Capturehide.end());

    // The picture carries its look, so opening it puts the look on again.
    Display::PngAddition withLook;
    if (const LookKeeper* looks = world().looks(); looks && looks->current()) {
        // The look is turned into text here, when the lambda is made, so the lambda does not
        // depend on the keeper later. If adding it fails, the picture bytes stay as they were and
        // only the log tells of it.
        withLook = [look = writeLook(*looks->current())](std::string& png) {
            std::string why;
            if (auto added = withLookChunk(png, look, why))
                png = std::move(*added);
            else
                logLine("capture", "the look was not written into the picture: " + why);
        };
    }
    std::string error;
    const std::string path = display->capture(name, leaveOut, withLook, error);
    if (path.empty()) {
        logLine("capture", "could not write " + name + ".png: " + error);
        message(say(world(), "picture.not-saved") + "\n" + error);
        return;
    }
    logLine("capture", "wrote " + path);
    // The player is told the name from the returned path, not the one that was asked for.
    const std::string written = std::filesystem::path(path).filename().string();
    message(say(world(), "picture.saved", "name", written));
}

void Menubasic::message(const std::string& text) {
    // The text is set first so that the panel already has it when it appears. Switching the panel
    // off and on makes it start afresh even if an earlier message is still up.
    if (auto* t = world().get(Custompaneltext)) t->text = text;
    world().setActive(Custompanel, false);
    world().setActive(Custompanel, true);
}

} // namespace dressup
