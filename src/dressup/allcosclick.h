#pragma once
// Allcosclick: puts items on the character, and holds what she wears.
//
// Rules:
// - The character is three sprite layers: head (Head), hairback (Overalls, the
//   back hair) and body (every other costume category). Backgrounds go on the
//   Background image; stickers are placed as copies of the skick template.
// - What is worn is one value, the worn look (looks/look.h, its items; the
//   placed stickers are objects of their own). `wear` is the one place it
//   changes: every dressing operation, a cleared picture, the saved outfit, a
//   random outfit and a look put on go through it. Each change is followed in
//   the same step, in this order: the layers whose part changed show it, then
//   every follower (the skin and headwear layers, the worn marks) is told.
//   Nothing reads a layer's sprite back to learn what is worn.
// - Item n of a category is element n - 1 of its sprite list (a field ending in
//   "change"); dressing it replaces whatever its layer showed and nothing else.
//   An empty part shows `tuming` (the background: `white`). A number outside
//   1 ... list length is ignored with one log line.
// - Putting a back hair on hides tumingcheckimage; Overallclose takes the back
//   hair off and leaves tumingcheckimage hidden.
// - Stickeropen writes the sticker number to the Sticker setting before it
//   copies the template, because the copy reads the setting as it is enabled.
// - No operation reads an unlock flag or stores anything: a locked item's button
//   is covered by its lock overlay (a field ending in "checkimage"), which only
//   Lockopen touches.
// - Before the first frame the worn look is what the scene's layers show (a
//   sprite in no list is an empty part), and then the character wears head 1
//   and dress 1.
#include <array>
#include <cstdint>
#include <vector>

#include "looks/look.h"
#include "platform/core/component.h"
#include "platform/core/components.h"
#include "platform/core/handle.h"
#include "platform/video/resources.h"
#include "state/catalogue.h"

namespace dressup {

// A part of the screen that shows something of the worn look. It is told of
// every change, and once when it is added after the worn look was first set.
class LookFollower {
  public:
    virtual void follow(const Look& worn) = 0;

  protected:
    ~LookFollower() = default;
};

class Allcosclick : public Component {
  public:
    template <class T> using PerCategory = std::array<T, kCategoryCount>;

    Ref<Image> Background;
    ObjectRef skick;
    Ref<SpriteRenderer> head;
    Ref<SpriteRenderer> body;
    Ref<SpriteRenderer> hairback;
    Sprite tuming;
    // The plain background of a cleared picture.
    Sprite white;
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

    // The worn look (its stickers left empty).
    const Look& look() const { return worn_; }
    // Puts on the items of `next` (its stickers are not looked at). A part
    // whose number the screen has no picture for is left as it was, with one
    // log line.
    void wear(const Look& next);
    // `follower`, a component that is a LookFollower, is told of every change
    // until it is destroyed.
    void addFollower(Component& follower);

    void onStart() override;

  private:
    void placeSticker(std::int32_t number);
    void readScene();
    bool usable(CostumeCategory c, int item) const;
    const Sprite& spriteOf(CostumeCategory c, int item) const;
    void show(Ref<SpriteRenderer> layer, CostumeCategory c, int item);
    void tellFollowers();

    Look worn_;
    bool read_ = false; // worn_ holds what the scene's layers showed

    std::vector<Ref<Component>> followers_;
};

void registerAllcosclick(TypeRegistry& r);

} // namespace dressup
