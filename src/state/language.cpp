/*
 * Picks one of two texts by the Trans setting at each call; without a current world it picks
 * Korean.
 */
#include "state/language.h"

#include "platform/core/world.h"
#include "state/stores.h"

namespace dressup {

bool englishChosen() {
    const World* world = World::current();
    return world && DataController::Trans(world->prefs()) == "en";
}

std::string inLanguage(std::string_view korean, std::string_view english) {
    return std::string(englishChosen() ? english : korean);
}

} // namespace dressup
