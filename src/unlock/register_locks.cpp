#include "game/game_components.h"

namespace dressup {

void registerLockComponents(TypeRegistry&) {}

} // namespace dressup
