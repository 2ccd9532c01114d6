// Scene and script data that once broke the loader or the parser (found by the
// fuzzers in fuzz/): each is refused with one message that names the file and
// the place, and leaves nothing behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/log_capture.h"
#include "../support/test_world.h"
#include "platform/script/script.h"

namespace dressup {
namespace {

// One refused scene. Both the JSON and the whole expected message are kept here, and the message
// is compared for equality, so rewording a loader error means changing its case too. `what` also
// becomes part of the test's name.
struct BadScene {
    const char* what;
    const char* json;
    const char* message; // the message the player's log would show
};

// GoogleTest finds this through the struct's namespace and prints the case by its description.
// Without it a failure would show the struct as raw bytes.
void PrintTo(const BadScene& c, std::ostream* os) {
    *os << c.what;
}

class RefusedScene : public ::testing::TestWithParam<BadScene> {};

TEST_P(RefusedScene, NamesThePlaceAndLeavesTheWorldEmpty) {
    testing::LogCapture quiet;
    testing::TestWorld tw;
    // The name given here is the "bad: " that starts each expected message.
    const std::string error = tw.load(GetParam().json, "bad");
    EXPECT_EQ(error, GetParam().message);
    // The message alone would not tell whether objects built before the bad place were left in the
    // world.
    EXPECT_TRUE(tw.world->allObjects().empty());
}

// The numbers sit just past a limit or multiply beyond it. 1099511627776 is 2^40, so its square is
// 2^80, and times 8388608 (2^23) it gives 2^63, one more than a signed 64-bit integer holds. The
// overflowing range would have 2^64 - 1 steps. Nested ranges of 1000 ask for 1000 * 1000 values or
// objects, though each range alone is below the limits of 200000 and 20000. A raw string whose
// JSON contains a parenthesis followed by a quote needs a delimiter such as `j`, or it would end
// there.
INSTANTIATE_TEST_SUITE_P(
    FuzzFindings, RefusedScene,
    ::testing::Values(
        BadScene{
            "product beyond 64 bits",
            R"({"objects": [{"name": "X", "rect": ["{1099511627776*1099511627776}", 0, 1, 1]}]})",
            "bad: objects[0]: in \"{1099511627776*1099511627776}\": value out of range"},
        BadScene{
            "negating the smallest number",
            R"j({"objects": [{"repeat": {"from": 1, "to": 1, "let": {"n": "-(0-1099511627776*8388608)"}}, "object": {"name": "X"}}]})j",
            "bad: objects[0]: let n: value out of range"},
        BadScene{
            "a range whose length overflows",
            R"({"objects": [{"repeat": {"from": -9223372036854775807, "to": 9223372036854775807}, "object": {"name": "a"}}]})",
            "bad: objects[0]: range bounds must lie within -1099511627776 and 1099511627776"},
        BadScene{
            "a list range without a length limit",
            R"({"objects": [{"name": "P", "components": [{"type": "Pooling", "Hiteffectob": [{"range": [0, 100000000000], "item": "P"}]}]}]})",
            "bad: P: Pooling: range too long"},
        BadScene{
            "list ranges inside list ranges",
            R"({"objects": [{"name": "P", "components": [{"type": "Pooling", "Hiteffectob": [{"range": [1, 1000], "item": [{"range": [1, 1000], "item": "P"}]}]}]}]})",
            "bad: P: Pooling: lists expand to more than 200000 values"},
        BadScene{
            "repeats inside repeats",
            R"({"objects": [{"repeat": {"from": 1, "to": 1000}, "object": {"name": "a", "children": [{"repeat": {"from": 1, "to": 1000}, "object": {"name": "b"}}]}}]})",
            "bad: a[0]: more than 20000 objects in one scene"},
        BadScene{"\"active\" that is a number", R"({"objects": [{"name": "X", "active": 1}]})",
                 "bad: objects[0]: \"active\" must be true or false"},
        BadScene{
            "a range variable that is a number",
            R"({"objects": [{"name": "P", "components": [{"type": "Pooling", "Hiteffectob": [{"range": [1, 2], "as": 3, "item": "P"}]}]}]})",
            "bad: P: Pooling: \"as\" must be a name"},
        BadScene{"an include that names a folder", R"({"objects": [{"include": "fight"}]})",
                 "bad: objects[0]: cannot read included file \"fight\" (a folder)"},
        BadScene{
            "an integer field beyond 64 bits",
            R"({"objects": [{"name": "T", "rect": [0, 0, 9, 9], "components": [{"type": "Text", "fontSize": 18446744073709551615}]}]})",
            "bad: T: Text.fontSize: integer out of range"}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in a parameter's name and needs
        // each name to be unique. Spaces and quotes are dropped, so two descriptions that differ
        // only in those would clash.
        std::string name;
        for (const char c : std::string(info.param.what))
            if (std::isalnum(static_cast<unsigned char>(c))) name += c;
        // "repeats inside repeats" becomes "repeatsinsiderepeats".
        return name;
    });

TEST(RefusedSceneFile, ANumberTooLargeForADoubleIsNotValidJson) {
    testing::LogCapture quiet;
    testing::TestWorld tw;
    // This scene is read from the fuzzers' corpus in the source tree, so the test needs that file
    // to stay there under this name.
    tw.options.scenesDir = std::string(DRESSUP_SOURCE_DIR) + "/fuzz/corpus/scene";
    const std::string error = loadSceneFile(*tw.world, tw.options, "number_overflow");
    // `rfind` with position 0 tests for a prefix. What follows is the JSON parser's own wording,
    // which the test leaves open.
    EXPECT_EQ(error.rfind("number_overflow.json: not valid JSON: ", 0), 0u) << error;
    EXPECT_TRUE(tw.world->allObjects().empty());
}

TEST(RefusedScript, EveryBadLineIsNamed) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"frames 1\ncall Adsmanager Checkopen 2147483648\n",
         "line 2: call: integer argument out of the 32-bit range"},
        {"frames 1\n\n# a comment\nframes -1\n",
         "line 4: frames: expects a number of frames from 0 to 10000000"},
        {"tap 1e400 3\n", "line 1: tap: expects two numbers X Y"},
        {"wait nan\n", "line 1: wait: expects seconds from 0 to 100000"},
        {"wheel 1 2\n", "line 1: wheel: expects X Y N [shift], N from -100 to 100"},
        {"wheel 1 2 3 ctrl\n", "line 1: wheel: expects X Y N [shift]"},
        {"wheel 1 2 1000\n", "line 1: wheel: expects X Y N [shift], N from -100 to 100"},
        {"fingers 1 2 3\n", "line 1: fingers: expects four numbers X1 Y1 X2 Y2"},
        {"lift now\n", "line 1: lift: takes nothing"},
    };
    for (const auto& [text, message] : cases) {
        // Both are new for each case, so a message left from the case before cannot satisfy the
        // comparison.
        std::vector<ScriptCommand> commands;
        std::string error;
        EXPECT_FALSE(parseScript(text, commands, error)) << text;
        EXPECT_EQ(error, message) << text;
    }
}

TEST(GestureScript, TheWheelAndTwoFingersReadTheirNumbersInOrder) {
    std::vector<ScriptCommand> commands;
    std::string error;
    ASSERT_TRUE(parseScript("wheel 10 20 -2.5 shift\nfingers 1 2 3 4\nlift\n", commands, error))
        << error;
    // This must stop the test on a wrong count, since the lines below index the commands.
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[0].kind, ScriptCommand::Kind::Wheel);
    EXPECT_EQ(commands[0].x, 10);
    EXPECT_EQ(commands[0].y, 20);
    // -2.5 is exact in binary, so plain equality holds for the float.
    EXPECT_EQ(commands[0].notches, -2.5f);
    EXPECT_TRUE(commands[0].shift);
    EXPECT_EQ(commands[1].kind, ScriptCommand::Kind::Fingers);
    // Four different numbers make swapped coordinates show, and comparing them as one vector
    // prints all four on a failure.
    EXPECT_EQ((std::vector<float>{commands[1].x, commands[1].y, commands[1].x2, commands[1].y2}),
              (std::vector<float>{1, 2, 3, 4}));
    EXPECT_EQ(commands[2].kind, ScriptCommand::Kind::Lift);
}

} // namespace
} // namespace dressup
