// Esc reaches the screen's back key: it closes the panels it lists, topmost
// first, one a press, and only panels that are shown.
#include <gtest/gtest.h>

#include <fstream>

#include "game_process.h"

namespace dressup::testing {
namespace {

// Backkey names setpanel first and Custompanel last, while the scene holds the three in the
// reverse order. Other is in neither list, so it shows whether a press touches more than the
// listed panels.
const char* kPanels = R"([
  {"name": "Main Camera", "components": [{"type": "Camera"}, {"type": "Backkey",
    "panels": ["setpanel", "loadingpanel", "Custompanel"],
    "closers": ["setpanel", "loadingpanel", "Custompanel"]}]},
  {"name": "Custompanel", "rect": [0, 0, 720, 200]},
  {"name": "loadingpanel", "rect": [0, 200, 720, 200]},
  {"name": "setpanel", "rect": [0, 400, 720, 200]},
  {"name": "Other", "rect": [0, 600, 720, 200]}
])";

// The state written after press N. Built by appending: g++ 12 warns of an
// overlap that cannot happen when a literal is put before a temporary string.
std::filesystem::path stateAfter(const GameProcess& game, int press) {
    std::string name = "s";
    name += std::to_string(press);
    name += ".json";
    return game.dir() / name;
}

TEST(Escape, EachPressClosesTheFirstShownOfSettingsWaitingAndMessage) {
    GameProcess game(kPanels);
    std::string script;
    // Three panels and four presses: the last one finds nothing left to close and must change
    // nothing. A state is written after each press, so the order can be checked step by step.
    for (int press = 1; press <= 4; ++press) {
        script += "key escape\nstate ";
        script += stateAfter(game, press).string();
        script += "\n";
    }
    std::ofstream(game.dir() / "esc.txt") << script;
    std::string out;
    ASSERT_EQ(game.runHeadless("--script " + (game.dir() / "esc.txt").string(), out), 0) << out;

    struct After {
        bool setpanel, loadingpanel, custompanel;
    };
    // Row press - 1 holds what is shown after that press.
    const After expected[] = {
        {false, true, true}, {false, false, true}, {false, false, false}, {false, false, false}};
    for (int press = 1; press <= 4; ++press) {
        SCOPED_TRACE(::testing::Message() << "after press " << press);
        // Not const, because operator[] on a map adds a missing name, with the value false.
        auto shown = shownObjects(stateAfter(game, press));
        EXPECT_EQ(shown["setpanel"], expected[press - 1].setpanel);
        EXPECT_EQ(shown["loadingpanel"], expected[press - 1].loadingpanel);
        EXPECT_EQ(shown["Custompanel"], expected[press - 1].custompanel);
        EXPECT_TRUE(shown["Other"]) << "objects that are not modal panels stay";
    }
}

// setpanel is active itself, but its parent Menu is not, so it isn't shown although it comes first
// in the list. The press has to pass over it and reach Custompanel.
TEST(Escape, APanelHiddenWithItsParentIsNotTheOneClosed) {
    GameProcess game(R"([
      {"name": "Main Camera", "components": [{"type": "Camera"}, {"type": "Backkey",
        "panels": ["setpanel", "Custompanel"], "closers": ["setpanel", "Custompanel"]}]},
      {"name": "Menu", "active": false, "children": [{"name": "setpanel", "rect": [0, 0, 720, 200]}]},
      {"name": "Custompanel", "rect": [0, 200, 720, 200]}
    ])");
    std::ofstream(game.dir() / "esc.txt")
        << "key escape\nstate " << (game.dir() / "s.json").string() << "\n";
    std::string out;
    ASSERT_EQ(game.runHeadless("--script " + (game.dir() / "esc.txt").string(), out), 0) << out;
    auto shown = shownObjects(game.dir() / "s.json");
    // This is the check that decides: a press spent on the hidden setpanel would leave Custompanel
    // shown. setpanel reads false with or without the press.
    EXPECT_FALSE(shown["Custompanel"]);
    EXPECT_FALSE(shown["setpanel"]);
}

} // namespace
} // namespace dressup::testing
