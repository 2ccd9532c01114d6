#include "shell/version.h"

#include "platform/components.h"
#include "platform/log.h"
#include "platform/world.h"

namespace dressup {

void Version::onStart() {
    if (Text* label = world().get(versiontext))
        label->text = "Ver." + count;
    else
        logLine("scene", "Version.versiontext names no text widget");
}

} // namespace dressup
