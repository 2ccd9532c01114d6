#pragma once
// The component types of this folder, which the game registers with the rest.
#include "platform/core/registry.h"

namespace dressup {

void registerOutfitComponents(TypeRegistry& registry); // Allcosclick, Allbuttonimage
void registerScreenComponents(TypeRegistry& registry); // Menu and the menu utilities

} // namespace dressup
