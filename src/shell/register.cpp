#include "game/game_components.h"

namespace dressup {

void registerShellComponents(TypeRegistry&) {}

} // namespace dressup
