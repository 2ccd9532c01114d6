#include "game/game_components.h"

#include "platform/components.h"

namespace dressup {

void registerGameComponents(TypeRegistry& registry) {
    registerEngineComponents(registry);
}

} // namespace dressup
