/*
 * Walks the panel list from its front and closes the first one that is shown, by clicking its
 * closer or by switching it off, then stops. The result tells the caller whether anything was
 * closed.
 */
#include "dressup/backkey.h"

#include "platform/core/components.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace dressup {

bool Backkey::closeTop() {
    for (std::size_t i = 0; i < panels.size(); ++i) {
        const Object* panel = world().get(panels[i]);
        if (!panel || !panel->activeInHierarchy()) continue;
        // The lists may differ in length: with three panels and two closers, panel 2 has no closer
        // and is just switched off.
        Button* closer = i < closers.size() ? world().componentOn<Button>(closers[i]) : nullptr;
        if (closer)
            closer->click();
        else
            world().setActive(panels[i], false);
        logLine("back", "closed " + panel->name());
        return true;
    }
    return false;
}

bool pressBack(World& world) {
    Backkey* key = world.findComponent<Backkey>();
    return key && key->closeTop();
}

} // namespace dressup
