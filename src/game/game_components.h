#pragma once
// Every component type the scenes of the game may use, engine and game alike.
// Each folder registers its own components.
#include "platform/core/registry.h"

namespace dressup {

void registerGameComponents(TypeRegistry& registry);

} // namespace dressup
