// Progress and the look survive SIGKILL: a locked item is unlocked through a completed
// simulated advertisement, and at a random moment after the confirmation shows
// (while the game goes on writing settings and unlocking more) the game is
// killed. Restarted, it must show the item unlocked (no unlock lost) and find
// its store sound (no store damaged: SQLite's integrity check passes, nothing
// was kept aside as damaged and the player is told nothing). Likewise a look
// confirmed on screen (a head, a back hair, a sticker placed and dragged) is
// there after the kill, while the game goes on changing the background. A copy of the
// progress file alone, taken right after the kill without SQLite's log beside
// it (a player's backup), must hold the unlock as well.
//
// DRESSUP_KILL_ROUNDS sets the rounds (default 10, and 4 in the sanitizer build,
// where each round takes seconds; the figure in docs/reliability.md is from 100),
// DRESSUP_KILL_SEED the seed a failure names.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <signal.h>
#include <sstream>
#include <thread>

#include "game_process.h"
#include "platform/store/preference_store.h"
#include "state/catalogue.h"

namespace dressup::reliability {
namespace {

using namespace std::chrono_literals;
using Vec3Json = std::vector<double>;

#if defined(__SANITIZE_ADDRESS__)
constexpr int kDefaultRounds = 4;
#else
constexpr int kDefaultRounds = 10;
#endif

std::uint64_t envNumber(const char* name, std::uint64_t fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::strtoull(text, nullptr, 10) : fallback;
}

// A locked item on a costume panel of one page, so its lock can be clicked.
struct LockedItem {
    const CategoryInfo* category;
    int item;
    std::string lock() const { return std::string(category->name) + "Lock" + std::to_string(item); }
    std::string flag() const { return "Body" + std::to_string(category->flagOf(item)); }
};

LockedItem pickLockedItem(std::mt19937_64& random) {
    std::vector<LockedItem> items;
    for (const CategoryInfo& c : categories())
        if (c.store == FlagStore::Body && c.items <= 40)
            for (int item = c.freeItems + 1; item <= c.items; ++item)
                items.push_back({&c, item});
    return items[std::uniform_int_distribution<std::size_t>(0, items.size() - 1)(random)];
}

std::string unlockThenKeepWriting(const LockedItem& item, const std::string& confirmed,
                                  std::mt19937_64& random) {
    std::ostringstream s;
    s << "frames 2\ncall Menu Titlepanelopen 2\ncall Menu Cospanelopen " << item.category->panel
      << "\nad complete\nclick " << item.lock() << "\nwait 6\nstate " << confirmed << "\n";
    // Writes go on until the kill: the screen state, the language and more unlocks.
    std::uniform_int_distribution<int> code(1001, 1776);
    for (int i = 0; i < 2000; ++i)
        s << "call Menu Titlepanelopen " << 1 + i % 2 << "\ncall Tansbutton Transgo "
          << (i % 3 ? "kr" : "en") << "\ncall Adsmanager Checkopen " << code(random)
          << "\nframes 1\n";
    return s.str();
}

TEST(Kills, NoUnlockIsLostAndNoStoreIsDamaged) {
    const int rounds = int(envNumber("DRESSUP_KILL_ROUNDS", kDefaultRounds));
    const std::uint64_t seed = envNumber("DRESSUP_KILL_SEED", std::random_device{}());
    std::mt19937_64 random(seed);
    SCOPED_TRACE("DRESSUP_KILL_SEED=" + std::to_string(seed));
    int lost = 0, damaged = 0, endedFirst = 0, lostAlone = 0;
    for (int round = 1; round <= rounds; ++round) {
        const Folder folder;
        const std::string prefs = folder.file("prefs.sqlite3");
        const std::string confirmed = folder.file("confirmed.json");
        const LockedItem item = pickLockedItem(random);
        SCOPED_TRACE("round " + std::to_string(round) + ", " + item.lock());
        GameProcess game({"--prefs", prefs, "--script",
                          folder.write("play.txt", unlockThenKeepWriting(item, confirmed, random))},
                         folder.file("play.log"));

        nlohmann::json state;
        const auto deadline = std::chrono::steady_clock::now() + 120s;
        while ((state = readState(confirmed)).is_null() && game.running() &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(2ms);
        ASSERT_FALSE(state.is_null()) << "no confirmation\n" << game.wait().output;
        ASSERT_EQ(stateObject(state, "Custompaneltext").value("text", ""), "잠금해제 되었습니다!");
        ASSERT_EQ(state["prefs"].value(item.flag(), 0), 1);

        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 300'000)(random)));
        endedFirst += !game.running();
        game.kill(SIGKILL);
        game.wait();

        const std::string alone = folder.file("alone.sqlite3");
        std::filesystem::copy_file(prefs, alone);
        const std::string aloneProblems = storeProblems(alone);
        const bool aloneHolds = openPreferenceFile(alone)->getInt(item.flag(), 0) == 1;
        lostAlone += !aloneHolds || !aloneProblems.empty();
        EXPECT_TRUE(aloneHolds);
        EXPECT_EQ(aloneProblems, "");

        const std::string problems = storeProblems(prefs);
        const bool keptAside = !keptCopies(prefs).empty();
        const std::string after = folder.file("after.json");
        const GameResult restart =
            runGame({"--prefs", prefs, "--script",
                     folder.write("look.txt", "frames 2\ncall Menu Titlepanelopen 2\n"
                                              "call Menu Cospanelopen " +
                                                  std::to_string(item.category->panel) +
                                                  "\nstate " + after + "\n")},
                    folder.file("look.log"));
        const nlohmann::json look = readState(after);
        ASSERT_EQ(restart.exitCode, 0) << restart.output;
        const bool told = restart.output.find("telling the player") != std::string::npos;
        const nlohmann::json& lock = stateObject(look, item.lock());
        const bool unlocked = look.is_object() && look["prefs"].value(item.flag(), 0) == 1 &&
                              !lock.value("activeInHierarchy", true);
        lost += !unlocked;
        damaged += !problems.empty() || keptAside || told;
        EXPECT_TRUE(unlocked);
        EXPECT_EQ(problems, "");
        EXPECT_FALSE(keptAside);
        EXPECT_FALSE(told) << restart.output;
    }
    std::cout << "[ figure   ] kills: " << rounds << " rounds, " << lost << " unlocks lost, "
              << damaged << " stores damaged, " << lostAlone
              << " copies of the file alone without the unlock or sound, " << endedFirst
              << " games ended before the kill (DRESSUP_KILL_SEED=" << seed << ")\n";
    EXPECT_EQ(endedFirst, 0) << "the writing after the confirmation is too short to be killed";
}

// A look changed as a player would (a head, a back hair, a sticker placed and
// dragged) and confirmed on screen; afterwards only the background changes, so
// whatever the kill catches, the confirmed parts must come back.
std::string lookThenKeepChanging(int head, int hair, int sticker, const std::string& confirmed) {
    std::ostringstream s;
    s << "frames 2\ncall Allcosclick Headopen " << head << "\ncall Allcosclick Overallsopen "
      << hair << "\ncall Allcosclick Stickeropen " << sticker
      << "\nframes 1\ndown 170 320\nmove 300 900\nmove 310 910\nup\nwait 0.3\nstate " << confirmed
      << "\n";
    for (int i = 0; i < 2000; ++i)
        s << "call Allcosclick Backgroundopen " << 1 + i % 40 << "\nframes 1\n";
    return s.str();
}

TEST(Kills, NoConfirmedLookIsLost) {
    const int rounds = int(envNumber("DRESSUP_KILL_ROUNDS", kDefaultRounds));
    const std::uint64_t seed = envNumber("DRESSUP_KILL_SEED", std::random_device{}());
    std::mt19937_64 random(seed);
    SCOPED_TRACE("DRESSUP_KILL_SEED=" + std::to_string(seed));
    const auto pick = [&random](int last) {
        return std::uniform_int_distribution<int>(2, last)(random);
    };
    int lost = 0, endedFirst = 0;
    for (int round = 1; round <= rounds; ++round) {
        const Folder folder;
        const std::string prefs = folder.file("prefs.sqlite3");
        const std::string confirmed = folder.file("confirmed.json");
        const int head = pick(categoryInfo(CostumeCategory::Head).freeItems);
        const int hair = pick(12);
        const int sticker = pick(categoryInfo(CostumeCategory::Sticker).freeItems);
        SCOPED_TRACE("round " + std::to_string(round));
        GameProcess game(
            {"--prefs", prefs, "--script",
             folder.write("play.txt", lookThenKeepChanging(head, hair, sticker, confirmed))},
            folder.file("play.log"));
        nlohmann::json state;
        const auto deadline = std::chrono::steady_clock::now() + 120s;
        while ((state = readState(confirmed)).is_null() && game.running() &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(2ms);
        ASSERT_FALSE(state.is_null()) << "no confirmation\n" << game.wait().output;
        const Vec3Json moved = stateObject(state, "Sticker template").value("position", Vec3Json{});
        ASSERT_EQ(stateObject(state, "head").value("sprite", ""), "head/" + std::to_string(head));

        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 300'000)(random)));
        endedFirst += !game.running();
        game.kill(SIGKILL);
        game.wait();

        const std::string after = folder.file("after.json");
        const GameResult restart =
            runGame({"--prefs", prefs, "--script",
                     folder.write("look.txt", "frames 2\nstate " + after + "\n")},
                    folder.file("look.log"));
        ASSERT_EQ(restart.exitCode, 0) << restart.output;
        const nlohmann::json look = readState(after);
        const nlohmann::json& placed = stateObject(look, "Sticker template");
        const bool kept =
            look.is_object() &&
            stateObject(look, "head").value("sprite", "") == "head/" + std::to_string(head) &&
            stateObject(look, "hairback").value("sprite", "") ==
                "hairback/" + std::to_string(hair) &&
            placed.value("sprite", "") == "sticker/" + std::to_string(sticker) &&
            placed.value("position", Vec3Json{}) == moved;
        lost += !kept;
        EXPECT_TRUE(kept) << look.dump().substr(0, 400);
    }
    std::cout << "[ figure   ] look kills: " << rounds << " rounds, " << lost
              << " confirmed looks lost, " << endedFirst
              << " games ended before the kill (DRESSUP_KILL_SEED=" << seed << ")\n";
    EXPECT_EQ(endedFirst, 0) << "the changes after the confirmation are too short to be killed";
}

} // namespace
} // namespace dressup::reliability
