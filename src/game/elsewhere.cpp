/*
 * Shows the player a message about which tab holds the progress, and on a web page lets them take
 * it over.
 */
#include "game/elsewhere.h"

#include "platform/core/components.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "state/language.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/page.h"
#endif

namespace dressup {

void Elsewhere::tell(Holder holder) {
    const std::string message = holder == Holder::elsewhere
                                    ? say(world(), "progress.open-in-another-tab")
                                    : say(world(), "progress.opened-in-another-tab");
    logLine("store", "telling the player: " + message);
    if (Text* t = world().get(text)) t->text = message;
    world().setActive(panel, true);
}

void Elsewhere::Playhere() {
#ifdef __EMSCRIPTEN__
    // Built for the web only; in other builds Playhere does nothing and the panel stays as it is.
    takeStoreOver();
#endif
}

} // namespace dressup
