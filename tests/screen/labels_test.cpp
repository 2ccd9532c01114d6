// The labels of the real screen in both languages, through its language
// buttons; the label texts themselves are the shell's.
#include <map>
#include <string_view>
#include <utility>

#include "fight_fixture.h"
#include "platform/store/preference_store_memory.h"

namespace dressup::testing {
namespace {

// Every tab's Korean and English text, by category, as the player has always
// read them.
const std::map<std::string_view, std::pair<std::string_view, std::string_view>> kTabTexts{
    {"Head", {"얼굴", "Face"}},
    {"Dress", {"드레스", "Dress"}},
    {"Pajamas", {"잠옷", "Pajamas"}},
    {"Overalls", {"뒷머리", "Back hair"}},
    {"Sweatpants", {"운동복", "Sweatsuit"}},
    {"Suits", {"일체형\n슈트", "All in one suit"}},
    {"Chinadress", {"차이나 드레스", "China dress"}},
    {"Wedding", {"웨딩\n드레스", "Wedding dress"}},
    {"Apron", {"앞치마", "Apron"}},
    {"Magicgirl", {"마법\n소녀", "Magic girl"}},
    {"School", {"교복", "School uniform"}},
    {"Cass", {"수녀복", "Nun's dress"}},
    {"Cheerleader", {"치어\n리더", "Cheerleader"}},
    {"Labcoat", {"연구복", "Lab coat"}},
    {"Mil", {"제복", "Uniform"}},
    {"Waitress", {"종업원", "Waitress"}},
    {"Tuxedo", {"정장", "Suit"}},
    {"Bloomers", {"블루머", "Bloomer"}},
    {"Miko", {"무녀", "Miko"}},
    {"Nurse", {"간호사", "Nurse"}},
    {"Qita", {"기타", "Others"}},
    {"Background", {"배경", "Background"}},
    {"Sticker", {"스티커", "Sticker"}},
};

class LabelsTest : public FightTest {
  protected:
    void openLanguage(const std::string& button) {
        tapObject("Titlepanel1Settings");
        tapObject(button);
        tapObject("Setclose");
    }
    void restartOnSameStore() {
        std::unique_ptr<PreferenceStore> store = std::move(tw->store);
        start(std::move(store));
    }
    // Every tab label of the screen, cos panel tabs in cos panel order.
    void expectTabs(bool english) {
        for (const CategoryInfo& c : categories()) {
            ASSERT_TRUE(kTabTexts.count(c.name)) << c.name;
            const auto [korean, englishText] = kTabTexts.at(c.name);
            const std::string label(english ? englishText : korean);
            const std::string widget = c.onBackPanel ? "Backtab" + std::to_string(c.panel)
                                                     : "Costab" + std::to_string(c.panel);
            EXPECT_EQ(text(widget + "Label"), label) << widget;
        }
        EXPECT_EQ(text("Backtab1Label"), english ? "Character" : "캐릭터");
    }
};

TEST_F(LabelsTest, KoreanAtFirstEnglishAfterItsButtonAndAfterARestart) {
    expectTabs(false);
    EXPECT_EQ(text("Titlepanel1CaptureLabel"), "캡쳐");
    EXPECT_EQ(text("Titlepanel1CloseallLabel"), "메뉴숨김");
    EXPECT_EQ(text("Magicgirlinpage4Label"), "마법소녀");
    const std::string first = text("Titlepanel1DressLabel");

    openLanguage("Langen");
    expectTabs(true);
    EXPECT_EQ(text("Titlepanel1CaptureLabel"), "Capture");
    EXPECT_EQ(text("Titlepanel1FreeLabel"), "Free");
    EXPECT_EQ(text("Titlepanel1RandomLabel"), "Random");
    EXPECT_EQ(text("Titlepanel1CloseallLabel"), "Close all");
    EXPECT_EQ(text("Headinpage1Label"), "Head 1");
    EXPECT_EQ(text("Backinpage3Label"), "Background 3");
    // The label table leaves the first menu label; its own texts follow the language.
    EXPECT_EQ(first, "꾸미기 ♥");
    EXPECT_EQ(text("Titlepanel1DressLabel"), "Dress up ♥");

    restartOnSameStore();
    expectTabs(true);
    EXPECT_EQ(text("Stickerinpage2Label"), "Sticker 2");

    openLanguage("Langkr");
    expectTabs(false);
    EXPECT_EQ(text("Dressinpage2Label"), "원피스2");
    EXPECT_EQ(text("Titlepanel1DressLabel"), first);
}

TEST_F(LabelsTest, AnUnknownStoredCodeKeepsTheScenesOwnTexts) {
    auto store = makeMemoryStore();
    store->setString("Trans", "EN");
    start(std::move(store));
    // The scene numbers every page, also the fourth magic girl page that the
    // Korean labels leave without a digit.
    EXPECT_EQ(text("Magicgirlinpage4Label"), "마법소녀4");
    EXPECT_EQ(text("Costab6Label"), "일체형\n슈트");
    EXPECT_EQ(text("Titlepanel1RandomLabel"), "랜덤");
}

} // namespace
} // namespace dressup::testing
