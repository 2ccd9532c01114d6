/*
 * Makes both display requests from the start hook; a world without a display skips the two
 * together.
 */
#include "shell/donoff.h"

#include "platform/core/world.h"
#include "platform/video/display.h"

namespace dressup {

void Donoff::onStart() {
    Display* display = world().display();
    if (!display) return;
    display->keepAwake(true);
    display->requestResolution(720, 1280, true);
}

} // namespace dressup
