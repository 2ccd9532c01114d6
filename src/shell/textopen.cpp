/*
 * Writes the chosen language into the label widgets from one fixed table, whose rows pair a widget
 * list of Textopen with its texts. Transopen reads the Trans setting, refreshes the Localtext and
 * Languagemark components, then walks the table. Transgo has to store the new code before calling
 * it, because Transopen takes the language from the setting alone.
 */
#include "shell/textopen.h"

#include <string_view>

#include "platform/core/components.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "shell/localtext.h"
#include "state/catalogue.h"
#include "state/stores.h"

namespace dressup {

namespace {

// Holds views, not copies: they point at literals or at the catalogue's constant table, which both
// outlast the label table.
struct Label {
    std::string_view korean;
    std::string_view english;
};

// One list of label widgets and the texts of its elements from `first` on.
struct LabelList {
    // A pointer to member, not to a vector, so one static table serves whichever Textopen runs
    // Transopen.
    std::vector<Ref<Text>> Textopen::*widgets;
    std::string_view field;
    // Widget index of texts[0]: with 1 for menu, texts[2] ("Random") goes to widget 3.
    std::size_t first;
    // Its length decides how many widgets are written; further widgets in the list stay untouched.
    std::vector<Label> texts;
};

Label tabLabel(const CategoryInfo& c) {
    return {c.koreanLabel, c.englishLabel};
}

// The tabs of the cos panels, in cos panel order.
std::vector<Label> cosTabLabels() {
    std::vector<Label> tabs;
    // Stops at the first unknown number, so cos panels must be numbered from 1 without a gap: were
    // 5 missing, only four tabs would get labels. Panel 1 becomes title2 element 0.
    for (int panel = 1;; ++panel) {
        const CategoryInfo* c = categoryByCosPanel(panel);
        if (!c) return tabs;
        tabs.push_back(tabLabel(*c));
    }
}

const std::vector<LabelList>& labelTable() {
    static const std::vector<LabelList> table{
        {&Textopen::title1,
         "title1",
         0,
         {{"캐릭터", "Character"},
          tabLabel(categoryInfo(CostumeCategory::Background)),
          tabLabel(categoryInfo(CostumeCategory::Sticker))}},
        {&Textopen::title2, "title2", 0, cosTabLabels()},
        // Menu element 0 keeps the scene's own text in both languages.
        {&Textopen::menu,
         "menu",
         1,
         {{"캡쳐", "Capture"}, {"무료", "Free"}, {"랜덤", "Random"}, {"메뉴숨김", "Close all"}}},
        {&Textopen::backin,
         "backin",
         0,
         {{"배경1", "Background 1"}, {"배경2", "Background 2"}, {"배경3", "Background 3"}}},
        {&Textopen::stickerin,
         "stickerin",
         0,
         {{"스티커1", "Sticker 1"}, {"스티커2", "Sticker 2"}, {"스티커3", "Sticker 3"}}},
        {&Textopen::headin,
         "headin",
         0,
         {{"얼굴1", "Head 1"}, {"얼굴2", "Head 2"}, {"얼굴3", "Head 3"}, {"얼굴4", "Head 4"}}},
        {&Textopen::dressin,
         "dressin",
         0,
         {{"원피스1", "Dress 1"},
          {"원피스2", "Dress 2"},
          {"원피스3", "Dress 3"},
          {"원피스4", "Dress 4"}}},
        {&Textopen::pajamain, "pajamain", 0, {{"잠옷1", "Pajamas 1"}, {"잠옷2", "Pajamas 2"}}},
        {&Textopen::suitin,
         "suitin",
         0,
         {{"수트1", "Suit 1"}, {"수트2", "Suit 2"}, {"수트3", "Suit 3"}, {"수트4", "Suit 4"}}},
        // The fourth Korean page label has no digit.
        {&Textopen::magicgirlin,
         "magicgirlin",
         0,
         {{"마법소녀1", "Magic girl 1"},
          {"마법소녀2", "Magic girl 2"},
          {"마법소녀3", "Magic girl 3"},
          {"마법소녀", "Magic girl 4"}}},
    };
    return table;
}

} // namespace

void Textopen::Transopen() {
    const std::string code = DataController::Instance().Trans();
    // Comes before the code test because the language marks must follow any code, not just "kr"
    // and "en".
    applyLanguage(world());
    if (code != "kr" && code != "en") return;
    const bool english = code == "en";
    for (const LabelList& list : labelTable()) {
        const std::vector<Ref<Text>>& widgets = this->*list.widgets;
        for (std::size_t i = 0; i < list.texts.size(); ++i) {
            const std::size_t element = list.first + i;
            // A list that is too short is handled like a reference that finds no widget: logged,
            // and the remaining labels are still written.
            Text* text = element < widgets.size() ? world().get(widgets[element]) : nullptr;
            if (!text) {
                logLine("labels", "Textopen." + std::string(list.field) + " has no text widget " +
                                      std::to_string(element));
                continue;
            }
            text->text = english ? list.texts[i].english : list.texts[i].korean;
        }
    }
}

void Textopen::onStart() {
    Transopen();
}

void Tansbutton::Transgo(const std::string& tt) {
    DataController::Instance().setTrans(tt);
    // Without a Textopen the Localtext and Languagemark objects are not rewritten here either,
    // since applyLanguage is reached through Transopen.
    if (Textopen* labels = world().findComponent<Textopen>()) labels->Transopen();
}

} // namespace dressup
