#pragma once
// Characterload: dresses the character from the saved outfit.
//
// Rules:
// - Only an outfit marked as saved (Character1 exactly 1) is restored: its head,
//   body item and background, each number read from the store just before it is
//   used; the back hair and stickers are not part of it. The outfit is put on
//   as one change of the worn look (Allcosclick).
// - Body1 names a body picture, body/<Body1>, which the catalogue gives its
//   category and item; Head1 and Back1 are item numbers.
// - A saved number that names no item leaves that part as it is (logged).
#include "platform/core/component.h"

namespace dressup {

class Characterload : public Component {
  public:
    void Characteropen1();
};

} // namespace dressup
