#include "shell/donoff.h"

#include "platform/video/display.h"
#include "platform/core/world.h"

namespace dressup {

void Donoff::onStart() {
    Display* display = world().display();
    if (!display) return;
    display->keepAwake(true);
    display->requestResolution(720, 1280, true);
}

} // namespace dressup
