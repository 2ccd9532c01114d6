#include "shell/textopen.h"

#include <string_view>

#include "platform/core/components.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "shell/localtext.h"
#include "state/catalogue.h"
#include "state/language.h"
#include "state/stores.h"

namespace dressup {

namespace {

// One list of label widgets and the keys of its elements' texts from `first` on.
struct LabelList {
    std::vector<Ref<Text>> Textopen::*widgets;
    std::string_view field;
    std::size_t first;
    std::vector<std::string_view> keys;
};

// The tabs of the cos panels, in cos panel order.
std::vector<std::string_view> cosTabLabels() {
    std::vector<std::string_view> tabs;
    for (int panel = 1;; ++panel) {
        const CategoryInfo* c = categoryByCosPanel(panel);
        if (!c) return tabs;
        tabs.push_back(c->label);
    }
}

const std::vector<LabelList>& labelTable() {
    static const std::vector<LabelList> table{
        {&Textopen::title1,
         "title1",
         0,
         {"tab.character", categoryInfo(CostumeCategory::Background).label,
          categoryInfo(CostumeCategory::Sticker).label}},
        {&Textopen::title2, "title2", 0, cosTabLabels()},
        // Menu element 0 keeps the scene's own text in every language.
        {&Textopen::menu,
         "menu",
         1,
         {"menu.capture", "menu.free", "menu.random", "menu.close-all"}},
        {&Textopen::backin,
         "backin",
         0,
         {"page.background1", "page.background2", "page.background3"}},
        {&Textopen::stickerin, "stickerin", 0, {"page.sticker1", "page.sticker2", "page.sticker3"}},
        {&Textopen::headin, "headin", 0, {"page.head1", "page.head2", "page.head3", "page.head4"}},
        {&Textopen::dressin,
         "dressin",
         0,
         {"page.dress1", "page.dress2", "page.dress3", "page.dress4"}},
        {&Textopen::pajamain, "pajamain", 0, {"page.pajamas1", "page.pajamas2"}},
        {&Textopen::suitin, "suitin", 0, {"page.suit1", "page.suit2", "page.suit3", "page.suit4"}},
        {&Textopen::magicgirlin,
         "magicgirlin",
         0,
         {"page.magic-girl1", "page.magic-girl2", "page.magic-girl3", "page.magic-girl4"}},
    };
    return table;
}

} // namespace

void Textopen::Transopen() {
    applyLanguage(world());
    // Under a code no language has, the labels keep their texts; one that has
    // none yet (its scene gives it none) shows the first language's.
    const bool known = languageKnown(world());
    for (const LabelList& list : labelTable()) {
        const std::vector<Ref<Text>>& widgets = this->*list.widgets;
        for (std::size_t i = 0; i < list.keys.size(); ++i) {
            const std::size_t element = list.first + i;
            Text* text = element < widgets.size() ? world().get(widgets[element]) : nullptr;
            if (!text) {
                logLine("labels", "Textopen." + std::string(list.field) + " has no text widget " +
                                      std::to_string(element));
                continue;
            }
            if (known || text->text.empty()) text->text = say(world(), list.keys[i]);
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
