/*
 * Empties the preferences and the kept looks before asking for the scene change, so the next scene
 * finds nothing stored.
 */
#include "shell/reset.h"

#include "looks/look_keeper.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/store/preference_store.h"
#include "shell/scenemove.h"

namespace dressup {

void Test::Delall() {
    world().prefs().deleteAll();
    // A world without a look keeper still goes on to the restart.
    if (LookKeeper* looks = world().looks()) looks->eraseAll();
    if (Scenemove* scenes = world().findComponent<Scenemove>())
        scenes->Ascenemove("fight");
    else
        logLine("scene", "the store is erased; no Scenemove to start the game anew");
}

} // namespace dressup
