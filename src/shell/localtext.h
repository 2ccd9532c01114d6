#pragma once
// Localtext and Languagemark: the screen's other texts in the chosen language,
// and the mark on the language button chosen.
//
// Rules:
// - Localtext sits on an object with a Text and holds its Korean (`kr`) and
//   English (`en`) texts; it writes the one of the Trans setting before its
//   first frame and whenever the labels are rewritten. Any other code
//   leaves the text as it is, as it leaves the labels.
// - Languagemark shows its object while Trans equals its `code` and hides it
//   otherwise.
// - Textopen has every one of them rewritten with the labels, shown or not.
#include <string>

#include "platform/core/component.h"

namespace dressup {

class Localtext : public Component {
  public:
    std::string kr;
    std::string en;

    void apply() const;
    void onStart() override { apply(); }
};

class Languagemark : public Component {
  public:
    std::string code;

    void apply() const;
};

// Rewrites every Localtext and Languagemark of the world.
void applyLanguage(World& world);

} // namespace dressup
