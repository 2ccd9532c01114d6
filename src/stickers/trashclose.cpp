/*
 * A press destroys the component's own object and returns true.
 */
#include "stickers/trashclose.h"

#include "platform/core/world.h"

namespace dressup {

bool Trashclose::onPointerDown() {
    world().destroy(objectRef());
    return true;
}

} // namespace dressup
