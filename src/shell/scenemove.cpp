/*
 * Asks the world for another scene, at once or through a name kept in the component until the
 * scheduled Scenego reads it.
 */
#include "shell/scenemove.h"

#include "platform/core/components.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "state/language.h"

namespace dressup {

namespace {
constexpr float kLoadingDelay = 0.3f; // game seconds the loading message shows
}

void Scenemove::Ascenemove(const std::string& scenename) {
    Custompanelopen(say(world(), "game.loading"));
    world().setTimeScale(1);
    name = scenename;
    world().cancel(*this, "Scenego");
    world().schedule(*this, "Scenego", kLoadingDelay);
}

void Scenemove::Errormove(const std::string& scenename) {
    world().requestScene(scenename);
}

void Scenemove::Scenego() {
    world().requestScene(name);
}

// A missing text widget costs only a log line: the panel is still reopened, with the text it had.
void Scenemove::Custompanelopen(const std::string& custom) {
    if (Text* text = world().get(Custompaneltext))
        text->text = custom;
    else
        logLine("scene", "Scenemove.Custompaneltext names no text widget");
    world().setActive(Custompanel, false);
    world().setActive(Custompanel, true);
}

} // namespace dressup
