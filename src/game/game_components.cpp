#include "game/game_components.h"

#include "platform/core/components.h"

namespace dressup {

void registerGameComponents(TypeRegistry& registry) {
    registerEngineComponents(registry);
    registerStateComponents(registry);
    registerOutfitComponents(registry);
    registerScreenComponents(registry);
    registerLockComponents(registry);
    registerAdsComponents(registry);
    registerStickerComponents(registry);
    registerShellComponents(registry);
    registerLookComponents(registry);
}

} // namespace dressup
