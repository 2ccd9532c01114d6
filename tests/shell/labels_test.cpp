// The labels of the screen in Korean and English, switched by the language
// buttons and remembered across starts.
#include <nlohmann/json.hpp>

#include "shell_fixture.h"
#include "state/catalogue.h"

namespace dressup::testing {
namespace {

// Every label the game writes, by list and element.
struct Label {
    // The name of the Textopen list, which is also the first part of the widget's name.
    const char* list;
    // The place in that list, counted from 0.
    int element;
    const char* korean;
    const char* english;
};
// Menu element 0 has no row, because the game leaves its text alone; expectColumn checks it apart
// from the table. A line break inside a label is part of the text and is compared too.
const Label kLabels[] = {
    {"title1", 0, "캐릭터", "Character"},
    {"title1", 1, "배경", "Background"},
    {"title1", 2, "스티커", "Sticker"},
    {"title2", 0, "얼굴", "Face"},
    {"title2", 1, "드레스", "Dress"},
    {"title2", 2, "잠옷", "Pajamas"},
    {"title2", 3, "뒷머리", "Back hair"},
    {"title2", 4, "운동복", "Sweatsuit"},
    {"title2", 5, "일체형\n슈트", "All in one suit"},
    {"title2", 6, "차이나 드레스", "China dress"},
    {"title2", 7, "웨딩\n드레스", "Wedding dress"},
    {"title2", 8, "앞치마", "Apron"},
    {"title2", 9, "마법\n소녀", "Magic girl"},
    {"title2", 10, "교복", "School uniform"},
    {"title2", 11, "수녀복", "Nun's dress"},
    {"title2", 12, "치어\n리더", "Cheerleader"},
    {"title2", 13, "연구복", "Lab coat"},
    {"title2", 14, "제복", "Uniform"},
    {"title2", 15, "종업원", "Waitress"},
    {"title2", 16, "정장", "Suit"},
    {"title2", 17, "블루머", "Bloomer"},
    {"title2", 18, "무녀", "Miko"},
    {"title2", 19, "간호사", "Nurse"},
    {"title2", 20, "기타", "Others"},
    {"menu", 1, "캡쳐", "Capture"},
    {"menu", 2, "무료", "Free"},
    {"menu", 3, "랜덤", "Random"},
    {"menu", 4, "메뉴숨김", "Close all"},
    {"backin", 0, "배경1", "Background 1"},
    {"backin", 1, "배경2", "Background 2"},
    {"backin", 2, "배경3", "Background 3"},
    {"stickerin", 0, "스티커1", "Sticker 1"},
    {"stickerin", 1, "스티커2", "Sticker 2"},
    {"stickerin", 2, "스티커3", "Sticker 3"},
    {"headin", 0, "얼굴1", "Head 1"},
    {"headin", 1, "얼굴2", "Head 2"},
    {"headin", 2, "얼굴3", "Head 3"},
    {"headin", 3, "얼굴4", "Head 4"},
    {"dressin", 0, "원피스1", "Dress 1"},
    {"dressin", 1, "원피스2", "Dress 2"},
    {"dressin", 2, "원피스3", "Dress 3"},
    {"dressin", 3, "원피스4", "Dress 4"},
    {"pajamain", 0, "잠옷1", "Pajamas 1"},
    {"pajamain", 1, "잠옷2", "Pajamas 2"},
    {"suitin", 0, "수트1", "Suit 1"},
    {"suitin", 1, "수트2", "Suit 2"},
    {"suitin", 2, "수트3", "Suit 3"},
    {"suitin", 3, "수트4", "Suit 4"},
    {"magicgirlin", 0, "마법소녀1", "Magic girl 1"},
    {"magicgirlin", 1, "마법소녀2", "Magic girl 2"},
    {"magicgirlin", 2, "마법소녀3", "Magic girl 3"},
    {"magicgirlin", 3, "마법소녀", "Magic girl 4"},
};

// One tab label for every category of a cos panel.
int cosTabs() {
    // Counted from the catalogue, so that the scene gets a widget for each tab. A bool adds 1 for
    // a category that is not on the back panel.
    int tabs = 0;
    for (const CategoryInfo& c : categories())
        tabs += !c.onBackPanel;
    return tabs;
}

// How many widgets the scene makes for each list. The menu has five although the table above names
// four of them, since element 0 is there as well.
const std::pair<const char*, int> kLists[] = {
    {"title1", 3}, {"title2", cosTabs()}, {"menu", 5},     {"backin", 3}, {"stickerin", 3},
    {"headin", 4}, {"dressin", 4},        {"pajamain", 2}, {"suitin", 4}, {"magicgirlin", 4}};

// The number follows the list name directly: title2 with element 10 is title210.
std::string widget(const std::string& list, int element) {
    return list + std::to_string(element);
}
// The text differs from both languages' labels, so a widget the game never wrote to can be told
// from one it did.
std::string sceneText(const std::string& list, int element) {
    return "scene " + widget(list, element);
}

// A screen of label widgets, each with a text of the scene's own, listed in a
// Textopen (unless left out), and the language buttons' Tansbutton. The lists
// may be cut short.
std::string labelScene(bool withTextopen = true, int menuLength = 5) {
    nlohmann::json widgets = nlohmann::json::array();
    nlohmann::json textopen = {{"type", "Textopen"}};
    for (const auto& [list, count] : kLists) {
        nlohmann::json names = nlohmann::json::array();
        for (int i = 0; i < count; ++i) {
            widgets.push_back({{"name", widget(list, i)},
                               {"rect", {0, 0, 10, 10}},
                               {"components", {{{"type", "Text"}, {"text", sceneText(list, i)}}}}});
            // A shortened menu loses only its entries in the list; the widgets themselves are
            // still made. With a length of 2 menu0 and menu1 are listed, while menu2 stands on the
            // screen unlisted.
            if (std::string(list) != "menu" || i < menuLength) names.push_back(widget(list, i));
        }
        textopen[list] = names;
    }
    nlohmann::json manager = {{"type", "Tansbutton"}};
    nlohmann::json components =
        withTextopen ? nlohmann::json{textopen, manager} : nlohmann::json{manager};
    // The JSON library reads braces as an object when every element is a pair starting with a
    // string, and as an array otherwise. The depth of the braces therefore decides what comes out,
    // and one pair too few turns a list of objects into a single object.
    return nlohmann::json{
        {"objects",
         {{{"name", "GameManager"}, {"components", components}},
          {{"name", "Canvas"}, {"rect", {0, 0, 720, 1280}}, {"children", widgets}}}}}
        .dump();
}

// Scene stands for labels left as the scene file wrote them, with neither language applied.
enum class Column { Korean, English, Scene };

// SetUp starts the full scene; a test that needs another one calls start() again. restart() keeps
// what was stored, which is how a remembered language is tested.
class LabelsTest : public ShellTest {
  protected:
    void SetUp() override { start(labelScene()); }

