// A text widget holds a bounded text whatever the caller passes: cut at a
// character's start with "…", so a panel given 10 MiB still draws.
#include <gtest/gtest.h>

#include <string>

#include "../support/log_capture.h"
#include "game_process.h"
#include "platform/core/text_bound.h"

namespace dressup {
namespace {

// Checks both sides of the bound: a text of exactly kLongestText bytes must come back unchanged,
// and one byte more must bring the cut and the ellipsis.
TEST(TextBound, CutsAtACharacterStartWithAnEllipsis) {
    const std::string korean = "잠"; // three bytes
    struct Case {
        const char* name;
        std::string text;
        bool cut;
    };
    const Case cases[] = {
        {"short", "잠금해제 되었습니다!", false},
        {"exactly the bound", std::string(kLongestText, 'a'), false},
        {"one byte over", std::string(kLongestText + 1, 'a'), true},
        {"Korean across the cut",
         [&] {
             std::string t;
             // Stops at the first multiple of three above the bound, so the text is one to three
             // bytes too long and the cut lands among three-byte characters.
             while (t.size() <= kLongestText)
                 t += korean;
             return t;
         }(),
         true},
        {"ten mebibytes", std::string(10u << 20, 'x'), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bounded = boundedText(c.text);
        // The ellipsis counts towards the bound, so a cut text keeps at most kLongestText - 3
        // bytes of its own.
        EXPECT_LE(bounded.size(), kLongestText);
        if (!c.cut) {
            EXPECT_EQ(bounded, c.text);
            continue;
        }
        // Fatal, because size() - 3 below would wrap round on a shorter result; the 3 is the UTF-8
        // length of "…".
        ASSERT_GE(bounded.size(), 3u);
        EXPECT_EQ(bounded.substr(bounded.size() - 3), "…");
        const std::string kept = bounded.substr(0, bounded.size() - 3);
        EXPECT_EQ(c.text.compare(0, kept.size(), kept), 0) << "the start is kept as it was";
        // What is kept ends on a whole character: the next byte starts one.
        EXPECT_NE(static_cast<unsigned char>(c.text[kept.size()]) & 0xC0, 0x80);
    }
}

// A cut-off start of a valid character gives one U+FFFD for the whole run: F0 9F 98 before "b"
// becomes one. Where the second byte can never follow the first, each byte gets its own: ED A0 80
// becomes three.
TEST(TextBound, BytesThatAreNotUtf8AreEachReplaced) {
    const std::string r = "\xEF\xBF\xBD"; // U+FFFD
    // Some literals are split before "a" or "b" because a hex escape takes in every hex digit that
    // follows it.
    const struct {
        const char* name;
        std::string text, expected;
    } cases[] = {
        {"empty", "", ""},
        {"ASCII and Korean kept", "ok 잠금해제!", "ok 잠금해제!"},
        {"the largest code point kept", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
        {"0xFF",
         "a\xFF"
         "b",
         "a" + r + "b"},
        {"a lone continuation", "\x80", r},
        {"a character cut short at the end", "잠\xEA\xB8", "잠" + r},
        {"a character cut short by another",
         "\xEA"
         "a\xF0\x9F\x98"
         "b",
         r + "a" + r + "b"},
        {"an overlong slash", "\xC0\xAF", r + r},
        {"an overlong three-byte form", "\xE0\x80\xAF", r + r + r},
        {"a surrogate", "\xED\xA0\x80", r + r + r},
        {"past U+10FFFF", "\xF4\x90\x80\x80", r + r + r + r},
        {"a five-byte lead", "\xF8\x88\x80\x80\x80", r + r + r + r + r},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(wellFormedUtf8(c.text), c.expected);
    }
}

// Each case runs the whole game in a fresh folder, then checks the log's size and the dumped
// state.
TEST(TextBound, EveryTextAScriptCanSendIsBoundedAndDrawn) {
    // The operations that put a caller's text on the screen, each given 10 MiB
    // (Korean, so that the cut falls inside characters), and the widget that
    // must hold it bounded.
    const std::string huge = [] {
        std::string t;
        while (t.size() < (10u << 20))
            t += "잠금해제 ";
        return t;
    }();
    struct Case {
        const char* call;
        // Null where no single widget is compared; the sweep over all dumped objects still
        // applies.
        const char* widget;
    };
    const Case cases[] = {{"Adsmanager Custompanelopen", "Custompaneltext"},
                          {"Scenemove Custompanelopen", "Custompaneltext"},
                          {"Scenemove Errormove", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        const reliability::Folder folder;
        const std::string shot = folder.file("s.png"), state = folder.file("s.json");
        const reliability::GameResult result = reliability::runGame(
            {"--prefs", folder.file("prefs.sqlite3"), "--script",
             folder.write("s.txt", "frames 2\ncall " + std::string(c.call) + " " + huge +
                                       "\nframes 2\nshot " + shot + "\nstate " + state + "\n")},
            folder.file("game.log"));
        // The output is cut to 2000 bytes so that a failure cannot print megabytes.
        ASSERT_EQ(result.exitCode, 0) << result.output.substr(0, 2000);
        EXPECT_LT(result.output.size(), 64u << 10) << "no log line carries the whole text";
        const nlohmann::json dump = reliability::readState(state);
        // at() throws when the list is absent, so a dump without objects fails the test instead of
        // passing with nothing checked.
        for (const auto& object : dump.at("objects"))
            EXPECT_LE(object.value("text", "").size(), kLongestText) << object.value("name", "");
        if (c.widget) {
            // The text contains spaces, so equality also needs the call to pass on more than its
            // first word. EXPECT_TRUE keeps both long texts out of the failure message.
            EXPECT_TRUE(reliability::stateObject(dump, c.widget).value("text", "") ==
                        boundedText(huge));
        }
    }
}

} // namespace
} // namespace dressup
