/*
 * Turns an item number into a sprite on a character layer or the background, or into a placed
 * sticker. Each category's open string names an operation bound to dress, which picks the target
 * from the category's layer and hands stickers to placeSticker. onPressPreview finds the category
 * by that same string and must number items as dress does, or it would prefetch the wrong picture.
 * Refusals go through ignore, which only logs.
 */
#include "dressup/allcosclick.h"

#include "platform/video/display.h"

#include <string>

#include "platform/core/field_codecs.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "state/data_controller.h"

namespace dressup {

namespace {
using C = CostumeCategory;

void ignore(C c, std::int32_t item, const std::string& why) {
    logLine("outfit", std::string(categoryInfo(c).open) + "(" + std::to_string(item) + "): " + why +
                          "; ignored");
}
} // namespace

void Allcosclick::dress(CostumeCategory c, std::int32_t item) {
    const Layer layer = categoryInfo(c).layer;
    // Stickers leave before the list lookup: no sprite field is registered for them here, so the
    // range check below would face an empty list.
    if (layer == Layer::Sticker) return placeSticker(item);
    const std::vector<Sprite>& list = sprites(c);
    // With 12 sprites, items 1 to 12 read elements 0 to 11. The first test is needed for 0, which
    // would pass the second and wrap to a huge index.
    if (item < 1 || std::size_t(item) > list.size())
        return ignore(c, item, "no such item among " + std::to_string(list.size()));
    const Sprite& sprite = list[std::size_t(item) - 1];
    if (layer == Layer::Background) {
        Image* image = world().get(Background);
        if (!image) return ignore(c, item, "no Background image");
        image->sprite = sprite;
        return;
    }
    // Any layer not named here lands on body, so a new Layer value needs its own case.
    const Ref<SpriteRenderer> layerRef = layer == Layer::Head       ? head
                                         : layer == Layer::Hairback ? hairback
                                                                    : body;
    SpriteRenderer* renderer = world().get(layerRef);
    if (!renderer) return ignore(c, item, "its layer is missing");
    renderer->sprite = sprite;
    // Reached only once the sprite is set, so a refused item leaves tumingcheckimage as it was.
    if (layer == Layer::Hairback) world().setActive(tumingcheckimage, false);
}

void Allcosclick::onPressPreview(std::string_view operation, std::int32_t item) {
    Display* display = world().display();
    if (!display) return;
    for (const CategoryInfo& c : categories()) {
        if (c.open != operation || c.layer == Layer::Sticker) continue;
        const std::vector<Sprite>& list = sprites(c.category);
        // Returns without logging; dress logs the same number if the click follows.
        if (item < 1 || std::size_t(item) > list.size()) return;
        const Sprite& sprite = list[std::size_t(item) - 1];
        if (c.layer == Layer::Background) {
            if (world().get(Background)) {
                const Rect r = world().screenRect(world().get(Background)->objectRef());
                // Backgrounds are prefetched at their size on screen, other sprites at their own.
                // Adding 0.5 rounds to the nearest pixel: 99.6 becomes 100.
                display->prefetch(sprite, int(r.w + 0.5f), int(r.h + 0.5f));
            }
        } else {
            display->prefetch(sprite, sprite.width(), sprite.height());
        }
        return;
    }
}

void Allcosclick::Overallclose() {
    SpriteRenderer* layer = world().get(hairback);
    if (!layer) return logLine("outfit", "Overallclose: no hairback layer; ignored");
    layer->sprite = tuming;
}

void Allcosclick::placeSticker(std::int32_t number) {
    const int count = categoryInfo(C::Sticker).items;
    if (number < 1 || number > count)
        return ignore(C::Sticker, number, "no such sticker among " + std::to_string(count));
    // Checked before the setting is written, so a missing template leaves the previous sticker
    // number in place.
    if (!world().exists(skick)) return ignore(C::Sticker, number, "no sticker template");
    DataController::Instance().setSticker(number);
    world().instantiate(skick);
}

void Allcosclick::onStart() {
    dress(C::Head, 1);
    dress(C::Dress, 1);
}

void registerAllcosclick(TypeRegistry& r) {
    using A = Allcosclick;
    auto type = r.add<Allcosclick>("Allcosclick");
    type.field("Background", &A::Background)
        .field("skick", &A::skick)
        .field("head", &A::head)
        .field("body", &A::body)
        .field("hairback", &A::hairback)
        .field("tuming", &A::tuming)
        .field("tumingcheckimage", &A::tumingcheckimage)
        .op("Overallclose", &A::Overallclose);
    for (const CategoryInfo& info : categories()) {
        const C c = info.category;
        const std::size_t i = std::size_t(c);
        if (info.layer != Layer::Sticker)
            type.field(
                info.spritesField(), [i](A & a) -> auto& { return a.change[i]; });
        type.field(
            info.overlaysField(), [i](A & a) -> auto& { return a.checkimage[i]; });
        type.op(std::string(info.open), [c](A& a, std::int32_t count) { a.dress(c, count); });
    }
}

} // namespace dressup
