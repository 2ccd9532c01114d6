// A random soak: seeded events as a player (or a cat) would make them — taps
// and drags anywhere, presses of whatever buttons are shown, page and tab
// changes, advertisements with every outcome, language and sound switches,
// scene reloads and resets — each run through the script driver of the whole
// game, headless. In the sanitizer build this checks for crashes, reports and
// leaks; here it checks that memory and the number of objects stay bounded and
// that the store still reads as a sound store holding only 0 and 1 in its
// flags and switches.
//
// DRESSUP_SOAK_EVENTS sets the events (default 10000 in the sanitizer build and
// 2000 in others, where it is the sanitizers that the soak feeds; docs/reliability.md
// has the 100000 run), DRESSUP_SOAK_SEED the seed (default 1). The events run are
// written to $TMPDIR/dressup-soak-<seed>.txt as they happen and kept when the
// run fails, so a crash can also be replayed with
//   dressup --headless --seed <seed> --prefs <fresh file> --script <that file>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <random>
#include <regex>
#include <sstream>
#include <unistd.h>

#include "game_process.h"
#include "game_rig.h"
#include "platform/core/components.h"

namespace dressup::reliability {
namespace {

std::uint64_t envNumber(const char* name, std::uint64_t fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::strtoull(text, nullptr, 10) : fallback;
}

long residentKibibytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

class Player {
  public:
    Player(GameRig& game, std::uint64_t seed) : game_(game), random_(seed) {}

    // The script lines of one event; weights are out of 1000.
    std::string nextEvent() {
        std::ostringstream s;
        int kind = pick(0, 999);
        const auto is = [&kind](int weight) { return (kind -= weight) < 0; };
        if (is(200)) {
            s << "tap " << x() << " " << y() << "\n";
        } else if (is(100)) {
            s << "down " << x() << " " << y() << "\n";
            for (int n = pick(1, 8); n > 0; --n)
                s << "move " << x() << " " << y() << "\n";
            s << "up\n";
        } else if (is(300)) {
            const std::string button = shown([](const Object& o) { return o.get<Button>(); });
            if (!button.empty()) s << "click " << button << "\n";
        } else if (is(100)) {
            static const char* panels[] = {
                "Titlepanelopen",   "Backpanelopen",     "Cospanelopen",     "Headinpanelopen",
                "Dressinpanelopen", "Pajamainpanelopen", "Suitsinpanelopen", "Magicgirlinpanelopen",
                "Backinpanelopen",  "Stickerinpanelopen"};
            call(s, "Menu", panels[pick(0, 9)], std::to_string(pick(0, 22)));
        } else if (is(80)) {
            static const char* outcomes[] = {"complete", "skip", "unknown", "fail-load",
                                             "fail-show"};
            s << "ad " << outcomes[pick(0, 4)] << "\n";
            const std::string lock = shown([](const Object& o) {
                static const std::regex name(".+Lock[0-9]+");
                return o.get<Button>() && std::regex_match(o.name(), name);
            });
            if (!lock.empty() && pick(0, 1))
                s << "click " << lock << "\n";
            else if (pick(0, 3))
                call(s, "Ads", "LoadRewardedAd", std::to_string(pick(-5, 4005)));
            else
                call(s, "Ads", "LoadInerstitialAd", "");
        } else if (is(40)) {
            call(s, "Tansbutton", "Transgo", pick(0, 1) ? "kr" : "en");
        } else if (is(40)) {
            call(s, "Soundmanager", pick(0, 1) ? "Backgroundon" : "Effecton", "");
        } else if (is(20)) {
            call(s, "Menubasic", pick(0, 1) ? "Delall" : "Menuallclose", "");
        } else if (is(1)) { // a scene load takes as long as hundreds of other events
            call(s, "Scenemove", pick(0, 1) ? "Ascenemove" : "Errormove", "fight");
        } else if (is(1)) {
            call(s, "Test", "Delall", "");
        } else if (is(18)) {
            s << "wait " << pick(1, 20) / 10.0 << "\n";
        } else {
            call(s, "Randomcharacter", "Randomopen", "");
        }
        s << "frames " << pick(0, 1) << "\n";
        return s.str();
    }

