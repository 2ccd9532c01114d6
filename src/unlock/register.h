#pragma once
// The component types of this folder, which the game registers with the rest.
#include "platform/core/registry.h"

namespace dressup {

void registerLockComponents(TypeRegistry& registry); // Lockopen, Adsmanager
void registerAdsComponents(TypeRegistry& registry);  // Ads

} // namespace dressup
