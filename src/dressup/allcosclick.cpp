#include "dressup/allcosclick.h"

#include "platform/video/display.h"

#include <array>
#include <string>

#include "platform/core/field_codecs.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "state/data_controller.h"

namespace dressup {

namespace {
using C = CostumeCategory;
using Sprites = std::vector<Sprite> Allcosclick::*;
using Overlays = std::vector<ObjectRef> Allcosclick::*;

// The sprite and overlay lists of every category, in catalogue order.
struct Lists {
    C category;
    const char* spritesField;
    Sprites sprites;
    const char* overlaysField;
    Overlays overlays;
};

using A = Allcosclick;
// clang-format off
constexpr std::array<Lists, kCategoryCount> kLists{{
    {C::Head,        "headchange",        &A::headchange,        "Headcheckimage",        &A::Headcheckimage},
    {C::Dress,       "Dresschange",       &A::Dresschange,       "Dresscheckimage",       &A::Dresscheckimage},
    {C::Pajamas,     "Pajamaschange",     &A::Pajamaschange,     "Pajamascheckimage",     &A::Pajamascheckimage},
    {C::Overalls,    "Overallschange",    &A::Overallschange,    "Overallscheckimage",    &A::Overallscheckimage},
    {C::Sweatpants,  "Sweatpantschange",  &A::Sweatpantschange,  "Sweatpantscheckimage",  &A::Sweatpantscheckimage},
    {C::Suits,       "Suitschange",       &A::Suitschange,       "Suitscheckimage",       &A::Suitscheckimage},
    {C::Chinadress,  "Chinadresschange",  &A::Chinadresschange,  "Chinadresscheckimage",  &A::Chinadresscheckimage},
    {C::Wedding,     "Weddingchange",     &A::Weddingchange,     "Weddingcheckimage",     &A::Weddingcheckimage},
    {C::Apron,       "Apronchange",       &A::Apronchange,       "Aproncheckimage",       &A::Aproncheckimage},
    {C::Magicgirl,   "Magicgirlchange",   &A::Magicgirlchange,   "Magicgirlcheckimage",   &A::Magicgirlcheckimage},
    {C::School,      "Schoolchange",      &A::Schoolchange,      "Schoolcheckimage",      &A::Schoolcheckimage},
    {C::Cass,        "Casschange",        &A::Casschange,        "Casscheckimage",        &A::Casscheckimage},
    {C::Cheerleader, "Cheerleaderchange", &A::Cheerleaderchange, "Cheerleadercheckimage", &A::Cheerleadercheckimage},
    {C::Labcoat,     "Labcoatchange",     &A::Labcoatchange,     "Labcoatcheckimage",     &A::Labcoatcheckimage},
    {C::Mil,         "Milchange",         &A::Milchange,         "Milcheckimage",         &A::Milcheckimage},
    {C::Waitress,    "Waitresschange",    &A::Waitresschange,    "Waitresscheckimage",    &A::Waitresscheckimage},
    {C::Tuxedo,      "Tuxedochange",      &A::Tuxedochange,      "Tuxedocheckimage",      &A::Tuxedocheckimage},
    {C::Bloomers,    "Bloomerschange",    &A::Bloomerschange,    "Bloomerscheckimage",    &A::Bloomerscheckimage},
    {C::Miko,        "Mikochange",        &A::Mikochange,        "Mikocheckimage",        &A::Mikocheckimage},
    {C::Nurse,       "Nursechange",       &A::Nursechange,       "Nursecheckimage",       &A::Nursecheckimage},
    {C::Qita,        "Qitachange",        &A::Qitachange,        "Qitacheckimage",        &A::Qitacheckimage},
    {C::Background,  "Backgroundchange",  &A::Backgroundchange,  "Backgroundcheckimage",  &A::Backgroundcheckimage},
    {C::Sticker,     nullptr,             nullptr,               "Stickercheckimage",     &A::Stickercheckimage},
}};
// clang-format on

constexpr bool inCatalogueOrder() {
    for (std::size_t i = 0; i < kLists.size(); ++i)
        if (kLists[i].category != C(i)) return false;
    return true;
}
static_assert(inCatalogueOrder());

const Lists& listsOf(C c) {
    return kLists[std::size_t(c)];
}

void ignore(C c, std::int32_t item, const std::string& why) {
    logLine("outfit", std::string(categoryInfo(c).dressRoutine) + "(" + std::to_string(item) +
                          "): " + why + "; ignored");
}
} // namespace

const std::vector<ObjectRef>* Allcosclick::overlays(CostumeCategory c) const {
    return &(this->*listsOf(c).overlays);
}

const std::vector<Sprite>* Allcosclick::sprites(CostumeCategory c) const {
    const Sprites list = listsOf(c).sprites;
    return list ? &(this->*list) : nullptr;
}

void Allcosclick::dress(CostumeCategory c, std::int32_t item) {
    if (c == C::Sticker) return placeSticker(item);
    const std::vector<Sprite>& list = *sprites(c);
    if (item < 1 || std::size_t(item) > list.size())
        return ignore(c, item, "no such item among " + std::to_string(list.size()));
    const Sprite& sprite = list[std::size_t(item) - 1];
    if (c == C::Background) {
        Image* image = world().get(Background);
        if (!image) return ignore(c, item, "no Background image");
        image->sprite = sprite;
        return;
    }
    const Ref<SpriteRenderer> layerRef = c == C::Head ? head : c == C::Overalls ? hairback : body;
    SpriteRenderer* layer = world().get(layerRef);
    if (!layer) return ignore(c, item, "its layer is missing");
    layer->sprite = sprite;
    if (c == C::Overalls) world().setActive(tumingcheckimage, false);
}

void Allcosclick::onPressPreview(std::string_view operation, std::int32_t item) {
    Display* display = world().display();
    if (!display) return;
    for (const CategoryInfo& c : categories()) {
        if (c.dressRoutine != operation || c.category == C::Sticker) continue;
        const std::vector<Sprite>& list = *sprites(c.category);
        if (item < 1 || std::size_t(item) > list.size()) return;
        const Sprite& sprite = list[std::size_t(item) - 1];
        if (c.category == C::Background) {
            if (world().get(Background)) {
                const Rect r = world().screenRect(world().get(Background)->objectRef());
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
    if (!world().exists(skick)) return ignore(C::Sticker, number, "no sticker template");
    DataController::Instance().setSticker(number);
    world().instantiate(skick);
}

void Allcosclick::onStart() {
    Headopen(1);
    Dressopen(1);
}

void registerAllcosclick(TypeRegistry& r) {
    auto type = r.add<Allcosclick>("Allcosclick");
    type.field("Background", &A::Background)
        .field("skick", &A::skick)
        .field("head", &A::head)
        .field("body", &A::body)
        .field("hairback", &A::hairback)
        .field("tuming", &A::tuming)
        .field("tumingcheckimage", &A::tumingcheckimage);
    for (const Lists& l : kLists) {
        if (l.sprites) type.field(l.spritesField, l.sprites);
        type.field(l.overlaysField, l.overlays);
    }
    type.op("Headopen", &A::Headopen)
        .op("Dressopen", &A::Dressopen)
        .op("Pajamasopen", &A::Pajamasopen)
        .op("Overallsopen", &A::Overallsopen)
        .op("Overallclose", &A::Overallclose)
        .op("Sweatpantsopen", &A::Sweatpantsopen)
        .op("Suitsopen", &A::Suitsopen)
        .op("Chinadressopen", &A::Chinadressopen)
        .op("Weddingopen", &A::Weddingopen)
        .op("Apronopen", &A::Apronopen)
        .op("Magicgirlopen", &A::Magicgirlopen)
        .op("Schoolopen", &A::Schoolopen)
        .op("Cassopen", &A::Cassopen)
        .op("Cheerleaderopen", &A::Cheerleaderopen)
        .op("Labcoatopen", &A::Labcoatopen)
        .op("Milopen", &A::Milopen)
        .op("Waitressopen", &A::Waitressopen)
        .op("Tuxedoopen", &A::Tuxedoopen)
        .op("Bloomersopen", &A::Bloomersopen)
        .op("Mikoopen", &A::Mikoopen)
        .op("Nurseopen", &A::Nurseopen)
        .op("Qitaopen", &A::Qitaopen)
        .op("Backgroundopen", &A::Backgroundopen)
        .op("Stickeropen", &A::Stickeropen);
}

} // namespace dressup
