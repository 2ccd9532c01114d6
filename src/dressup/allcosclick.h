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
#include <array>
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
    template <class T> using PerCategory = std::array<T, kCategoryCount>;

    Ref<Image> Background;
    ObjectRef skick;
    Ref<SpriteRenderer> head;
    Ref<SpriteRenderer> body;
    Ref<SpriteRenderer> hairback;
    Sprite tuming;
    ObjectRef tumingcheckimage;
    // Each category's sprites (headchange, Dresschange, ...; the stickers'
    // belong to the sticker template) and lock overlays (Headcheckimage, ...),
    // by catalogue order.
    PerCategory<std::vector<Sprite>> change;
    PerCategory<std::vector<ObjectRef>> checkimage;

    // The operation of each category's item buttons: puts item `item`
    // (1-based) on its layer; for Sticker, places sticker number `item`.
    void dress(CostumeCategory c, std::int32_t item);
    // An item button is pressed: its picture starts decoding before the click.
    void onPressPreview(std::string_view operation, std::int32_t item) override;
    const std::vector<ObjectRef>& overlays(CostumeCategory c) const {
        return checkimage[std::size_t(c)];
    }
    const std::vector<Sprite>& sprites(CostumeCategory c) const { return change[std::size_t(c)]; }

    void Overallclose();

    void onStart() override;

  private:
    void placeSticker(std::int32_t number);
};

void registerAllcosclick(TypeRegistry& r);

} // namespace dressup
