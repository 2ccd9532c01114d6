/*
 * Moves one mark per category onto the button of the item worn. onStart builds the marks before
 * joining the outfit's followers, because follow passes each category to place, which expects its
 * mark to exist.
 */
#include "dressup/wornmark.h"

#include "dressup/allbuttonimage.h"
#include "platform/core/components.h"
#include "platform/core/log.h"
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
    if (Allcosclick* outfit = world().findComponent<Allcosclick>())
        outfit->addFollower(*this);
    else
        logLine("worn", "no outfit to follow");
}

void Wornmark::place(const Allbuttonimage* buttons, const CategoryInfo& c, int item) {
    const ObjectRef mark = marks_[std::size_t(c.category)];
    const std::vector<ObjectRef>* row = buttons ? &buttons->ob[std::size_t(c.category)] : nullptr;
    // Item numbers count from 1 and the row from 0: in a row of 20, item 20 takes index 19, while
    // 0 and 21 find no button and hide the mark.
    const Object* button = !row || item < 1 || std::size_t(item) > row->size()
                               ? nullptr
                               : world().get((*row)[std::size_t(item) - 1]);
    if (!button) {
        world().setActive(mark, false);
        return;
    }
    world().setParent(mark, button->ref());
    Object& o = *world().get(mark);
    o.localPosition = {0, 0, 0};
    o.size = button->size;
    o.order = button->order; // drawn with its button, after it
    // Activated last, once its parent, size and order are set.
    world().setActive(mark, true);
}

void Wornmark::follow(const Look& worn) {
    // Looked up on each call; without the component, place gets null and hides every mark.
    const auto* buttons = world().findComponent<Allbuttonimage>();
    for (const CategoryInfo& c : categories())
        if (c.layer != Layer::Sticker) place(buttons, c, itemIn(worn, c.category));
}

} // namespace dressup
