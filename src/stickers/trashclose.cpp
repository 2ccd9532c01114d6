#include "stickers/trashclose.h"

#include "platform/world.h"

namespace dressup {

bool Trashclose::onPointerDown() {
    world().destroy(objectRef());
    return true;
}

} // namespace dressup
