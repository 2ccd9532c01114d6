#include "shell/reset.h"

#include "platform/log.h"
#include "platform/preference_store.h"
#include "platform/world.h"
#include "shell/scenemove.h"

namespace dressup {

void Test::Delall() {
    world().prefs().deleteAll();
    if (Scenemove* scenes = world().findComponent<Scenemove>())
        scenes->Ascenemove("fight");
    else
        logLine("scene", "the store is erased; no Scenemove to start the game anew");
}

} // namespace dressup
