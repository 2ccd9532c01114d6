#pragma once
// Allbuttonimage: the pictures on the item buttons of each category.
//
// Rules:
// - Each category has a button list (a field ending in "ob") and a picture list
//   (ending in "change"; the magic girl's is magicgrilchange), both in item
//   order: element n - 1 belongs to item n.
// - Filling a category sets the image of button i to picture i for every picture
//   of the list; the picture list bounds the loop, so buttons beyond it keep
//   their scene image. A missing button or image is skipped with a log line.
// - The screen fills a category each time it opens that category's panel, just
//   before the lock overlays are refreshed; nothing is filled before that.
#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/registry.h"
#include "platform/video/resources.h"
#include "state/catalogue.h"

namespace dressup {

class Allbuttonimage : public Component {
  public:
    std::vector<ObjectRef> Backgroundob;
    std::vector<Sprite> Backgroundchange;
    std::vector<ObjectRef> Stickerob;
    std::vector<Sprite> Stickerchange;
    std::vector<ObjectRef> Headob;
    std::vector<Sprite> Headchange;
    std::vector<ObjectRef> Dressob;
    std::vector<Sprite> Dresschange;
    std::vector<ObjectRef> Pajamasob;
    std::vector<Sprite> Pajamaschange;
    std::vector<ObjectRef> Overallsob;
    std::vector<Sprite> Overallschange;
    std::vector<ObjectRef> Sweatpantsob;
    std::vector<Sprite> Sweatpantschange;
    std::vector<ObjectRef> Suitsob;
    std::vector<Sprite> Suitschange;
    std::vector<ObjectRef> Chinadressob;
    std::vector<Sprite> Chinadresschange;
    std::vector<ObjectRef> Weddingob;
    std::vector<Sprite> Weddingchange;
    std::vector<ObjectRef> Apronob;
    std::vector<Sprite> Apronchange;
    std::vector<ObjectRef> Magicgirlob;
    std::vector<Sprite> magicgrilchange;
    std::vector<ObjectRef> Schoolob;
    std::vector<Sprite> Schoolchange;
    std::vector<ObjectRef> Cassob;
    std::vector<Sprite> Casschange;
    std::vector<ObjectRef> Cheerleaderob;
    std::vector<Sprite> Cheerleaderchange;
    std::vector<ObjectRef> Labcoatob;
    std::vector<Sprite> Labcoatchange;
    std::vector<ObjectRef> Milob;
    std::vector<Sprite> Milchange;
    std::vector<ObjectRef> Waitressob;
    std::vector<Sprite> Waitresschange;
    std::vector<ObjectRef> Tuxedoob;
    std::vector<Sprite> Tuxedochange;
    std::vector<ObjectRef> Bloomersob;
    std::vector<Sprite> Bloomerschange;
    std::vector<ObjectRef> Mikoob;
    std::vector<Sprite> Mikochange;
    std::vector<ObjectRef> Nurseob;
    std::vector<Sprite> Nursechange;
    std::vector<ObjectRef> Qitaob;
    std::vector<Sprite> Qitachange;

    void fill(CostumeCategory c);

    void Backgroundopen() { fill(CostumeCategory::Background); }
    void Stickeropen() { fill(CostumeCategory::Sticker); }
    void Headopen() { fill(CostumeCategory::Head); }
    void Dressopen() { fill(CostumeCategory::Dress); }
    void Pajamasopen() { fill(CostumeCategory::Pajamas); }
    void Overallsopen() { fill(CostumeCategory::Overalls); }
    void Sweatpantsopen() { fill(CostumeCategory::Sweatpants); }
    void Suitsopen() { fill(CostumeCategory::Suits); }
    void Chinadressopen() { fill(CostumeCategory::Chinadress); }
    void Weddingopen() { fill(CostumeCategory::Wedding); }
    void Apronopen() { fill(CostumeCategory::Apron); }
    void Magicgirlopen() { fill(CostumeCategory::Magicgirl); }
    void Schoolopen() { fill(CostumeCategory::School); }
    void Cassopen() { fill(CostumeCategory::Cass); }
    void Cheerleaderopen() { fill(CostumeCategory::Cheerleader); }
    void Labcoatopen() { fill(CostumeCategory::Labcoat); }
    void Milopen() { fill(CostumeCategory::Mil); }
    void Waitressopen() { fill(CostumeCategory::Waitress); }
    void Tuxedoopen() { fill(CostumeCategory::Tuxedo); }
    void Bloomersopen() { fill(CostumeCategory::Bloomers); }
    void Mikoopen() { fill(CostumeCategory::Miko); }
    void Nurseopen() { fill(CostumeCategory::Nurse); }
    void Qitaopen() { fill(CostumeCategory::Qita); }
};

void registerAllbuttonimage(TypeRegistry& r);

} // namespace dressup
