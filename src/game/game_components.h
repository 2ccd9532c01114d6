#pragma once
// Every component type the scenes of the game may use, engine and game alike.
#include "platform/registry.h"

namespace dressup {

void registerGameComponents(TypeRegistry& registry);

} // namespace dressup
