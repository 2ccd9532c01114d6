/*
 * Flips two stored sound settings and carries the result to the icons and audio sources. A press
 * writes the setting first and then refreshes the icon from it; for music that refresh ends in
 * Backsound, which starts or stops the source. The button-sound setting is looked at again only
 * when a click is due.
 */
#include "shell/soundmanager.h"

#include <string>

#include "platform/core/components.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "state/stores.h"

namespace dressup {

namespace {

using Reading = std::int32_t (DataController::*)() const;
using Writing = void (DataController::*)(std::int32_t);

// Both pointers must name the same setting, or the value of one switch would be written to the
// other.
void flip(Reading read, Writing write) {
    DataController& settings = DataController::Instance();
    const std::int32_t value = (settings.*read)();
    if (value == 1)
        (settings.*write)(0);
    else if (value == 0)
        (settings.*write)(1);
}

void showIcon(World& world, ObjectRef soundSwitch, std::int32_t value, const char* field) {
    // Tested before the image is looked up, so an odd value logs nothing.
    if (value != 1 && value != 0) return;
    Image* image = world.componentOn<Image>(soundSwitch);
    if (!image) {
        logLine("sound", std::string("Soundmanager.") + field + " has no image to show the icon");
        return;
    }
    image->sprite = world.resources().sprite(value == 1 ? "soundon" : "soundoff");
}

} // namespace

void Soundmanager::Backgroundon() {
    flip(&DataController::Soundback, &DataController::setSoundback);
    Soundimageopen();
}

void Soundmanager::Effecton() {
    flip(&DataController::Soundeffect, &DataController::setSoundeffect);
    Soundeffectimageopen();
}

void Soundmanager::Soundimageopen() {
    showIcon(world(), backgroundimage, DataController::Instance().Soundback(), "backgroundimage");
    Backsound();
}

void Soundmanager::Soundeffectimageopen() {
    showIcon(world(), effectimage, DataController::Instance().Soundeffect(), "effectimage");
}

void Soundmanager::Backsound() {
    AudioSource* music = world().get(background);
    if (!music) {
        logLine("sound", "Soundmanager.background names no audio source");
        return;
    }
    if (DataController::Instance().Soundback() == 1)
        music->play();
    else
        music->stop();
}

void Soundmanager::Buttonsound() {
    // With button sounds off, a missing source goes unlogged.
    if (DataController::Instance().Soundeffect() != 1) return;
    if (AudioSource* click = world().get(Button))
        click->play();
    else
        logLine("sound", "Soundmanager.Button names no audio source");
}

void Soundmanager::onStart() {
    // With Soundback at 1, play() is called here and again through Soundimageopen, so it must bear
    // a repeated call.
    Backsound();
    Soundimageopen();
    Soundeffectimageopen();
}

} // namespace dressup