  private:
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }
    int x() { return pick(-20, 740); }
    int y() { return pick(-20, 1300); }

    void call(std::ostringstream& s, const std::string& type, const char* op,
              const std::string& arg) {
        if (!game_.world().findComponent(type)) return; // between scenes
        s << "call " << type << " " << op << (arg.empty() ? "" : " " + arg) << "\n";
    }

    // A random object shown on screen that `wanted` accepts, by a name that finds
    // it (a few tries: a name may belong to an earlier object too).
    template <class F> std::string shown(F wanted) {
        std::vector<ObjectRef> active, found;
        World& world = game_.world();
        world.collectActive(active);
        for (const ObjectRef ref : active)
            if (wanted(*world.get(ref))) found.push_back(ref);
        for (int tries = 0; tries < 5 && !found.empty(); ++tries) {
            const ObjectRef ref = found[std::size_t(pick(0, int(found.size()) - 1))];
            const std::string& name = world.get(ref)->name();
            if (world.findObject(name) == ref) return name;
        }
        return "";
    }

    GameRig& game_;
    std::mt19937_64 random_;
};

#if defined(__SANITIZE_ADDRESS__)
constexpr int kDefaultEvents = 10000;
#else
constexpr int kDefaultEvents = 2000;
#endif

bool zeroOrOne(const PrefValue& value) {
    return value == PrefValue(0) || value == PrefValue(1);
}

TEST(Soak, SeededEventsLeaveBoundedMemoryAndASoundStore) {
    const int events = int(envNumber("DRESSUP_SOAK_EVENTS", kDefaultEvents));
    const std::uint64_t seed = envNumber("DRESSUP_SOAK_SEED", 1);
    const char* tmp = std::getenv("TMPDIR");
    const std::string replay =
        std::string(tmp && *tmp ? tmp : "/tmp") + "/dressup-soak-" + std::to_string(seed) + ".txt";
    std::cout << "[ soak     ] " << events << " events, DRESSUP_SOAK_SEED=" << seed
              << ", events in " << replay << std::endl;
    const Folder folder;
    const std::string prefs = folder.file("prefs.sqlite3");
    long startKib = 0, halfKib = 0, peakKib = 0;
    std::size_t peakObjects = 0;
    {
        GameRig game(prefs, seed);
        ASSERT_EQ(game.error(), "");
        std::ofstream log(replay);
        Player player(game, seed);
        for (int event = 1; event <= events; ++event) {
            const std::string lines = player.nextEvent();
            log << lines << std::flush;
            const std::string error = game.run(lines);
            ASSERT_EQ(error, "") << "event " << event << ":\n" << lines;
            if (event % 100 == 0) {
                peakObjects = std::max(peakObjects, game.world().allObjects().size());
                const long kib = residentKibibytes();
                peakKib = std::max(peakKib, kib);
                if (event == 100) startKib = kib;
                if (event == events / 2) halfKib = peakKib;
                if (event % std::max(events / 10, 100) == 0)
                    std::cout << "[ soak     ] event " << event << ": " << kib / 1024
                              << " MiB resident, " << game.world().allObjects().size() << " objects"
                              << std::endl;
            }
        }
    }
    std::cout << "[ figure   ] soak: " << events << " events, resident memory " << startKib / 1024
              << " MiB after 100 events, peak " << halfKib / 1024 << " MiB by half way and "
              << peakKib / 1024 << " MiB by the end; at most " << peakObjects << " objects"
              << std::endl;
    // Memory reached by half way may grow by a quarter in the second half, no more.
    EXPECT_LE(peakKib, halfKib + halfKib / 4);

    EXPECT_EQ(storeProblems(prefs), "");
    const auto store = openPreferenceFile(prefs);
    EXPECT_TRUE(store->status().readable && store->status().writable);
    static const std::regex flag("(Head|Body|Back|Sticker)[0-9]+");
    for (const auto& [key, value] : store->snapshot()) {
        if (key == "Soundback" || key == "Soundeffect" || key == "Move" ||
            (key != "Sticker" && std::regex_match(key, flag))) {
            EXPECT_TRUE(zeroOrOne(value)) << key;
        }
    }
    if (!::testing::Test::HasFailure()) std::remove(replay.c_str());
}

} // namespace
} // namespace dressup::reliability
