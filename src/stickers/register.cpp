#include "game/game_components.h"

namespace dressup {

void registerStickerComponents(TypeRegistry&) {}

} // namespace dressup
