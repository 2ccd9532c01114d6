#include "dressup/wornmark.h"

#include <algorithm>

#include "dressup/allbuttonimage.h"
#include "dressup/allcosclick.h"
#include "platform/core/components.h"
#include "platform/core/world.h"

namespace dressup {

void Wornmark::onStart() {
    for (const CategoryInfo& c : categories()) {
        if (c.layer == Layer::Sticker) continue;
        const ObjectRef mark = world().createObject(std::string(c.name) + "Worn", {}, false);
        world().get(mark)->ui = true;
        world().addComponent<Image>(mark).sprite = sprite;
        marks_[std::size_t(c.category)] = mark;
    }
}

Sprite Wornmark::shown(const Allcosclick& outfit, Layer layer) const {
    switch (layer) {
    case Layer::Head:
    case Layer::Hairback:
    case Layer::Body: {
        const Ref<SpriteRenderer> r = layer == Layer::Head       ? outfit.head
                                      : layer == Layer::Hairback ? outfit.hairback
                                                                 : outfit.body;
        const SpriteRenderer* renderer = world().get(r);
        return renderer ? renderer->sprite : Sprite();
    }
    case Layer::Background: {
        const Image* image = world().get(outfit.Background);
        return image ? image->sprite : Sprite();
    }
    case Layer::Sticker:
        break;
    }
    return Sprite();
}

void Wornmark::place(const Allcosclick& outfit, const Allbuttonimage& buttons,
                     const CategoryInfo& c) {
    const ObjectRef mark = marks_[std::size_t(c.category)];
    const std::vector<Sprite>& list = outfit.sprites(c.category);
    const Sprite worn = shown(outfit, c.layer);
    const auto it = worn.empty() ? list.end() : std::find(list.begin(), list.end(), worn);
    const std::vector<ObjectRef>& row = buttons.ob[std::size_t(c.category)];
    const std::size_t item = std::size_t(it - list.begin());
    const Object* button =
        it == list.end() || item >= row.size() ? nullptr : world().get(row[item]);
    if (!button) {
        world().setActive(mark, false);
        return;
    }
    world().setParent(mark, row[item]);
    Object& o = *world().get(mark);
    o.localPosition = {0, 0, 0};
    o.size = button->size;
    o.order = button->order; // drawn with its button, after it
    world().setActive(mark, true);
}

void Wornmark::onUpdate() {
    const auto* outfit = world().findComponent<Allcosclick>();
    const auto* buttons = world().findComponent<Allbuttonimage>();
    if (!outfit || !buttons) return;
    const std::array<Sprite, 4> now{shown(*outfit, Layer::Head), shown(*outfit, Layer::Hairback),
                                    shown(*outfit, Layer::Body), shown(*outfit, Layer::Background)};
    if (placed_ && now == layers_) return;
    layers_ = now;
    placed_ = true;
    for (const CategoryInfo& c : categories())
        if (c.layer != Layer::Sticker) place(*outfit, *buttons, c);
}

} // namespace dressup
