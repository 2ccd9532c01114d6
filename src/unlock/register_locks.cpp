/*
 * Registers Lockopen and with it the lock routines of the categories.
 */
#include "game/game_components.h"
#include "unlock/lockopen.h"

namespace dressup {

void registerLockComponents(TypeRegistry& r) {
    registerLockopen(r);
}

} // namespace dressup
