#pragma once
// Justtouch: the touch marker, which jumps to every new press.
//
// Rules:
// - Before the first frame the component finds the object "Main Camera" and
//   keeps it in camera when it carries a Camera; otherwise camera stays empty.
// - Every frame in which the pointer went down, wherever it landed (buttons and
//   stickers too), the press point is kept in mouseposition: its screen pixels
//   first, then its world x and y. Holding or dragging is no new press.
// - With a camera, the component's own object and the marker (tagetimage) go to
//   the world point at z = 0, and the marker is hidden and shown again in the
//   same frame so that everything it does on showing starts anew. Without one,
//   only the screen point is kept.
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace dressup {

class Justtouch : public Component {
  public:
    ObjectRef tagetimage;
    Vec2 mouseposition;
    ObjectRef camera;

    void onStart() override;
    void onUpdate() override;
};

} // namespace dressup
