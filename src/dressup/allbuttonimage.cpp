#include "dressup/allbuttonimage.h"

#include <algorithm>
#include <array>
#include <string>

#include "platform/core/components.h"
#include "platform/core/field_codecs.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace dressup {

namespace {
using C = CostumeCategory;
using B = Allbuttonimage;

// The button and picture lists of every category, in catalogue order.
struct Lists {
    C category;
    const char* buttonsField;
    std::vector<ObjectRef> B::*buttons;
    const char* picturesField;
    std::vector<Sprite> B::*pictures;
};

// clang-format off
constexpr std::array<Lists, kCategoryCount> kLists{{
    {C::Head, "Headob", &B::Headob, "Headchange", &B::Headchange},
    {C::Dress, "Dressob", &B::Dressob, "Dresschange", &B::Dresschange},
    {C::Pajamas, "Pajamasob", &B::Pajamasob, "Pajamaschange", &B::Pajamaschange},
    {C::Overalls, "Overallsob", &B::Overallsob, "Overallschange", &B::Overallschange},
    {C::Sweatpants, "Sweatpantsob", &B::Sweatpantsob, "Sweatpantschange", &B::Sweatpantschange},
    {C::Suits, "Suitsob", &B::Suitsob, "Suitschange", &B::Suitschange},
    {C::Chinadress, "Chinadressob", &B::Chinadressob, "Chinadresschange", &B::Chinadresschange},
    {C::Wedding, "Weddingob", &B::Weddingob, "Weddingchange", &B::Weddingchange},
    {C::Apron, "Apronob", &B::Apronob, "Apronchange", &B::Apronchange},
    {C::Magicgirl, "Magicgirlob", &B::Magicgirlob, "magicgrilchange", &B::magicgrilchange},
    {C::School, "Schoolob", &B::Schoolob, "Schoolchange", &B::Schoolchange},
    {C::Cass, "Cassob", &B::Cassob, "Casschange", &B::Casschange},
    {C::Cheerleader, "Cheerleaderob", &B::Cheerleaderob, "Cheerleaderchange", &B::Cheerleaderchange},
    {C::Labcoat, "Labcoatob", &B::Labcoatob, "Labcoatchange", &B::Labcoatchange},
    {C::Mil, "Milob", &B::Milob, "Milchange", &B::Milchange},
    {C::Waitress, "Waitressob", &B::Waitressob, "Waitresschange", &B::Waitresschange},
    {C::Tuxedo, "Tuxedoob", &B::Tuxedoob, "Tuxedochange", &B::Tuxedochange},
    {C::Bloomers, "Bloomersob", &B::Bloomersob, "Bloomerschange", &B::Bloomerschange},
    {C::Miko, "Mikoob", &B::Mikoob, "Mikochange", &B::Mikochange},
    {C::Nurse, "Nurseob", &B::Nurseob, "Nursechange", &B::Nursechange},
    {C::Qita, "Qitaob", &B::Qitaob, "Qitachange", &B::Qitachange},
    {C::Background, "Backgroundob", &B::Backgroundob, "Backgroundchange", &B::Backgroundchange},
    {C::Sticker, "Stickerob", &B::Stickerob, "Stickerchange", &B::Stickerchange},
}};
// clang-format on

constexpr bool inCatalogueOrder() {
    for (std::size_t i = 0; i < kLists.size(); ++i)
        if (kLists[i].category != C(i)) return false;
    return true;
}
static_assert(inCatalogueOrder());
} // namespace

void Allbuttonimage::fill(CostumeCategory c) {
    const Lists& lists = kLists[std::size_t(c)];
    const std::vector<ObjectRef>& buttons = this->*lists.buttons;
    const std::vector<Sprite>& pictures = this->*lists.pictures;
    if (buttons.size() < pictures.size())
        logLine("thumbs", std::string(lists.buttonsField) + " holds " +
                              std::to_string(buttons.size()) + " buttons for " +
                              std::to_string(pictures.size()) + " pictures; the rest skipped");
    const std::size_t n = std::min(buttons.size(), pictures.size());
    for (std::size_t i = 0; i < n; ++i) {
        Image* image = world().componentOn<Image>(buttons[i]);
        if (!image) {
            logLine("thumbs", std::string(lists.buttonsField) + "[" + std::to_string(i) +
                                  "] has no image; skipped");
            continue;
        }
        image->sprite = pictures[i];
    }
}

void registerAllbuttonimage(TypeRegistry& r) {
    auto type = r.add<Allbuttonimage>("Allbuttonimage");
    for (const Lists& l : kLists)
        type.field(l.buttonsField, l.buttons).field(l.picturesField, l.pictures);
    type.op("Backgroundopen", &B::Backgroundopen)
        .op("Stickeropen", &B::Stickeropen)
        .op("Headopen", &B::Headopen)
        .op("Dressopen", &B::Dressopen)
        .op("Pajamasopen", &B::Pajamasopen)
        .op("Overallsopen", &B::Overallsopen)
        .op("Sweatpantsopen", &B::Sweatpantsopen)
        .op("Suitsopen", &B::Suitsopen)
        .op("Chinadressopen", &B::Chinadressopen)
        .op("Weddingopen", &B::Weddingopen)
        .op("Apronopen", &B::Apronopen)
        .op("Magicgirlopen", &B::Magicgirlopen)
        .op("Schoolopen", &B::Schoolopen)
        .op("Cassopen", &B::Cassopen)
        .op("Cheerleaderopen", &B::Cheerleaderopen)
        .op("Labcoatopen", &B::Labcoatopen)
        .op("Milopen", &B::Milopen)
        .op("Waitressopen", &B::Waitressopen)
        .op("Tuxedoopen", &B::Tuxedoopen)
        .op("Bloomersopen", &B::Bloomersopen)
        .op("Mikoopen", &B::Mikoopen)
        .op("Nurseopen", &B::Nurseopen)
        .op("Qitaopen", &B::Qitaopen);
}

} // namespace dressup
