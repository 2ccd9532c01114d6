/*
 * Joins count onto a fixed prefix once, at start, so a later change of count leaves the label
 * alone.
 */
#include "shell/version.h"

#include "platform/core/components.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace dressup {

void Version::onStart() {
    if (Text* label = world().get(versiontext))
        label->text = "Ver." + count;
    else
        logLine("scene", "Version.versiontext names no text widget");
}

} // namespace dressup
