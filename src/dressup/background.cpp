/*
 * Shows a numbered picture on the sprite renderer of backgrounob: the count goes into the resource
 * name as it is, so 3 gives back/3.
 */
#include "dressup/background.h"

#include <string>

#include "platform/core/components.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace dressup {

void Background::Backopen(std::int32_t count) {
    auto* renderer = world().componentOn<SpriteRenderer>(backgrounob);
    if (!renderer) {
        logLine("background", "backgrounob has no sprite renderer");
        return;
    }
    renderer->sprite = world().resources().sprite("back/" + std::to_string(count));
}

} // namespace dressup
