// Pointer presses go top-down: interface buttons and blocking images first, in
// reverse drawing order, then world colliders. The object a press began on
// receives the hold and the release, wherever the pointer is by then.
#include <algorithm>

#include "platform/core/components.h"
#include "platform/core/draw_order.h"
#include "platform/core/world.h"

namespace dressup {

// Carries one press from start to end through the World's pressedObject_ and pressedIsButton_:
// press() sets them, hold() reads them, release() clears the object. Between presses the ref is
// empty, so hold() and release() find nothing to do.
class PointerDispatch {
  public:
    static void press(World& w);
    static void hold(World& w);
    static void release(World& w);
};

void PointerDispatch::press(World& w) {
    const Vec2 p = w.pointer_.position;
    const std::vector<ObjectRef> order = drawOrder(w);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const Object* o = w.get(*it);
        if (!o->ui || !w.screenRect(*it).contains(p)) continue;
        // A button that is not interactable falls through to the image test below, so it can still
        // block the press.
        if (auto* b = o->get<Button>(); b && b->isActiveAndEnabled() && b->interactable) {
            b->preview();
            b->pressed = true;
            w.pressedObject_ = *it;
            w.pressedIsButton_ = true;
            return;
        }
        // The press ends here with no object captured, so no hold or release follows it.
        if (auto* img = o->get<Image>(); img && img->isActiveAndEnabled() && img->blocksPointer)
            return;
    }
    const Vec3 wp = w.screenToWorld(p);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Object* o = w.get(*it);
        if (o->ui) continue;
        auto* col = o->get<BoxCollider>();
        WorldBox box;
        if (!col || !col->isActiveAndEnabled() || !colliderBox(w, *col, box) ||
            !box.contains(wp.x, wp.y))
            continue;
        bool handled = false;
        const ObjectRef ref = *it;
        // Iterates over a copy, since a handler may change the object's component list. The call
        // stands left of ||, so later components still get the press after one has handled it.
        for (Component* c : std::vector<Component*>(o->components()))
            if (w.get(ref) && c->isActiveAndEnabled()) handled = c->onPointerDown() || handled;
        // An object that vanished during its own handlers also ends the search.
        if (handled || !w.get(ref)) {
            w.pressedObject_ = ref;
            w.pressedIsButton_ = false;
            return;
        }
    }
}

void PointerDispatch::hold(World& w) {
    Object* o = w.get(w.pressedObject_);
    if (!o || w.pressedIsButton_) return;
    const ObjectRef ref = w.pressedObject_;
    for (Component* c : std::vector<Component*>(o->components()))
        if (w.get(ref) && c->isActiveAndEnabled()) c->onPointerHeld();
}

void PointerDispatch::release(World& w) {
    const ObjectRef ref = w.pressedObject_;
    // Cleared before any handler runs, so the capture is already over when click() or
    // onPointerUp() executes.
    w.pressedObject_ = {};
    Object* o = w.get(ref);
    if (!o) return;
    if (w.pressedIsButton_) {
        auto* b = o->get<Button>();
        if (!b) return;
        b->pressed = false;
        // Letting go outside the button's rect resets its pressed state without a click.
        if (b->isActiveAndEnabled() && b->interactable &&
            w.screenRect(ref).contains(w.pointer_.position))
            b->click();
        return;
    }
    // Tests enabled() alone, unlike press and hold.
    for (Component* c : std::vector<Component*>(o->components()))
        if (w.get(ref) && c->enabled()) c->onPointerUp();
}

void World::dispatchPointer() {
    if (pointer_.pressed) {
        if (!pressedObject_.empty()) PointerDispatch::release(*this);
        PointerDispatch::press(*this);
    }
    // Holding starts on the frame after the press. A tap that goes down and up within one frame
    // runs press, then release, with no hold.
    if (pointer_.down && !pointer_.pressed) PointerDispatch::hold(*this);
    if (pointer_.released) PointerDispatch::release(*this);
}

} // namespace dressup
