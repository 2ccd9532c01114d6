#pragma once
// Freegift: the gift the Free button gives once its video has ended.
//
// Rules:
// - Give unlocks one item picked at random among every locked item of every
//   category, puts it on as an unlock does, and names its category on the
//   message panel; when nothing is locked any more the message says so and
//   nothing changes.
// - Every locked item is as likely as any other.
#include "platform/core/component.h"
#include "platform/core/random.h"

namespace dressup {

class Freegift : public Component {
  public:
    void Give();

  private:
    Random& random();
    Random fallback_{20261225};
};

} // namespace dressup
