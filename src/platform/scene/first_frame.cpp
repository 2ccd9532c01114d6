/*
 * Walks the loaded world in draw order and gathers what can be prepared early: world sprites at
 * their scaled pixel size, and labels with their style and widget width.
 */
#include "platform/scene/first_frame.h"

#include "platform/core/components.h"
#include "platform/video/draw_order.h"
#include "platform/core/world.h"

namespace dressup {

FirstFrame firstFrameOf(const World& world) {
    FirstFrame first;
    for (const ObjectRef ref : drawOrder(world)) {
        const Object* o = world.get(ref);
        if (!o || o->isTemplate()) continue;
        // An object with ui counts only for its label. Without ui, a 101 pixel side at scale 0.5
        // is listed as 51, since drawnSide rounds halves up.
        if (!o->ui) {
            const auto* sr = o->get<SpriteRenderer>();
            if (!sr || !sr->enabled() || sr->sprite.empty() || sr->color.a <= 0) continue;
            first.pictures.push_back({sr->sprite, drawnSide(sr->sprite.width(), sr->scale),
                                      drawnSide(sr->sprite.height(), sr->scale)});
            continue;
        }
        const auto* text = o->get<Text>();
        if (!text || !text->enabled() || text->text.empty()) continue;
        const int width = int(world.screenRect(ref).w);
        if (width <= 0) continue;
        first.texts.push_back(
            {text->text, text->fontSize, text->bold, text->color, text->align, width});
    }
    return first;
}

} // namespace dressup
