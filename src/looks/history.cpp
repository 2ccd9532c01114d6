#include "looks/history.h"

#include "looks/look_keeper.h"
#include "platform/core/components.h"
#include "platform/core/field_codecs.h"
#include "platform/core/world.h"

namespace dressup {

namespace {
// Faded enough to read as off, still legible. The scene shows the buttons
// off at first, as a run starts with nothing to undo, so the first frame is
// drawn as the scene gives it.
constexpr float kDisabledAlpha = 0.35f;
constexpr Color kLabelOn{0.36f, 0.17f, 0.32f, 1};
constexpr Color kLabelOff{0.78f, 0.7f, 0.76f, 1};

void show(World& w, const std::vector<ObjectRef>& buttons, bool enabled) {
    for (ObjectRef b : buttons) {
        const Object* o = w.get(b);
        if (!o) continue;
        if (auto* button = o->get<Button>()) button->interactable = enabled;
        if (auto* image = o->get<Image>()) image->color.a = enabled ? 1 : kDisabledAlpha;
        for (ObjectRef child : o->children())
            if (auto* label = w.componentOn<Text>(child))
                label->color = enabled ? kLabelOn : kLabelOff;
    }
}
} // namespace

void History::Undo() {
    if (LookKeeper* keeper = world().looks()) keeper->undo(world());
}

void History::Redo() {
    if (LookKeeper* keeper = world().looks()) keeper->redo(world());
}

void History::onUpdate() {
    const LookKeeper* keeper = world().looks();
    show(world(), undobuttons, keeper && keeper->canUndo());
    show(world(), redobuttons, keeper && keeper->canRedo());
}

void registerHistory(TypeRegistry& r) {
    r.add<History>("History")
        .field("undobuttons", &History::undobuttons)
        .field("redobuttons", &History::redobuttons)
        .op("Undo", &History::Undo)
        .op("Redo", &History::Redo);
}

} // namespace dressup
