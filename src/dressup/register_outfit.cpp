#include "game/game_components.h"

namespace dressup {

void registerOutfitComponents(TypeRegistry&) {}

} // namespace dressup
