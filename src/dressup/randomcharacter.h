#pragma once
// Randomcharacter: dresses the character in a random outfit the player may use.
//
// Rules:
// - One random usable head, a random back hair or none, one usable item of a
//   random body category (among those with a usable item), and a usable
//   background; "usable" is an unlock flag reading exactly 1, and every back
//   hair is usable.
// - The back hair is of the head's hair colour (res/traits): none is picked
//   of another colour; a head whose colour is not listed takes any.
// - The outfit is put on as one change of the worn look (Allcosclick), and
//   nothing is written to the preference store.
// - The numbers come from the world's seedable generator; without one, from a
//   generator of its own with a fixed seed, so that runs repeat.
#include <optional>
#include <vector>

#include "dressup/item_traits.h"
#include "platform/core/component.h"
#include "platform/core/random.h"
#include "state/catalogue.h"

namespace dressup {

class Allcosclick;

class Randomcharacter : public Component {
  public:
    void Randomopen();

  private:
    Random& random();
    // The items of the category that a button of the screen could dress now.
    std::vector<int> usableItems(const Allcosclick& outfit, CostumeCategory category) const;

    // The back hairs among `hair` whose colour is the head's (every one when
    // the head's hair colour is not listed).
    std::vector<int> matchingHair(int head, const std::vector<int>& hair);

    Random fallback_{20240521};
    std::optional<ItemTraits> headTraits_, hairTraits_;
};

} // namespace dressup
