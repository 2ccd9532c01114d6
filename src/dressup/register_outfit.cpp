/*
 * Passes one type registry on to the register functions of the three outfit components.
 */
#include "dressup/allbuttonimage.h"
#include "dressup/allcosclick.h"
#include "dressup/skinmatch.h"
#include "game/game_components.h"

namespace dressup {

void registerOutfitComponents(TypeRegistry& r) {
    registerAllcosclick(r);
    registerAllbuttonimage(r);
    registerSkinmatch(r);
}

} // namespace dressup
