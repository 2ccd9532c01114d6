// The labels of the real screen in both languages, through its language
// buttons; the label texts themselves are the shell's.
#include <utility>

#include "fight_fixture.h"
#include "platform/store/preference_store_memory.h"

namespace dressup::testing {
namespace {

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
            const std::string label(english ? c.englishLabel : c.koreanLabel);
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
