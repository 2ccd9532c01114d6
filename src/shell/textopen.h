#pragma once
// Textopen and Tansbutton: the labels of the dress-up screen in Korean or
// English.
//
// Rules:
// - The language is the Trans setting alone: "kr" writes every label in Korean,
//   "en" in English (exact, case-sensitive codes); any other code leaves every
//   label with the text it has.
// - Every label of a language is written at once, so the screen never shows a
//   mix of the two; menu element 0 is never written.
// - The cos panel tab labels come from the wardrobe catalogue; the other texts
//   are the game's own table. English labels are in sentence case (a capital
//   first letter only), a page's number after a space; labels are only shown,
//   nothing stored depends on them.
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