    // Every widget shows the text of one column; menu element 0 always the scene's.
    void expectColumn(Column column, const std::string& context = "") {
        // All labels are checked each time, so a switch that reached only some of the lists is
        // noticed.
        for (const Label& l : kLabels) {
            const std::string expected = column == Column::Korean    ? l.korean
                                         : column == Column::English ? l.english
                                                                     : sceneText(l.list, l.element);
            EXPECT_EQ(text(widget(l.list, l.element)), expected)
                << l.list << "[" << l.element << "] " << context;
        }
        EXPECT_EQ(text("menu0"), sceneText("menu", 0)) << context;
    }
};

TEST_F(LabelsTest, AFreshGameShowsKoreanAndStoresNothing) {
    expectColumn(Column::Korean);
    EXPECT_FALSE(prefs().hasKey("Trans"));
}

TEST_F(LabelsTest, EnglishAtOnceAndAfterARestartThenKoreanAgain) {
    call("Tansbutton", "Transgo", "en");
    EXPECT_EQ(prefs().getString("Trans", ""), "en");
    expectColumn(Column::English, "after the button");

    // The scene brings its own texts again, so English can only come from the stored code.
    restart(labelScene());
    expectColumn(Column::English, "after a restart");

    call("Tansbutton", "Transgo", "kr");
    expectColumn(Column::Korean, "after the Korean button");
}

TEST_F(LabelsTest, AnUnknownCodeIsStoredAndChangesNoLabel) {
    for (const char* code : {"EN", "Kr", "", "jp"}) {
        // This has to begin with nothing stored: a code left over from the turn before would keep
        // the scene's texts instead of giving Korean.
        start(labelScene());
        call("Tansbutton", "Transgo", code);
        // The default is none of the codes tried, so a missing key cannot pass for a stored one.
        EXPECT_EQ(prefs().getString("Trans", "<none>"), code);
        expectColumn(Column::Korean, std::string("code \"") + code + "\"");

        restart(labelScene());
        // With a stored code that is neither language no labels are written at the start, so the
        // scene's own texts remain. Codes are compared by case: EN is not en.
        expectColumn(Column::Scene, std::string("restart with \"") + code + "\"");
    }
}

TEST_F(LabelsTest, SwitchingManyTimesNeverMixesTheLanguages) {
    Column shown = Column::Korean;
    // The row has repeats, changes both ways and unknown codes in either language. After en, EN
    // leaves English standing; after kr, x leaves Korean.
    for (const char* code : {"en", "kr", "en", "en", "EN", "kr", "x", "en", "kr", "kr", "en"}) {
        call("Tansbutton", "Transgo", code);
        if (std::string(code) == "kr") shown = Column::Korean;
        if (std::string(code) == "en") shown = Column::English;
        expectColumn(shown, std::string("after \"") + code + "\"");
    }
}

TEST_F(LabelsTest, WithoutTextopenTheCodeIsStillStored) {
    // Replaces the scene from SetUp by one that has only the Tansbutton, so there is nothing to
    // write the labels.
    start(labelScene(false));
    call("Tansbutton", "Transgo", "en");
    EXPECT_EQ(prefs().getString("Trans", ""), "en");
    expectColumn(Column::Scene);
}

TEST_F(LabelsTest, AListCutShortGetsWhatItHoldsAndTheRestStillChanges) {
    start(labelScene(true, 2));
    call("Tansbutton", "Transgo", "en");
    // Menu1 is the last entry of the shortened list and is still written. Menu2 is not listed and
    // keeps its scene text, and the short list must not stop the lists that come after it, of
    // which magicgirlin is the last.
    EXPECT_EQ(text("menu1"), "Capture");
    EXPECT_EQ(text("menu2"), sceneText("menu", 2));
    EXPECT_EQ(text("magicgirlin3"), "Magic girl 4");
}

} // namespace
} // namespace dressup::testing
