// Capturing the picture: a PNG of the screen without its menus, named after the
// date and time, confirmed on the message panel.
#include <SDL_image.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>

#include "dressup/menubasic.h"
#include "fight_fixture.h"
#include "platform/store/preference_store_memory.h"
#include "platform/video/host.h"

namespace dressup::testing {
namespace {

namespace fs = std::filesystem;

// The pixels of a PNG as RGBA rows, or empty.
std::vector<std::uint8_t> pixels(const fs::path& png, int& w, int& h) {
    // A file that cannot be loaded gives an empty vector and leaves w and h as the caller set
    // them, so callers start both at 0 and check the size or the emptiness.
    SDL_Surface* loaded = IMG_Load(png.c_str());
    if (!loaded) return {};
    // One fixed byte order, red, green, blue, alpha, whatever format the file was loaded in, so
    // that two pictures can be compared byte for byte.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    w = rgba->w;
    h = rgba->h;
    std::vector<std::uint8_t> out(std::size_t(w) * h * 4);
    // The rows are copied one by one because a surface may pad each row: its pitch can be more
    // than w * 4. The result has no padding, so at a width of 720 row 1 begins at byte 2880.
    for (int y = 0; y < h; ++y)
        std::memcpy(&out[std::size_t(y) * w * 4],
                    static_cast<const std::uint8_t*>(rgba->pixels) + std::size_t(y) * rgba->pitch,
                    std::size_t(w) * 4);
    SDL_FreeSurface(rgba);
    return out;
}

// How many pixels of the rows from y0 to y1 differ between two pictures.
int differing(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, int w, int y0,
              int y1) {
    // y1 itself is not compared. A pixel counts once however many of its four bytes differ. Both
    // pictures must be w wide and reach down to y1, as nothing here checks the index.
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < w; ++x) {
            const std::size_t i = (std::size_t(y) * w + x) * 4;
            n += std::memcmp(&a[i], &b[i], 4) != 0;
        }
    return n;
}

// The game saves into "pics" below the test's own folder, and pictures() lists only that. Files a
// test puts beside it, such as bare.png, are therefore not taken for captures.
class CaptureTest : public FightTest {
  protected:
    void SetUp() override {
        // The process id keeps test programs that run at the same time apart. Clearing the folder
        // first removes what an earlier process with the same id may have left.
        folder = fs::temp_directory_path() / ("dressup-capture-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override {
        // The game ends before its folder is removed. The host belongs to the game, so the pointer
        // is cleared with it.
        tw.reset();
        host = nullptr;
        fs::remove_all(folder);
    }
    // The host is borrowed from the running game: it is good until the next start or until tw is
    // reset.
    void startWithHost(const std::string& picturesDir) {
        GameOptions options = fightOptions();
        options.pictures = picturesDir;
        start(nullptr, options, HostKind::offscreen);
        host = tw->game->host();
    }
    // Before the first capture the folder may not exist, and iterating over it would throw, so
    // that case gives an empty list. Links are listed too, and the order is unspecified.
    std::vector<fs::path> pictures() const {
        std::vector<fs::path> out;
        if (fs::exists(folder / "pics"))
            for (const auto& e : fs::directory_iterator(folder / "pics"))
                out.push_back(e.path());
        return out;
    }

    fs::path folder;
    Host* host = nullptr; // the game's offscreen host
};

// The capture is compared with two screenshots of the same world: one with the menus hidden by
// hand, which it must equal, and one with the menu bar back, which it must not.
TEST_F(CaptureTest, WritesThePictureWithoutMenusAndNamesIt) {
    startWithHost((folder / "pics").string());
    call("Allcosclick", "Overallsopen", 2);
    tapObject("Titlepanel1Capture");
    const std::vector<fs::path> written = pictures();
    ASSERT_EQ(written.size(), 1u);
    const std::string name = written[0].filename().string();
    EXPECT_TRUE(std::regex_match(name, std::regex(R"(dressup-\d{4}-\d\d-\d\d-\d{6}\.png)")))
        << name;
    EXPECT_TRUE(active("Custompanel"));
    EXPECT_NE(text("Custompaneltext").find(name), std::string::npos) << text("Custompaneltext");

    // The same screen with every menu, panel and marker hidden by hand.
    for (const char* shown :
         {"Menubar", "Titlepanel1Settings", "Titlepanel1History", "Custompanel", "Touch marker"})
        tw->world->setActive(tw->find(shown), false);
    std::string error;
    ASSERT_TRUE(host->screenshot((folder / "bare.png").string(), error)) << error;
    // Only the bar comes back, so it alone separates this picture from bare.png. The last check
    // then proves that the comparison would notice a menu left in the capture.
    tw->world->setActive(tw->find("Menubar"), true);
    ASSERT_TRUE(host->screenshot((folder / "menus.png").string(), error)) << error;

    int w = 0, h = 0, bw = 0, bh = 0, mw = 0, mh = 0;
    const auto captured = pixels(written[0], w, h);
    const auto bare = pixels(folder / "bare.png", bw, bh);
    const auto menus = pixels(folder / "menus.png", mw, mh);
    // An unreadable capture leaves the size at 0 and stops the test here, before any pixel is
    // indexed.
    ASSERT_EQ(w, 720);
    ASSERT_EQ(h, 1280);
    ASSERT_EQ(bw, w);
    ASSERT_EQ(mh, h);
    EXPECT_EQ(differing(captured, bare, w, 100, h), 0) << "the capture shows only the picture";
    // Rows 1146 to 1279 hold 134 * 720 = 96,480 pixels; more than 28,800 of them, the equal of 40
    // full rows, must differ.
    EXPECT_GT(differing(captured, menus, w, 1146, h), 720 * 40) << "the menu bar was left out";
}

// The names a capture may take from now for a few seconds, without ".png".
std::vector<std::string> namesOfTheNextSeconds() {
    // The clock may move on between preparing the files and the tap, so the names of four seconds
    // in a row are returned, from now to now + 3.
    std::vector<std::string> names;
    const std::time_t now = std::time(nullptr);
    for (std::time_t t = now; t < now + 4; ++t) {
        std::tm local{};
        localtime_r(&t, &local);
        // tm_year counts from 1900 and tm_mon from 0: March 2026 is held as 126 and 2.
        names.push_back(
            fs::path(captureFileName(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                     local.tm_hour, local.tm_min, local.tm_sec))
                .stem()
                .string());
    }
    return names;
}

// A file that cannot be opened reads as "", so comparing with the expected words also fails when
// the file is gone.
std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(CaptureTest, TakesAFreeNameAndNeverWritesThroughALink) {
    struct Case {
        const char* name;
        int takenFiles; // NAME.png, NAME-2.png, ... made before, after the link
    };
    // A dangling link with the name the capture would take next, and a second
    // whose names are taken far beyond any counter a capture once stopped at.
    const Case cases[] = {{"a dangling link with the next name", 0},
                          {"1,200 names taken for that second", 1200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path pics = folder / "pics", outside = folder / "outside";
        fs::remove_all(pics);
        fs::remove_all(outside);
        fs::create_directories(pics);
        fs::create_directories(outside);
        std::vector<fs::path> before;
        for (const std::string& stem : namesOfTheNextSeconds()) {
            // With 0 taken files the link is STEM.png itself. With 1200, the files are STEM.png
            // and STEM-2.png to STEM-1200.png, and the link waits at STEM-1201.png, the first
            // number after them.
            const std::string next =
                c.takenFiles ? stem + "-" + std::to_string(c.takenFiles + 1) : stem;
            // The link's target does not exist. Opening the link for writing would create it in
            // the outside folder, which is what the emptiness check below detects.
            fs::create_symlink(outside / (stem + ".png"), pics / (next + ".png"));
            before.push_back(pics / (next + ".png"));
            for (int n = 1; n <= c.takenFiles; ++n) {
                const fs::path taken =
                    pics / (n == 1 ? stem + ".png" : stem + "-" + std::to_string(n) + ".png");
                std::ofstream(taken) << "taken";
                before.push_back(taken);
            }
        }
        startWithHost(pics.string());
        tapObject("Titlepanel1Capture");
        tw.reset();
        host = nullptr;

        EXPECT_TRUE(fs::is_empty(outside)) << "nothing is written outside the folder";
        std::vector<fs::path> made;
        for (const fs::path& p : pictures())
            if (std::find(before.begin(), before.end(), p) == before.end()) made.push_back(p);
        ASSERT_EQ(made.size(), 1u);
        // symlink_status looks at the entry itself, so a link to a picture would not pass for a
        // file.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(made[0])));
        int w = 0, h = 0;
        EXPECT_FALSE(pixels(made[0], w, h).empty()) << "a whole picture";
        for (const fs::path& p : before) {
            // A link that was replaced by a real picture comes to the else branch and fails there,
            // since it does not hold "taken".
            if (fs::is_symlink(p))
                EXPECT_EQ(fs::read_symlink(p).parent_path(), outside) << "the link is untouched";
            else
                EXPECT_EQ(contents(p), "taken") << p << " was overwritten";
        }
    }
}

// Starting the game is enough, no capture is made. The finished picture of the same name must
// survive the clearing.
TEST_F(CaptureTest, APartThatAnEarlierRunLeftGoesAtStart) {
    // Earlier versions wrote a capture's look into NAME.png.part and renamed it;
    // a run ended between the two left the part.
    const fs::path pics = folder / "pics";
    fs::create_directories(pics);
    const fs::path stale = pics / "dressup-2026-03-07-090502.png.part";
    std::ofstream(stale) << "half a picture";
    const fs::path picture = pics / "dressup-2026-03-07-090502.png";
    std::ofstream(picture) << "the picture";
    // This name has the same ending but not the game's form of name, so the ending alone must not
    // decide what is removed.
    const fs::path others = pics / "holiday.png.part";
    std::ofstream(others) << "not the game's";
    startWithHost(pics.string());
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_EQ(contents(picture), "the picture");
    EXPECT_EQ(contents(others), "not the game's");
}

TEST_F(CaptureTest, SaysSoWhenThePictureCannotBeWritten) {
    // A regular file stands where the parent folder should be, so "pics" cannot be created under
    // it, whatever rights the user has.
    std::ofstream(folder / "file") << "not a folder";
    startWithHost((folder / "file" / "pics").string());
    tapObject("Titlepanel1Capture");
    EXPECT_TRUE(active("Custompanel"));
    // Finding the words at position 0 checks only how the message begins; what follows them is
    // left open.
    EXPECT_EQ(text("Custompaneltext").rfind("사진을 저장하지 못했어요", 0), 0u)
        << text("Custompaneltext");
}

TEST_F(CaptureTest, WithoutADisplayNothingIsWrittenAndThePanelSaysSo) {
    auto store = makeMemoryStore();
    // The language is put in the store before the start, so the message is expected in English.
    store->setString("Trans", "en");
    start(std::move(store));
    tapObject("Titlepanel1Capture");
    EXPECT_TRUE(active("Custompanel"));
    EXPECT_EQ(text("Custompaneltext"), "The picture was not saved");
    tw->wait(2);
    EXPECT_FALSE(active("Custompanel")) << "the message hides itself";
}

TEST(CaptureFileName, IsTheDateAndTimeWithLeadingZeros) {
    EXPECT_EQ(captureFileName(2026, 3, 7, 9, 5, 2), "dressup-2026-03-07-090502.png");
}

} // namespace
} // namespace dressup::testing
