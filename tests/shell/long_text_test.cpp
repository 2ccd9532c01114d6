// Texts that reach a widget from the game's data: a scene's text field, a
// label's text in both languages, and a repeated object's text are held
// bounded like any other.
#include <nlohmann/json.hpp>

#include "../support/game_texts.h"
#include "../support/temp_folder.h"
#include "platform/core/text_bound.h"
#include "shell_fixture.h"

namespace dressup::testing {
namespace {

// Appends whole pieces, so a multi-byte character is not cut and the result can run past the asked
// size by less than one piece: 13-byte pieces towards 262144 bytes stop at 20165 pieces, 262145
// bytes. The piece must not be empty, or the loop would not end.
std::string longText(const std::string& piece, std::size_t bytes = 1u << 20) {
    std::string t;
    while (t.size() < bytes)
        t += piece;
    return t;
}

class LongSceneTexts : public ShellTest {};

TEST_F(LongSceneTexts, AreHeldBoundedWhereverTheyComeFrom) {
    // The languages' texts far over the bound, short of their files' own.
    const std::string korean = longText("배경음악 ", 256u << 10),
                      english = longText("Music ", 256u << 10), plain = longText("W");
    const TempFolder data("dressup-long-texts");
    writeDataFile(data.path / "languages.json",
                  R"([{"code": "kr", "name": "한국어", "font": "NanumGothic"},
                      {"code": "en", "name": "English", "font": "NanumGothic"}])");
    writeDataFile(data.path / "texts/kr.json", nlohmann::json{{"music", korean}}.dump());
    writeDataFile(data.path / "texts/en.json", nlohmann::json{{"music", english}}.dump());
    LanguageTexts languages;
    ASSERT_EQ(languages.load(data.path.string()), "");
    // Has to be set before start(), which hands this pointer to the world it creates.
    texts = &languages;
    auto textOf = [](const std::string& t) {
        return nlohmann::json{{"type", "Text"}, {"text", t}};
    };
    const nlohmann::json label = {{"type", "Localtext"}, {"key", "music"}};
    // Expands to two objects, Copy1 and Copy2. The placeholder stands at the very end of the long
    // text, so the number is put in a megabyte after its start.
    const nlohmann::json repeated = {{"repeat", {{"var", "p"}, {"from", 1}, {"to", 2}}},
                                     {"object",
                                      {{"name", "Copy{p}"},
                                       {"rect", {0, 0, 700, 100}},
                                       {"components", {textOf(plain + "{p}")}}}}};
    const nlohmann::json scene = {
        {"objects",
         {{{"name", "GameManager"},
           {"components", {{{"type", "Tansbutton"}}, {{"type", "Textopen"}}}}},
          {{"name", "Canvas"},
           {"rect", {0, 0, 720, 1280}},
           {"children",
            {{{"name", "Plain"}, {"rect", {0, 0, 700, 100}}, {"components", {textOf(plain)}}},
             {{"name", "Label"},
              {"rect", {0, 0, 700, 100}},
              {"components", {textOf("음악"), label}}},
             repeated}}}}}};
    start(scene.dump());
    struct Case {
        const char* widget;
        std::string expected;
    };
    // The expected texts come from boundedText itself, so this test follows the bound when it
    // changes. The label is expected in Korean, the text of its key, and not as the short text its
    // own Text component holds.
    const Case cases[] = {{"Plain", boundedText(plain)},
                          {"Label", boundedText(korean)},
                          {"Copy1", boundedText(plain + "1")},
                          {"Copy2", boundedText(plain + "2")}};
    // Compared inside EXPECT_TRUE so that a failure prints the text's size and not a megabyte of
    // text.
    for (const Case& c : cases)
        EXPECT_TRUE(text(c.widget) == c.expected) << c.widget << ": " << text(c.widget).size();
    call("Tansbutton", "Transgo", "en");
    EXPECT_TRUE(text("Label") == boundedText(english)) << "the other language's label";
    tw->frames(2); // and they draw
    // The fixture's world would otherwise outlive this body, where languages is a local, and keep
    // a pointer to a destroyed object.
    tw.reset();    // before the languages it speaks
}

} // namespace
} // namespace dressup::testing
