#pragma once
// Randomcharacter: dresses the character in a random outfit the player may use.
//
// Rules:
// - One random usable head, a random back hair or none, one usable item of a
//   random body category (among those with a usable item), and a usable
//   background; "usable" is an unlock flag reading exactly 1, and every back
//   hair is usable.
// - It dresses through the outfit operations of Allcosclick, as the item
//   buttons do, and writes nothing to the preference store.
// - The numbers come from the world's seedable generator; without one, from a
//   generator of its own with a fixed seed, so that runs repeat.
#include <vector>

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

    Random fallback_{20240521};
};

} // namespace dressup
