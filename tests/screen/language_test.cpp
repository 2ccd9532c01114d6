// One language at a time: every text the screen can show, labels, panels,
// messages and the simulated video screen alike, is in the chosen language, and
// the settings mark the language chosen.
#include <set>

#include "fight_fixture.h"
#include "platform/core/components.h"

namespace dressup::testing {
namespace {

// The code points of a UTF-8 text (malformed bytes stand for themselves).
std::vector<char32_t> codePoints(const std::string& text) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const int length = byte < 0x80 ? 1 : byte >> 5 == 6 ? 2 : byte >> 4 == 14 ? 3 : 4;
        char32_t c = length == 1 ? byte : byte & (0x3f >> (length - 1));
        for (int k = 1; k < length && i + k < text.size(); ++k)
            c = c << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3f);
        out.push_back(c);
        i += length;
    }
    return out;
}

bool hasHangul(const std::string& text) {
    for (char32_t c : codePoints(text))
        if ((c >= 0xac00 && c <= 0xd7a3) || (c >= 0x1100 && c <= 0x11ff) ||
            (c >= 0x3130 && c <= 0x318f))
            return true;
    return false;
}

bool hasLatin(const std::string& text) {
    for (char32_t c : codePoints(text))
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
            (c >= 0xc0 && c <= 0x24f && c != 0xd7 && c != 0xf7))
            return true;
    return false;
}

class LanguageTest : public FightTest {
  protected:
    // Every text the world holds now, shown or not, by the object's path.
    void collect(std::map<std::string, std::string>& texts) const {
        for (ObjectRef r : tw->world->allObjects()) {
            const Object* o = tw->world->get(r);
            if (!o || o->isTemplate()) continue;
            if (const Text* t = o->get<Text>(); t && !t->text.empty())
                texts[tw->world->pathOf(r) + " \"" + t->text.str() + "\""] = t->text;
        }
    }

    // Plays through every screen and message the player can meet, noting the
    // texts of each.
    std::map<std::string, std::string> everyText(const std::string& code) {
        auto store = makeMemoryStore();
        store->setString("Trans", code);
        startWithAds(std::move(store));
        std::map<std::string, std::string> texts;
        collect(texts);
        tapObject("Titlepanel1Capture"); // no display: the picture is not saved
        collect(texts);
        tapObject("Titlepanel1Dress");
        tapObject("Headinpage2");
        tapObject("HeadLock41");
        collect(texts); // the waiting panel
        EXPECT_TRUE(runUntil([&] { return ads->showing(); }, 3));
        collect(texts); // the video screen
        EXPECT_TRUE(runUntil([&] { return active("AdClose"); }, 8));
        collect(texts);
        tapObject("AdClose");
        EXPECT_TRUE(runUntil([&] { return !active("loadingpanel"); }, 2));
        collect(texts); // the unlock message
        ads->setNextOutcome(AdOutcome::FailLoad);
        tapObject("HeadLock42");
        const std::string waiting = text("loadingtext");
        EXPECT_TRUE(runUntil([&] { return text("loadingtext") != waiting; }, 2));
        collect(texts); // the failure
        return texts;
    }
};

TEST_F(LanguageTest, EnglishShowsNoKoreanButTheKoreanButton) {
    const auto texts = everyText("en");
    EXPECT_GT(texts.size(), 60u);
    for (const auto& [where, text] : texts)
        EXPECT_TRUE(!hasHangul(text) || text == "한국어") << where;
}

TEST_F(LanguageTest, KoreanShowsNoLatinButTheEnglishButtonOkAndTheVersion) {
    const auto texts = everyText("kr");
    EXPECT_GT(texts.size(), 60u);
    const std::set<std::string> allowed{"English", "OK"};
    for (const auto& [where, text] : texts)
        EXPECT_TRUE(!hasLatin(text) || allowed.count(text) || text.rfind("Ver.", 0) == 0) << where;
}

TEST_F(LanguageTest, TheSettingsMarkTheChosenLanguage) {
    startWithAds();
    ASSERT_TRUE(tw->world->exists(tw->find("AdBanner")));
    const auto bannerText = [&] {
        return tw->world->componentOn<Text>(tw->world->findChild(tw->find("AdBanner"), "AdText"))
            ->text;
    };
    EXPECT_TRUE(hasHangul(bannerText()));
    tapObject("Titlepanel1Settings");
    EXPECT_TRUE(active("LangkrMark"));
    EXPECT_FALSE(active("LangenMark"));
    tapObject("Langen");
    EXPECT_FALSE(active("LangkrMark"));
    EXPECT_TRUE(active("LangenMark"));
    EXPECT_EQ(text("MusicswitchLabel"), "Music");
    tw->frames(1);
    EXPECT_FALSE(hasHangul(bannerText())) << "the banner follows at once";
    call("Tansbutton", "Transgo", std::string("EN")); // a code no button stores
    EXPECT_FALSE(active("LangkrMark"));
    EXPECT_FALSE(active("LangenMark"));
    EXPECT_EQ(text("MusicswitchLabel"), "Music") << "texts stay as they were";
}

} // namespace
} // namespace dressup::testing
