// Adsmanager: which flag each item code writes, that the lock routine and the
// message follow, and that the write is on disk before the message shows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "state/flag_stores.h"
#include "unlock/adsmanager.h"
#include "unlock_fixture.h"

namespace dressup::testing {
namespace {

using C = CostumeCategory;
using Snapshot = std::map<std::string, PrefValue>;

// Checks how an item code becomes a stored flag, a refreshed set of lock overlays and a message on
// screen. A code is handed to the manager in a started world, then the whole store and the hidden
// overlays are compared with what that code should give, so stray writes fail too. Further tests
// call the unlock routines by name at the edges of their ranges, and use a hook that runs when the
// message panel appears to check the order of events.
std::vector<int> upTo(int last, std::vector<int> more = {}) {
    std::vector<int> out;
    for (int n = 1; n <= last; ++n)
        out.push_back(n);
    for (int n : more)
        if (n > last) out.push_back(n);
    return out;
}

class Unlocking : public ::testing::Test {
  protected:
    // A fatal failure here makes gtest skip the test body, so no test runs on a world that did not
    // start.
    void SetUp() override { ASSERT_EQ(w.start(), ""); }
    Adsmanager& manager() { return *w.tw.component<Adsmanager>("Manager"); }
    std::string message() const { return w.tw.component<Text>("Custompaneltext")->text; }

