/*
 * Puts its own object and tagetimage at the pressed point, using the camera that onStart looked
 * up.
 */
#include "stickers/justtouch.h"

#include "platform/core/components.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace dressup {

namespace {
constexpr const char* kCameraName = "Main Camera";
} // namespace

void Justtouch::onStart() {
    const ObjectRef found = world().findObject(kCameraName);
    if (world().componentOn<Camera>(found)) {
        camera = found;
        return;
    }
    camera = {};
    logLine("touch", "no \"Main Camera\" with a camera: the touch marker stays where it is");
}

void Justtouch::onUpdate() {
    const PointerState& pointer = world().pointer();
    if (!pointer.pressed) return;
    mouseposition = pointer.position;
    // The camera is checked again at each press, as its object or component may have gone since
    // the start.
    const Object* cameraObject = world().get(camera);
    if (!cameraObject || !cameraObject->get<Camera>()) return;
    const Vec3 point = world().screenToWorld(mouseposition, cameraObject->name());
    // From here mouseposition holds world coordinates instead of screen ones.
    mouseposition = {point.x, point.y};
    const Vec3 onPlane{point.x, point.y, 0};
    world().setWorldPosition(objectRef(), onPlane);
    world().setWorldPosition(tagetimage, onPlane);
    // Switching off and on enables an already visible marker anew, so whatever it starts on
    // enabling starts over.
    world().setActive(tagetimage, false);
    world().setActive(tagetimage, true);
}

} // namespace dressup
