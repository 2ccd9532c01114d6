/*
 * Hands one registry to three register functions in turn, so a single call covers them.
 */
#include "dressup/allbuttonimage.h"
#include "dressup/allcosclick.h"
#include "dressup/register.h"
#include "dressup/skinmatch.h"

namespace dressup {

void registerOutfitComponents(TypeRegistry& r) {
    registerAllcosclick(r);
    registerAllbuttonimage(r);
    registerSkinmatch(r);
}

} // namespace dressup
