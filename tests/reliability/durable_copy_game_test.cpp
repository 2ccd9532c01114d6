// The whole game on a progress file that lasts through a copy, as in a page
// (the browser's storage holds the copy): a write on its way is no failure
// the player hears of, an unlock's message waits for the copy to hold its flag
// (a copy slower than that wait is told as not saved yet, and then as
// unlocked once it lands), and a refused copy is told and tried again.
#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "../support/log_capture.h"
#include "game/save_notice.h"
#include "game_process.h"
#include "game_rig.h"
#include "state/catalogue.h"
#include "state/flag_stores.h"
#include "state/language.h"
#include "unlock/adsmanager.h"

namespace dressup::reliability {
namespace {

const CategoryInfo& cass() {
    return categoryInfo(CostumeCategory::Cass);
}

struct Case {
    const char* name;
    bool unlock;       // else the sound switch
    bool refused;      // the first copy
    bool slow = false; // the copy answers after the unlock's message stopped waiting
};

const Case kCases[] = {
    {"UnlockLands", true, false},
    {"UnlockLandsSlowly", true, false, true},
    {"UnlockRefusedThenLands", true, true},
    {"SoundSwitchLands", false, false},
    {"SoundSwitchRefusedThenLands", false, true},
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class DurableCopyGame : public ::testing::TestWithParam<Case> {};

TEST_P(DurableCopyGame, TheCopyDecidesWhatThePlayerIsTold) {
    const Case& c = GetParam();
    const testing::LogCapture log;
    const Folder folder;
    std::deque<std::function<void(bool)>> copies;
    const auto answer = [&copies](bool landed) {
        ASSERT_FALSE(copies.empty()) << "no copy was started";
        auto done = std::move(copies.front());
        copies.pop_front();
        done(landed);
    };
    GameRig game(folder.file("prefs.sqlite3"), 1,
                 [&copies](std::function<void(bool)> done) { copies.push_back(std::move(done)); });
    ASSERT_EQ(game.error(), "");
    ASSERT_EQ(game.run("frames 2\ncall Menu Titlepanelopen 2\ncall Menu Cospanelopen 12\n"), "");
    while (!copies.empty())
        answer(true);
    ASSERT_EQ(game.run("frames 2\n"), "");
    const std::string before = panelText(game.world());

    const int item = cass().freeItems + 1;
    const std::string key =
        c.unlock ? flagKey(FlagStore::Body, cass().flagOf(item)) : std::string("Soundback");
    ASSERT_EQ(game.run(c.unlock ? "call Adsmanager Checkopen " +
                                      std::to_string(cass().itemCodeOf(item)) + "\nframes 3\n"
                                : "call Soundmanager Backgroundon\nframes 3\n"),
              "");
    EXPECT_FALSE(game.store().isSaved(key));
    const std::string unsavedUnlock = say(game.world(), "unlock.unlocked-not-saved-yet");
    // On its way: nothing is told yet.
    EXPECT_EQ(panelText(game.world()), before);
    if (c.slow) {
        ASSERT_EQ(game.run("wait " + std::to_string(Adsmanager::kSaveWaitSeconds + 0.2) + "\n"),
                  "");
        EXPECT_EQ(panelText(game.world()), unsavedUnlock);
    }

    if (c.refused) {
        answer(false);
        ASSERT_EQ(game.run("frames 2\n"), "");
        EXPECT_EQ(panelText(game.world()),
                  c.unlock ? unsavedUnlock : savePendingMessage(game.world()));
        EXPECT_FALSE(game.store().status().writable);
        ASSERT_EQ(game.run("wait " + std::to_string(kRetrySeconds + 0.5) + "\n"), "");
    }
    answer(true);
    ASSERT_EQ(game.run("frames 2\n"), "");
    EXPECT_TRUE(game.store().isSaved(key));
    // Told it is saved after it was told it was not; an unlock on its way
    // then says it is unlocked.
    const std::string unlocked = say(game.world(), "unlock.unlocked");
    EXPECT_EQ(panelText(game.world()), c.refused  ? saveLandedMessage(game.world())
                                       : c.unlock ? unlocked
                                                  : before);
}

INSTANTIATE_TEST_SUITE_P(Cases, DurableCopyGame, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace dressup::reliability
