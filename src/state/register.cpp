#include "game/game_components.h"

namespace dressup {

void registerStateComponents(TypeRegistry&) {}

} // namespace dressup
