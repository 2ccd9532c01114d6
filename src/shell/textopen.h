#pragma once
// Textopen and Tansbutton: the labels of the dress-up screen in the chosen
// language.
//
// Rules:
// - The language is the Trans setting alone: a code of the game's languages
//   ("kr" Korean, "en" English: exact, case-sensitive codes) writes every label
//   in that language; any other code leaves every label with the text it has
//   (a label without one, which its scene gives none, gets the first
//   language's).
// - Every label of a language is written at once, so the screen never shows a
//   mix of two; menu element 0 is never written.
// - The cos panel tabs' texts are those the wardrobe catalogue names; the
//   other labels' are named by the game's own table. The texts themselves are
//   the languages' texts files (English labels in sentence case, a page's
//   number after a space); labels are only shown, nothing stored depends on
//   them.
// - The screen's other texts (Localtext) and the mark of the chosen language
//   (Languagemark) are rewritten with the labels.
// - Transgo stores whatever code it is given, then has the scene's Textopen
//   (if there is one) rewrite the labels.
// - Textopen writes the labels before the first frame.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace dressup {

class Text;

class Textopen : public Component {
  public:
    std::vector<Ref<Text>> title1;
    std::vector<Ref<Text>> title2;
    std::vector<Ref<Text>> menu;
    std::vector<Ref<Text>> backin;
    std::vector<Ref<Text>> stickerin;
    std::vector<Ref<Text>> headin;
    std::vector<Ref<Text>> dressin;
    std::vector<Ref<Text>> pajamain;
    std::vector<Ref<Text>> suitin;
    std::vector<Ref<Text>> magicgirlin;

    void Transopen();

    void onStart() override;
};

class Tansbutton : public Component {
  public:
    void Transgo(const std::string& tt);
};

} // namespace dressup
