// One language at a time: every text the screen can show, labels, panels,
// messages and the simulated video screen alike, is in the chosen language, and
// the settings mark the language chosen. A language added to the game's data
// (its row and its texts file, nothing else) is spoken the same way.
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "../support/game_texts.h"
#include "../support/temp_folder.h"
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

std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The game's data with a language of the test's own: the game's languages
// and one row, the game's texts files and one of its own. Its texts are
// "xx:" and their key, with the places for values of the English text.
class TestLanguage {
  public:
    TestLanguage() {
        const std::filesystem::path game = std::filesystem::path(DRESSUP_SOURCE_DIR) / "data";
        nlohmann::json rows = nlohmann::json::parse(fileText(game / "languages.json"));
        rows.push_back({{"code", "xx"}, {"name", "Testish"}, {"font", "NanumGothic"}});
        writeDataFile(folder_.path / "languages.json", rows.dump());
        std::filesystem::create_directories(folder_.path / "texts");
        for (const char* code : {"kr", "en"}) {
            const std::string file = std::string("texts/") + code + ".json";
            std::filesystem::copy_file(game / file, folder_.path / file);
        }
        const nlohmann::json english = nlohmann::json::parse(fileText(game / "texts/en.json"));
        nlohmann::json own;
        const std::regex place("\\{[a-z]+\\}");
        for (const auto& [key, text] : english.items()) {
            std::string mine = "xx:" + key;
            const std::string t = text.get<std::string>();
            for (std::sregex_iterator m(t.begin(), t.end(), place), end; m != end; ++m)
                mine += " " + m->str();
            own[key] = mine;
        }
        writeDataFile(folder_.path / "texts/xx.json", own.dump());
        error = texts.load(folder_.path.string());
    }

    LanguageTexts texts;
    std::string error;

  private:
    TempFolder folder_{"dressup-test-language"};
};

TEST_F(LanguageTest, ALanguageOfOneRowAndOneTextsFileIsSpokenEverywhere) {
    const TestLanguage language;
    ASSERT_EQ(language.error, "");
    texts = &language.texts;
    std::set<std::string> others; // every text of the game's own languages
    for (const char* code : {"kr", "en"}) {
        const nlohmann::json file = nlohmann::json::parse(
            fileText(std::string(DRESSUP_SOURCE_DIR) + "/data/texts/" + code + ".json"));
        for (const auto& [key, text] : file.items())
            others.insert(text.get<std::string>());
    }
    const auto shown = everyText("xx");
    std::set<std::string> keys;
    for (const auto& [where, text] : shown) {
        EXPECT_FALSE(others.count(text)) << where << " is in another language";
        if (text.rfind("xx:", 0) == 0) keys.insert(text.substr(3, text.find(' ') - 3));
    }
    // Each kind of text once: a tab, a page, the menu, a scene's own text, the
    // waiting panel, the video screen and its banner, a message, a failure.
    for (const char* key : {"tab.face", "tab.character", "page.head1", "menu.capture",
                            "settings.music", "looks.save", "ad.title", "ad.skip", "ad.test-banner",
                            "unlock.unlocked", "picture.not-saved", "unlock.try-later"})
        EXPECT_TRUE(keys.count(key)) << key;
    tw.reset(); // before the languages it speaks
}

} // namespace
} // namespace dressup::testing
