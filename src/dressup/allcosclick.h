#pragma once
// Allcosclick: puts items on the character.
//
// Rules:
// - The character is three sprite layers: head (Head), hairback (Overalls, the
//   back hair) and body (every other costume category). Backgrounds go on the
//   Background image; stickers are placed as copies of the skick template.
// - Item n of a category is element n - 1 of its sprite list (a field ending in
//   "change"); dressing it replaces whatever its layer showed and nothing else.
//   A number outside 1 ... list length is ignored with one log line.
// - Overallsopen hides tumingcheckimage; Overallclose puts the transparent
//   tuming sprite on hairback and leaves tumingcheckimage hidden.
// - Stickeropen writes the sticker number to the Sticker setting before it
//   copies the template, because the copy reads the setting as it is enabled.
// - No operation reads an unlock flag or stores anything: a locked item's button
//   is covered by its lock overlay (a field ending in "checkimage"), which only
//   Lockopen touches.
// - Before the first frame the character wears head 1 and dress 1.
#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/components.h"
#include "platform/core/handle.h"
#include "platform/video/resources.h"
#include "state/catalogue.h"

namespace dressup {

class Allcosclick : public Component {
  public:
    Ref<Image> Background;
    std::vector<Sprite> Backgroundchange;
    std::vector<ObjectRef> Backgroundcheckimage;
    ObjectRef skick;
    std::vector<ObjectRef> Stickercheckimage;
    Ref<SpriteRenderer> head;
    Ref<SpriteRenderer> body;
    Ref<SpriteRenderer> hairback;
    std::vector<Sprite> headchange;
    std::vector<ObjectRef> Headcheckimage;
    std::vector<Sprite> Dresschange;
    std::vector<ObjectRef> Dresscheckimage;
    std::vector<Sprite> Pajamaschange;
    std::vector<ObjectRef> Pajamascheckimage;
    Sprite tuming;
    ObjectRef tumingcheckimage;
    std::vector<Sprite> Overallschange;
    std::vector<ObjectRef> Overallscheckimage;
    std::vector<Sprite> Sweatpantschange;
    std::vector<ObjectRef> Sweatpantscheckimage;
    std::vector<Sprite> Suitschange;
    std::vector<ObjectRef> Suitscheckimage;
    std::vector<Sprite> Chinadresschange;
    std::vector<ObjectRef> Chinadresscheckimage;
    std::vector<Sprite> Weddingchange;
    std::vector<ObjectRef> Weddingcheckimage;
    std::vector<Sprite> Apronchange;
    std::vector<ObjectRef> Aproncheckimage;
    std::vector<Sprite> Magicgirlchange;
    std::vector<ObjectRef> Magicgirlcheckimage;
    std::vector<Sprite> Schoolchange;
    std::vector<ObjectRef> Schoolcheckimage;
    std::vector<Sprite> Casschange;
    std::vector<ObjectRef> Casscheckimage;
    std::vector<Sprite> Cheerleaderchange;
    std::vector<ObjectRef> Cheerleadercheckimage;
    std::vector<Sprite> Labcoatchange;
    std::vector<ObjectRef> Labcoatcheckimage;
    std::vector<Sprite> Milchange;
    std::vector<ObjectRef> Milcheckimage;
    std::vector<Sprite> Waitresschange;
    std::vector<ObjectRef> Waitresscheckimage;
    std::vector<Sprite> Tuxedochange;
    std::vector<ObjectRef> Tuxedocheckimage;
    std::vector<Sprite> Bloomerschange;
    std::vector<ObjectRef> Bloomerscheckimage;
    std::vector<Sprite> Mikochange;
    std::vector<ObjectRef> Mikocheckimage;
    std::vector<Sprite> Nursechange;
    std::vector<ObjectRef> Nursecheckimage;
    std::vector<Sprite> Qitachange;
    std::vector<ObjectRef> Qitacheckimage;

    // Puts item `item` (1-based) of the category on its layer; for Sticker,
    // places sticker number `item`.
    void dress(CostumeCategory c, std::int32_t item);
    // An item button is pressed: its picture starts decoding before the click.
    void onPressPreview(std::string_view operation, std::int32_t item) override;
    // The category's lock overlays / sprites; nullptr where it has none (the
    // sticker pictures belong to the sticker template).
    const std::vector<ObjectRef>* overlays(CostumeCategory c) const;
    const std::vector<Sprite>* sprites(CostumeCategory c) const;

    void Headopen(std::int32_t count) { dress(CostumeCategory::Head, count); }
    void Dressopen(std::int32_t count) { dress(CostumeCategory::Dress, count); }
    void Pajamasopen(std::int32_t count) { dress(CostumeCategory::Pajamas, count); }
    void Overallsopen(std::int32_t count) { dress(CostumeCategory::Overalls, count); }
    void Overallclose();
    void Sweatpantsopen(std::int32_t count) { dress(CostumeCategory::Sweatpants, count); }
    void Suitsopen(std::int32_t count) { dress(CostumeCategory::Suits, count); }
    void Chinadressopen(std::int32_t count) { dress(CostumeCategory::Chinadress, count); }
    void Weddingopen(std::int32_t count) { dress(CostumeCategory::Wedding, count); }
    void Apronopen(std::int32_t count) { dress(CostumeCategory::Apron, count); }
    void Magicgirlopen(std::int32_t count) { dress(CostumeCategory::Magicgirl, count); }
    void Schoolopen(std::int32_t count) { dress(CostumeCategory::School, count); }
    void Cassopen(std::int32_t count) { dress(CostumeCategory::Cass, count); }
    void Cheerleaderopen(std::int32_t count) { dress(CostumeCategory::Cheerleader, count); }
    void Labcoatopen(std::int32_t count) { dress(CostumeCategory::Labcoat, count); }
    void Milopen(std::int32_t count) { dress(CostumeCategory::Mil, count); }
    void Waitressopen(std::int32_t count) { dress(CostumeCategory::Waitress, count); }
    void Tuxedoopen(std::int32_t count) { dress(CostumeCategory::Tuxedo, count); }
    void Bloomersopen(std::int32_t count) { dress(CostumeCategory::Bloomers, count); }
    void Mikoopen(std::int32_t count) { dress(CostumeCategory::Miko, count); }
    void Nurseopen(std::int32_t count) { dress(CostumeCategory::Nurse, count); }
    void Qitaopen(std::int32_t count) { dress(CostumeCategory::Qita, count); }
    void Backgroundopen(std::int32_t count) { dress(CostumeCategory::Background, count); }
    void Stickeropen(std::int32_t count) { dress(CostumeCategory::Sticker, count); }

    void onStart() override;

  private:
    void placeSticker(std::int32_t number);
};

void registerAllcosclick(TypeRegistry& r);

} // namespace dressup
