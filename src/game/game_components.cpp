/*
 * Passes one registry through the register functions of the engine and the folders in turn, then
 * adds Elsewhere itself.
 */
#include "game/game_components.h"

#include "dressup/register.h"
#include "game/elsewhere.h"
#include "looks/register.h"
#include "platform/core/components.h"
#include "platform/core/field_codecs.h"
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
    // Elsewhere is described in place, not by a register function of its own; the quoted names are
    // what it is registered under, so they stay put if a C++ member is renamed.
    registry.add<Elsewhere>("Elsewhere")
        .field("panel", &Elsewhere::panel)
        .field("text", &Elsewhere::text)
        .op("Playhere", &Elsewhere::Playhere);
}

} // namespace dressup
