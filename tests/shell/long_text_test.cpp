// Texts that reach a widget from the scene's data: a text field, the labels of
// both languages, and a repeated object's text are held bounded like any other.
#include <nlohmann/json.hpp>

#include "platform/core/text_bound.h"
#include "shell_fixture.h"

namespace dressup::testing {
namespace {

// Strings of at least 1 << 20 = 1,048,576 bytes go into a scene by three routes: a plain Text, a
// Localtext label in each language, and a repeated object. What each widget then holds is compared
// with boundedText of the whole string. The strings are built here from whole copies of a piece,
// so no UTF-8 character is split by the building and the length may pass the mark slightly: the
// 13-byte Korean piece ends at 1,048,580.
std::string longText(const std::string& piece) {
    std::string t;
    while (t.size() < (1u << 20))
        t += piece;
    return t;
}

class LongSceneTexts : public ShellTest {};

TEST_F(LongSceneTexts, AreHeldBoundedWhereverTheyComeFrom) {
    const std::string korean = longText("배경음악 "), english = longText("Music "),
                      plain = longText("W");
    auto textOf = [](const std::string& t) {
        return nlohmann::json{{"type", "Text"}, {"text", t}};
    };
    const nlohmann::json label = {{"type", "Localtext"}, {"kr", korean}, {"en", english}};
    // The variable runs over 1 and 2 and stands in both name and text, giving Copy1 and Copy2 with
    // their number at the very end of the long text.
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
    // For the copies the bound is taken of the text with its number already in place, not of the
    // pattern with "{p}".
    const Case cases[] = {{"Plain", boundedText(plain)},
                          {"Label", boundedText(korean)},
                          {"Copy1", boundedText(plain + "1")},
                          {"Copy2", boundedText(plain + "2")}};
    // Compares inside EXPECT_TRUE and prints only the size, as EXPECT_EQ would put the long texts
    // into the failure message.
    for (const Case& c : cases)
        EXPECT_TRUE(text(c.widget) == c.expected) << c.widget << ": " << text(c.widget).size();
    call("Tansbutton", "Transgo", "en");
    EXPECT_TRUE(text("Label") == boundedText(english)) << "the other language's label";
    tw->frames(2); // and they draw
}

} // namespace
} // namespace dressup::testing
