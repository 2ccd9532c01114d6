#include "stickers/dragon.h"

#include "platform/core/components.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "state/stores.h"

namespace dressup {

namespace {
constexpr const char* kTrashTag = "trash";
constexpr const char* kDelay = "Delay";
// Long enough for the contact of a drop over the trash can to be reported.
constexpr float kTrashLinger = 0.1f;
constexpr Color kOverTrash{1, 0, 0, 1};
constexpr Color kOffTrash{0, 0, 0, 1};

bool movable() {
    return DataController::Instance().Move() == 1;
}
} // namespace

void Dragon::onEnable() {
    const std::int32_t number = DataController::Instance().Sticker();
    if (number < 1 || std::size_t(number) > changesticker.size()) {
        logLine("sticker", "no sticker picture " + std::to_string(number) + " among " +
                               std::to_string(changesticker.size()));
        return;
    }
    if (auto* renderer = object().get<SpriteRenderer>())
        renderer->sprite = changesticker[std::size_t(number) - 1];
}

bool Dragon::onPointerDown() {
    // Handled either way: the release of this press must still come here.
    if (!movable()) return true;
    destroyon = false;
    // The trash can of an earlier press may still wait for its Delay: it goes
    // now, and its Delay with it, which would otherwise take the new one.
    world().cancel(*this, kDelay);
    world().destroy(tra);
    tra = world().instantiate(Trashtong);
    if (tra.empty()) logLine("sticker", "no trash-can template to show");
    return true;
}

void Dragon::onPointerHeld() {
    if (!movable()) return;
    const Vec3 point = world().screenToWorld(world().pointer().position, "Main Camera");
    world().setWorldPosition(objectRef(), {point.x, point.y, 0});
}

void Dragon::onPointerUp() {
    destroyon = true;
    if (auto* collider = object().get<BoxCollider>()) {
        collider->setEnabled(false);
        collider->setEnabled(true);
    }
    world().cancel(*this, kDelay);
    world().schedule(*this, kDelay, kTrashLinger);
}

void Dragon::Delay() {
    world().destroy(tra);
}

void Dragon::onContactBegin(const std::string& otherTag) {
    if (otherTag != kTrashTag || !destroyon) return;
    world().destroy(tra);
    world().destroy(objectRef());
}

void Dragon::onContactStay(const std::string& otherTag) {
    if (otherTag == kTrashTag) tintTrash(kOverTrash);
}

void Dragon::onContactEnd(const std::string& otherTag) {
    if (otherTag == kTrashTag) tintTrash(kOffTrash);
}

void Dragon::tintTrash(Color color) {
    const ObjectRef back = world().findChild(tra, "backimage");
    if (auto* renderer = world().componentOn<SpriteRenderer>(back)) renderer->color = color;
}

} // namespace dressup
