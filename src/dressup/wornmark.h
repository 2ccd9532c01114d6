#pragma once
// Wornmark: marks the button of the item being worn in each category.
//
// Rules:
// - Each category but the stickers has a mark object <Category>Worn (made
//   before the first frame, showing `sprite`) that lies over the button of the
//   item worn, as a child of that button: it shows while the button's page is
//   shown and hides with it.
// - It follows the worn look (Allcosclick), however it changed (a button,
//   Random, an unlock, a cleared picture): when no item of a category is worn,
//   or the item has no button, its mark is hidden.
// - The marks take no taps: the button under a mark is pressed as before.
#include <array>

#include "dressup/allcosclick.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/video/resources.h"
#include "state/catalogue.h"

namespace dressup {

class Allbuttonimage;

class Wornmark : public Component, public LookFollower {
  public:
    Sprite sprite;

    void onStart() override;
    void follow(const Look& worn) override;

  private:
    void place(const Allbuttonimage* buttons, const CategoryInfo& c, int item);

    std::array<ObjectRef, kCategoryCount> marks_{};
};

} // namespace dressup
