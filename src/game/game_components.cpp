#include "game/game_components.h"

#include "dressup/register.h"
#include "looks/register.h"
#include "platform/core/components.h"
#include "shell/register.h"
#include "state/register.h"
#include "stickers/register.h"
#include "unlock/register.h"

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
