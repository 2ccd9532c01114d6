#pragma once
// Localtext, Languagemark and Languagename: the screen's other texts in the
// chosen language, the mark on the language button chosen, and the names the
// language buttons show.
//
// Rules:
// - Localtext sits on an object with a Text and names the `key` of its text in
//   the languages' texts files; it writes the text of the Trans setting's
//   language before its first frame and whenever the labels are rewritten. Any
//   other code leaves the text as it is, as it leaves the labels; a text that
//   has none yet (the scene gives it none) is given the first language's.
// - Languagemark shows its object while Trans equals its `code` and hides it
//   otherwise.
// - Languagename writes the name of the language of its `code`, as the
//   languages table has it, on its object's Text before its first frame.
// - Textopen has every Localtext, Languagemark and Languagename rewritten with
//   the labels, shown or not.
#include <string>

#include "platform/core/component.h"

namespace dressup {

class LanguageTexts;

class Localtext : public Component {
  public:
    std::string key;

    void apply() const;
    void onStart() override { apply(); }
};

class Languagemark : public Component {
  public:
    std::string code;

    void apply() const;
};

class Languagename : public Component {
  public:
    std::string code;

    void apply() const;
    void onStart() override { apply(); }
};

// Rewrites every Localtext, Languagemark and Languagename of the world.
void applyLanguage(World& world);

// A loaded scene's check (the tests run it over the game's screens): every
// Localtext names a key of the world's texts, every Languagemark and
// Languagename a language; "" or what is wrong, and where. A world without
// texts has nothing to check against. A key that is not there shows as itself.
std::string checkLanguageTexts(const World& world);

} // namespace dressup
