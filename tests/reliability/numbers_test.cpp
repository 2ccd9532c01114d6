// Every public operation that takes a number, called as a script would
// (`call TYPE OP ARG`) with 0, -1, INT_MIN, INT_MAX and one past the end of
// every list the game has (panels, pages, each category's items, the flag
// stores, the blocks of item codes): nothing crashes, nothing is written under
// a key outside the stores' ranges, flags only ever get 1, and no call writes
// more than one log line.
#include <gtest/gtest.h>

#include <climits>
#include <regex>
#include <set>
#include <string>

#include "../support/log_capture.h"
#include "game_process.h"
#include "game_rig.h"
#include "state/catalogue.h"

namespace dressup::reliability {
namespace {

std::set<std::int32_t> awkwardNumbers() {
    std::set<std::int32_t> lengths = {2, 3, 21, 120, 999, 1999, 2999, 3999};
    for (const CategoryInfo& c : categories()) {
        lengths.insert(c.items);
        lengths.insert((c.items + 39) / 40); // its pages
        if (c.lockable()) lengths.insert(c.itemCodeOf(c.items));
    }
    for (const FlagStoreInfo& s : flagStores())
        if (s.store != FlagStore::None) lengths.insert(s.size);
    std::set<std::int32_t> numbers = {0, -1, INT_MIN, INT_MAX};
    for (const std::int32_t n : lengths)
        numbers.insert(n + 1);
    return numbers;
}

// The flag number of a key of a flag store, or 0.
int flagNumber(const std::string& key, const FlagStoreInfo& s) {
    static const std::regex number("[1-9][0-9]{0,5}");
    if (key.size() <= s.stem.size() || key.compare(0, s.stem.size(), s.stem) != 0) return 0;
    const std::string rest = key.substr(s.stem.size());
    return std::regex_match(rest, number) ? std::stoi(rest) : 0;
}

// Keys the game may hold: the settings, the saved outfit and the flag ranges
// of the catalogue's stores.
bool allowedKey(const std::string& key) {
    static const std::set<std::string> settings = {
        "Move", "Sticker", "Trans", "Soundback", "Soundeffect", "Gold", "Timedate", "Character1"};
    if (settings.count(key)) return true;
    for (const FlagStoreInfo& s : flagStores())
        if (s.store != FlagStore::None)
            if (const int n = flagNumber(key, s); n >= s.first && n <= s.size) return true;
    return false;
}

bool isFlag(const std::string& key) {
    if (key == "Sticker") return false;
    for (const FlagStoreInfo& s : flagStores())
        if (s.store != FlagStore::None &&
            std::regex_match(key, std::regex(std::string(s.stem) + "[0-9]+")))
            return true;
    return false;
}

TEST(NumbersOutOfRange, NoCrashNoStrayWriteAtMostOneLogLinePerCall) {
    const Folder folder;
    GameRig game(folder.file("prefs.sqlite3"), 1);
    ASSERT_EQ(game.error(), "");
    ASSERT_EQ(game.run("frames 2"), "");

    const std::set<std::int32_t> numbers = awkwardNumbers();
    int calls = 0;
    for (const TypeInfo* type : game.world().registry().all()) {
        for (const OperationInfo& op : type->operations) {
            if (op.arg != ArgKind::Int || !game.world().findComponent(type->name)) continue;
            for (const std::int32_t n : numbers) {
                const std::string line =
                    "call " + type->name + " " + op.name + " " + std::to_string(n);
                testing::LogCapture log;
                ASSERT_EQ(game.run(line), "") << line;
                ++calls;
                EXPECT_LE(log.lines.size(), 1u)
                    << line << ": " << ::testing::PrintToString(log.lines);
                for (const auto& [key, value] : game.store().snapshot()) {
                    EXPECT_TRUE(allowedKey(key)) << line << " wrote " << key;
                    if (isFlag(key)) {
                        EXPECT_EQ(value, PrefValue(1)) << line << " wrote " << key;
                    }
                }
            }
        }
    }
    std::cout << "[ figure   ] numbers: " << calls << " calls with " << numbers.size()
              << " numbers each, no crash\n";
    // Whatever the calls started (advertisements, stickers, delays) plays out.
    testing::LogCapture log;
    EXPECT_EQ(game.run("wait 10"), "");
    EXPECT_GT(calls, 0);
}

} // namespace
} // namespace dressup::reliability
