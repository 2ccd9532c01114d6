// The real window under Xvfb: its title follows the interface language, and its
// size and place are remembered between runs unless no display can show them.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "game_process.h"
#include "platform/store/preference_store.h"

namespace dressup::testing {
namespace {

using namespace std::chrono_literals;

const char* kScene = R"([{"name": "Main Camera", "components": [{"type": "Camera"}]}])";

// command -v fails for a program that is not on the path, and && makes the check fail when either
// one is absent.
bool haveX() {
    return std::system("command -v Xvfb > /dev/null && command -v xdotool > /dev/null") == 0;
}

// Polls the window for at most thirty seconds until `done` holds.
template <class F> bool eventually(F done) {
    // 600 rounds of 50 ms make the thirty seconds; the check after the loop looks once more after
    // the last sleep.
    for (int i = 0; i < 600; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(50ms);
    }
    return done();
}

TEST(Window, TitleIsInTheInterfaceLanguageAndFollowsAChange) {
    if (!haveX()) GTEST_SKIP() << "Xvfb and xdotool are not installed";
    GameProcess game(kScene);
    // Stored before the start, so that the first title already has a language to follow.
    openPreferenceFile(game.prefs().string())->setString("Trans", "en");
    std::string error;
    ASSERT_TRUE(game.startWindow(900, 1400, error)) << error;
    EXPECT_TRUE(eventually([&] { return game.windowName() == "Dress Up"; })) << game.windowName();
    // Another program (here the test) changing the stored language while the game runs.
    openPreferenceFile(game.prefs().string())->setString("Trans", "kr");
    // The game is not restarted here, so the new title can come only from its noticing the changed
    // store while running.
    EXPECT_TRUE(eventually([&] { return game.windowName() == "옷입히기"; })) << game.windowName();
    EXPECT_TRUE(game.quit());
}

TEST(Window, SizeAndPlaceAreRememberedBetweenRuns) {
    if (!haveX()) GTEST_SKIP() << "Xvfb and xdotool are not installed";
    GameProcess game(kScene);
    std::string error;
    ASSERT_TRUE(game.startWindow(900, 1400, error)) << error;
    const auto first = game.geometry();
    ASSERT_TRUE(first);
    EXPECT_GT(first->height, first->width) << "portrait";
    EXPECT_LE(first->height, 1400) << "fits the desktop";

    ASSERT_TRUE(game.xdotool("windowsize {window} 450 800"));
    ASSERT_TRUE(game.xdotool("windowmove {window} 30 40"));
    // Resizing and moving are separate requests that the X server carries out in its own time. The
    // width shows that the first has arrived and x that the second has.
    ASSERT_TRUE(eventually([&] {
        const auto g = game.geometry();
        return g && g->width == 450 && g->x == 30;
    }));
    std::this_thread::sleep_for(300ms); // the game reads the change from its event queue
    ASSERT_TRUE(game.quit());

    // The same object keeps its folder and its X server, so what the second run knows about the
    // first comes from the files left in that folder.
    ASSERT_TRUE(game.startWindow(900, 1400, error)) << error;
    const auto again = game.geometry();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->width, 450);
    EXPECT_EQ(again->height, 800);
    EXPECT_EQ(again->x, 30);
    EXPECT_EQ(again->y, 40);
    EXPECT_TRUE(game.quit());
}

TEST(Window, ARememberedPlaceNoDisplayShowsGivesTheFittedWindow) {
    if (!haveX()) GTEST_SKIP() << "Xvfb and xdotool are not installed";
    // On the 900 by 1400 screen the first place lies wholly outside, the second starts inside but
    // is larger than the screen, and the third cannot be read as numbers.
    for (const char* remembered : {"5000 5000 450 800", "0 0 1200 2200", "not numbers at all"}) {
        SCOPED_TRACE(remembered);
        GameProcess game(kScene);
        std::ofstream(game.windowFile()) << remembered << "\n";
        std::string error;
        ASSERT_TRUE(game.startWindow(900, 1400, error)) << error;
        const auto g = game.geometry();
        ASSERT_TRUE(g);
        EXPECT_GT(g->height, g->width);
        EXPECT_GE(g->x, 0);
        // The remembered 5000 with a width of 450 would end at 5450, so this fails if the first
        // place were used as it stands.
        EXPECT_LE(g->x + g->width, 900);
        EXPECT_LE(g->y + g->height, 1400);
        EXPECT_TRUE(game.quit());
    }
}

TEST(Window, ItsPlaceFileIsReplacedNeverFollowedAndNoPartSurvives) {
    if (!haveX()) GTEST_SKIP() << "Xvfb and xdotool are not installed";
    namespace fs = std::filesystem;
    // before prepares the obstacle in the scratch folder once the GameProcess exists and before
    // the game starts.
    struct Case {
        const char* name;
        std::function<void(const fs::path& file, const fs::path& outside)> before;
        bool kept; // the place is in the file after the run
    };
    const Case cases[] = {
        {"a part a killed run left",
         [](const fs::path& file, const fs::path&) {
             // Cut off in the middle of the third number, as a write stopped halfway would leave
             // it.
             std::ofstream(file.string() + ".part") << "30 40 4";
         },
         true},
        {"a link pointing outside",
         [](const fs::path& file, const fs::path& outside) { fs::create_symlink(outside, file); },
         true},
        {"a FIFO",
         [](const fs::path& file, const fs::path&) { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); },
         true},
        {"a folder", [](const fs::path& file, const fs::path&) { fs::create_directory(file); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameProcess game(kScene);
        // This file is never created by the test, so the link case starts with a dangling link. If
        // the file exists after the run, the game wrote through the link.
        const fs::path outside = game.dir() / "outside.txt";
        c.before(game.windowFile(), outside);
        std::string error;
        // Opening a FIFO normally blocks until the other end is opened too. A game that hung on it
        // before showing its window would fail here after the bounded wait.
        ASSERT_TRUE(game.startWindow(900, 1400, error)) << error;
        // symlink_status looks at the entry itself; a plain exists would follow a dangling link
        // and call it absent.
        EXPECT_FALSE(fs::exists(fs::symlink_status(game.windowFile().string() + ".part")))
            << "gone at start";
        ASSERT_TRUE(game.quit());
        EXPECT_FALSE(fs::exists(fs::symlink_status(game.windowFile().string() + ".part")));
        EXPECT_FALSE(fs::exists(outside)) << "written through the link";
        // A link, a FIFO and a folder are all not regular files when they are not followed, so
        // true means that the obstacle was replaced by a real file. The folder is expected to
        // stay, hence kept is false for it.
        EXPECT_EQ(fs::is_regular_file(fs::symlink_status(game.windowFile())), c.kept);
        if (!c.kept) continue;
        // Four whole numbers must be readable, which the cut-off part file with its three could
        // not give.
        std::ifstream in(game.windowFile());
        int x, y, w, h;
        EXPECT_TRUE(in >> x >> y >> w >> h);
    }
}

} // namespace
} // namespace dressup::testing
