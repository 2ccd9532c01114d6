#include "game/game_components.h"

namespace dressup {

void registerAdsComponents(TypeRegistry&) {}

} // namespace dressup
