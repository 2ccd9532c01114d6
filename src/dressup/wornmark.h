#pragma once
// Wornmark: marks the button of the item being worn in each category.
//
// Rules:
// - Each category but the stickers has a mark object <Category>Worn (made
//   before the first frame, showing `sprite`) that lies over the button of the
//   item its layer shows, as a child of that button: it shows while the
//   button's page is shown and hides with it.
// - What is worn is what the layer shows, however it got there (a button,
//   Random, an unlock, a cleared picture): when the layer shows no item of the
//   category, its mark is hidden.
// - The marks take no taps: the button under a mark is pressed as before.
#include <array>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/video/resources.h"
#include "state/catalogue.h"

namespace dressup {

class Allcosclick;
class Allbuttonimage;

class Wornmark : public Component {
  public:
    Sprite sprite;

    void onStart() override;
    void onUpdate() override;

  private:
    Sprite shown(const Allcosclick& outfit, Layer layer) const;
    void place(const Allcosclick& outfit, const Allbuttonimage& buttons, const CategoryInfo& c);

    std::array<ObjectRef, kCategoryCount> marks_{};
    // What the four layers showed when the marks were last placed.
    std::array<Sprite, 4> layers_{};
    bool placed_ = false;
};

} // namespace dressup
