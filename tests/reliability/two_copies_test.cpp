// Two copies of the game on one progress file at once: both run, each unlocks
// an item while the other keeps reading, and each read that starts after the
// other's unlock was saved sees it (the flag in the store and the lock hidden);
// the file stays sound.
//
// Each copy opens the Cass panel and dumps its state 24 times; the dumps'
// modification times order one copy's reads against the other's unlock.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>

#include "game_process.h"

namespace dressup::reliability {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kDumps = 24;
constexpr int kUnlockAfter = kDumps / 2; // the unlock comes after this dump
// File times come from a clock that ticks in milliseconds; this keeps orderings certain.
constexpr auto kMargin = 20ms;

struct Copy {
    std::string name; // "a" or "b"
    int cassItem;     // the item of Cass (all locked) this copy unlocks
    std::string flag() const { return "Body" + std::to_string(558 + cassItem); }
    std::string lock() const { return "CassLock" + std::to_string(cassItem); }
    fs::path dump(const Folder& folder, int k) const {
        return folder.path() / (name + std::to_string(k) + ".json");
    }
    std::string script(const Folder& folder) const {
        std::ostringstream s;
        s << "frames 2\ncall Menu Titlepanelopen 2\n";
        for (int k = 1; k <= kDumps; ++k) {
            s << "frames 6\ncall Menu Cospanelopen 12\nstate " << dump(folder, k).string() << "\n";
            if (k == kUnlockAfter) s << "call Adsmanager Checkopen " << 1558 + cassItem << "\n";
        }
        return s.str();
    }
};

// How `reader` saw `writer`'s unlock: dumps read after it was saved must show it.
void expectSeen(const Folder& folder, const Copy& reader, const Copy& writer) {
    const auto saved = fs::last_write_time(writer.dump(folder, kUnlockAfter + 1));
    const auto before = fs::last_write_time(writer.dump(folder, kUnlockAfter));
    int after = 0, earlier = 0;
    for (int k = 2; k <= kDumps; ++k) {
        const nlohmann::json state = readState(reader.dump(folder, k));
        ASSERT_TRUE(state.is_object()) << reader.name << k;
        const bool flag = state["prefs"].value(writer.flag(), 0) == 1;
        const bool hidden = !stateObject(state, writer.lock()).value("activeInHierarchy", true);
        // The reads of dump k begin once dump k - 1 is written.
        if (fs::last_write_time(reader.dump(folder, k - 1)) > saved + kMargin) {
            ++after;
            EXPECT_TRUE(flag && hidden) << reader.name << k << " missed " << writer.name;
        } else if (fs::last_write_time(reader.dump(folder, k)) + kMargin < before) {
            ++earlier;
            EXPECT_FALSE(flag || hidden) << reader.name << k << " saw the future";
        }
    }
    EXPECT_GT(after, 0) << reader.name << " made no read after " << writer.name << " unlocked";
    EXPECT_GT(earlier, 0) << reader.name << " made no read before " << writer.name << " unlocked";
}

TEST(TwoCopies, EachSeesTheOthersUnlockAtItsNextReadAndTheFileStaysSound) {
    const Folder folder;
    const std::string prefs = folder.file("prefs.sqlite3");
    const Copy a{"a", 1}, b{"b", 2};
    GameProcess first({"--prefs", prefs, "--script", folder.write("a.txt", a.script(folder))},
                      folder.file("a.log"));
    GameProcess second({"--prefs", prefs, "--script", folder.write("b.txt", b.script(folder))},
                       folder.file("b.log"));
    const GameResult ra = first.wait(), rb = second.wait();
    ASSERT_EQ(ra.exitCode, 0) << ra.output;
    ASSERT_EQ(rb.exitCode, 0) << rb.output;
    EXPECT_EQ(ra.output.find("telling the player"), std::string::npos) << ra.output;
    EXPECT_EQ(rb.output.find("telling the player"), std::string::npos) << rb.output;

    expectSeen(folder, b, a);
    expectSeen(folder, a, b);

    EXPECT_EQ(storeProblems(prefs), "");
    EXPECT_TRUE(keptCopies(prefs).empty());
    const nlohmann::json last = readState(a.dump(folder, kDumps));
    EXPECT_EQ(last["prefs"].value(a.flag(), 0), 1);
}

} // namespace
} // namespace dressup::reliability
