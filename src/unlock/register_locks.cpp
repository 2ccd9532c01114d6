/*
 * Registers Lockopen, the one type that registerLockComponents adds.
 */
#include "unlock/lockopen.h"
#include "unlock/register.h"

namespace dressup {

void registerLockComponents(TypeRegistry& r) {
    registerLockopen(r);
}

} // namespace dressup
