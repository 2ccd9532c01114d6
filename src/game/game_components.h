#pragma once
// Every component type the scenes of the game may use, engine and game alike.
// Each folder registers its own components.
#include "platform/core/registry.h"

namespace dressup {

void registerGameComponents(TypeRegistry& registry);

void registerStateComponents(TypeRegistry& registry);   // state/: the stores
void registerOutfitComponents(TypeRegistry& registry);  // dressup/: Allcosclick, Allbuttonimage
void registerScreenComponents(TypeRegistry& registry);  // dressup/: Menu and the menu utilities
void registerLockComponents(TypeRegistry& registry);    // unlock/: Lockopen, Adsmanager
void registerAdsComponents(TypeRegistry& registry);     // unlock/: Ads
void registerStickerComponents(TypeRegistry& registry); // stickers/
void registerShellComponents(TypeRegistry& registry);   // shell/
void registerLookComponents(TypeRegistry& registry);    // looks/: Looks, History

} // namespace dressup
