// Two copies of the game on one progress file at once: both run, each unlocks
// an item while the other is open on the file, and every read that one copy
// makes after the other's unlock was saved sees it (the flag in the store and
// the lock hidden); the file stays sound.
//
// Each copy opens the Cass panel and dumps its state kDumps times. The test
// pauses and resumes the copies (SIGSTOP, SIGCONT) so that their reads and
// unlocks take turns, whatever the machine's load:
//   A starts and makes a read; B starts and makes a read; A unlocks;
//   B reads and unlocks; A reads; both finish.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

#include "game_process.h"

namespace dressup::reliability {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kDumps = 16;
constexpr int kUnlockAfter = kDumps / 2; // the unlock comes after this dump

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
            // Time for the test to pause the copy before it goes on.
            if (k == 1) s << "frames 120\n";
            if (k == kUnlockAfter) s << "call Adsmanager Checkopen " << 1558 + cassItem << "\n";
        }
        return s.str();
    }
};

// Waits until each copy has written its dump `k`, pausing each the moment it has.
void pauseAfter(const Folder& folder, int k,
                std::vector<std::pair<const Copy*, GameProcess*>> copies) {
    const auto deadline = std::chrono::steady_clock::now() + 120s;
    while (!copies.empty() && std::chrono::steady_clock::now() < deadline) {
        for (auto it = copies.begin(); it != copies.end();) {
            if (readState(it->first->dump(folder, k)).is_null()) {
                ++it;
                continue;
            }
            it->second->kill(SIGSTOP);
            it = copies.erase(it);
        }
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_TRUE(copies.empty()) << copies.front().first->name << " did not write dump " << k;
}

// How `reader` saw `writer`'s unlock: the dumps read after it was saved show it,
// the dumps read before do not.
void expectSeen(const Folder& folder, const Copy& reader, const Copy& writer) {
    const auto saved = fs::last_write_time(writer.dump(folder, kUnlockAfter + 1));
    const auto before = fs::last_write_time(writer.dump(folder, kUnlockAfter));
    int after = 0, earlier = 0;
    for (int k = 1; k <= kDumps; ++k) {
        const nlohmann::json state = readState(reader.dump(folder, k));
        ASSERT_TRUE(state.is_object()) << reader.name << k;
        const bool flag = state["prefs"].value(writer.flag(), 0) == 1;
        const bool hidden = !stateObject(state, writer.lock()).value("activeInHierarchy", true);
        // The reads of dump k begin once dump k - 1 is written (the first, at start).
        if (k > 1 && fs::last_write_time(reader.dump(folder, k - 1)) > saved) {
            ++after;
            EXPECT_TRUE(flag && hidden) << reader.name << k << " missed " << writer.name;
        } else if (fs::last_write_time(reader.dump(folder, k)) < before) {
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
    // The second copy starts once the first is up and paused: two starts at the
    // same moment both write their start-up settings, and on a loaded machine one
    // of those writes can wait past a frame for the other's lock (then it is told
    // as waiting and lands with the next write), which is not what this test is
    // about.
    GameProcess first({"--prefs", prefs, "--script", folder.write("a.txt", a.script(folder))},
                      folder.file("a.log"));
    pauseAfter(folder, 1, {{&a, &first}});
    GameProcess second({"--prefs", prefs, "--script", folder.write("b.txt", b.script(folder))},
                       folder.file("b.log"));
    pauseAfter(folder, 1, {{&b, &second}});
    first.kill(SIGCONT);
    pauseAfter(folder, kUnlockAfter + 1, {{&a, &first}});
    second.kill(SIGCONT);
    pauseAfter(folder, kUnlockAfter + 1, {{&b, &second}});
    first.kill(SIGCONT);
    const GameResult ra = first.wait();
    second.kill(SIGCONT);
    const GameResult rb = second.wait();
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
    EXPECT_EQ(last["prefs"].value(b.flag(), 0), 1);
}

} // namespace
} // namespace dressup::reliability
