/*
 * One named timer links showing to hiding: onEnable arms it, and Hide is both its target and the
 * cleanup on disabling.
 */
#include "stickers/justpooling.h"

#include "platform/core/world.h"

namespace dressup {

namespace {
constexpr const char* kHide = "Hide";
} // namespace

void Justpooling::onEnable() {
    world().cancel(*this, kHide);
    world().schedule(*this, kHide, time);
}

void Justpooling::onDisable() {
    Hide();
}

void Justpooling::Hide() {
    world().cancel(*this, kHide);
    world().setActive(objectRef(), false);
}

} // namespace dressup
