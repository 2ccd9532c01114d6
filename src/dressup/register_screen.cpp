#include "game/game_components.h"

namespace dressup {

void registerScreenComponents(TypeRegistry&) {}

} // namespace dressup