    UnlockWorld w;
};

// For example, code 1160 writes Body160 and refreshes Dress, whose hidden overlays are then the
// free items 1 to 80 plus 160.
struct DecodeCase {
    std::int32_t code;
    std::string key;            // the flag written with 1, "" for none
    std::optional<C> refreshed; // the category whose lock routine runs
    std::vector<int> hidden;    // its hidden overlays afterwards
};

// Unlocking already derives from Test, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second Test base.
class Decode : public Unlocking, public ::testing::WithParamInterface<DecodeCase> {};

TEST_P(Decode, WritesTheCodesFlagRunsItsLockRoutineAndShowsTheMessage) {
    const DecodeCase& c = GetParam();
    manager().Checkopen(c.code);
    const Snapshot written = c.key.empty() ? Snapshot{} : Snapshot{{c.key, 1}};
    EXPECT_EQ(w.tw.store->snapshot(), written);
    std::vector<std::string> hidden;
    if (c.refreshed)
        for (int n : c.hidden)
            hidden.push_back(std::string(categoryInfo(*c.refreshed).name) + std::to_string(n));
    // Covers all categories: only the refreshed one may have hidden overlays, since the others'
    // lock routines have not run. A code without a flag therefore expects an empty list, yet the
    // message still appears.
    EXPECT_EQ(w.allHiddenOverlays(), hidden);
    EXPECT_TRUE(w.tw.active("Custompanel"));
    EXPECT_EQ(message(), "잠금해제 되었습니다!");
}

// Neighbouring codes pin the borders: 160 is the last head flag and 161 writes nothing, while 1160
// belongs to Dress and 1161 to Pajamas. Code 1565 unlocks an item already free, so the hidden
// overlays stay at 1 to 7.
INSTANTIATE_TEST_SUITE_P(
    Codes, Decode,
    ::testing::Values(
        DecodeCase{1565, "Body565", C::Cheerleader, upTo(7)},
        DecodeCase{1160, "Body160", C::Dress, upTo(80, {160})},
        DecodeCase{1161, "Body161", C::Pajamas, upTo(40)},
        DecodeCase{160, "Head160", C::Head, upTo(40, {160})}, DecodeCase{161, "", {}, {}},
        DecodeCase{0, "", {}, {}}, DecodeCase{-3, "", {}, {}}, DecodeCase{1000, "", {}, {}},
        DecodeCase{2000, "", {}, {}}, DecodeCase{3000, "", {}, {}}, DecodeCase{1777, "", {}, {}},
        DecodeCase{1999, "", {}, {}}, DecodeCase{4000, "", {}, {}},
        DecodeCase{2103, "Back103", C::Background, upTo(40, {103})},
        DecodeCase{2110, "Back110", C::Background, upTo(40)}, DecodeCase{2121, "", {}, {}},
        DecodeCase{3090, "Sticker90", C::Sticker, upTo(40, {90})}, DecodeCase{3091, "", {}, {}}),
    [](const auto& p) {
        const std::int32_t code = p.param.code;
        // A minus sign is not allowed in a gtest name, so -3 becomes minus3.
        return (code < 0 ? "minus" + std::to_string(-code) : std::to_string(code));
    });

TEST_F(Unlocking, AFreeItemIsWrittenAgain) {
    manager().Checkopen(1);
    EXPECT_EQ(w.tw.store->snapshot(), (Snapshot{{"Head1", 1}}));
    EXPECT_EQ(w.hiddenOverlays(C::Head), upTo(40));
    EXPECT_EQ(message(), "잠금해제 되었습니다!");
}

// Tries both ends of each range from both sides. For Head that means 0 and 161 write nothing,
// while 1 and 160 each write their flag.
TEST_F(Unlocking, EveryRoutineTakesExactlyItsRangeByItsName) {
    for (const CategoryInfo& c : categories()) {
        if (!c.lockable()) continue;
        SCOPED_TRACE(std::string(c.unlockRoutine));
        const int last = c.lastUnlockFlag();
        for (const std::int32_t outside : {c.firstFlag - 1, last + 1}) {
            ASSERT_EQ(w.tw.world->call(manager(), c.unlockRoutine, nullptr, &outside), "");
            EXPECT_EQ(w.tw.store->snapshot(), Snapshot{}) << outside;
        }
        for (const std::int32_t inside : {c.firstFlag, last}) {
            ASSERT_EQ(w.tw.world->call(manager(), c.unlockRoutine, nullptr, &inside), "");
            EXPECT_EQ(readFlag(c.store, inside), 1);
        }
        EXPECT_EQ(w.tw.store->snapshot().size(), 2u);
        // The next category's outside checks expect an empty store, so these two flags must go
        // first.
        w.tw.store->deleteAll();
    }
    EXPECT_FALSE(w.tw.active("Custompanel")); // only Checkopen confirms
}

TEST_F(Unlocking, TheMessagePanelRestartsWithTheNewText) {
    std::vector<std::string> shown;
    // The hook reads the text at the moment the panel appears. Getting first and then second
    // proves that the text is set before showing, and that an already open panel is shown anew.
    PanelProbe::onShown = [&] { shown.push_back(message()); };
    manager().Custompanelopen("first");
    manager().Custompanelopen("second");
    EXPECT_EQ(shown, (std::vector<std::string>{"first", "second"}));
    EXPECT_TRUE(w.tw.active("Custompanel"));
    EXPECT_EQ(message(), "second");
}

TEST(UnlockingOnDisk, TheFlagIsOnDiskWhenTheMessageShows) {
    // mkdtemp writes the unique name into this array, so it must be writable.
    char pattern[] = "/tmp/dressup-unlock-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    const std::string path = dir + "/prefs.sqlite3";
    {
        UnlockWorld w("normal", openPreferenceFile(path));
        ASSERT_EQ(w.start(), "");
        std::int32_t onDisk = -1;
        std::string text;
        PanelProbe::onShown = [&] {
            // Opens the file a second time, so the value comes from disk and not from the world's
            // own store; -1 tells a missing flag from a stored one.
            onDisk = openPreferenceFile(path)->getInt("Body569", -1);
            text = w.tw.component<Text>("Custompaneltext")->text;
        };
        w.tw.component<Adsmanager>("Manager")->Checkopen(1569);
        EXPECT_EQ(onDisk, 1);
        EXPECT_EQ(text, "잠금해제 되었습니다!");
        // Items 1 to 7 are free and 8 is the one just unlocked, flag 569.
        EXPECT_EQ(w.hiddenOverlays(C::Cheerleader), upTo(8));
    }
    // Runs after the inner block, so the world and its open preference file are gone before the
    // folder is deleted.
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace dressup::testing
