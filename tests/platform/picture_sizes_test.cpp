// The list of picture sizes the build writes: a listed picture is sized without
// reading its file, a missing one is still reported and a new one still found,
// and the build's list matches every packaged picture.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

#include "../support/log_capture.h"
#include "platform/video/resources.h"

namespace dressup::testing {
namespace {

namespace fs = std::filesystem;

// Checks where a picture's width and height come from: the list file, or the picture's own header.
// The tests of Resources build a folder with writePng, write a list by hand whose sizes may differ
// from the headers, and then ask for sprites, so the size that comes back tells which source was
// used. The list and the first pictures must be on disk before the first sprite is asked for,
// since that look-up reads them in. The last two tests turn to the build's side: the tool that
// writes the list, and the list it left beside the packaged pictures.
void writePng(const fs::path& file, int w, int h) {
    fs::create_directories(file.parent_path());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(s, nullptr);
    SDL_FillRect(s, nullptr, 0xff8040c0);
    EXPECT_EQ(IMG_SavePNG(s, file.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
}

struct TempRes {
    // The process id keeps test programs that run at the same time out of each other's folders.
    fs::path root = fs::temp_directory_path() / ("dressup-sizes-" + std::to_string(getpid()));
    TempRes() {
        // A run that ended before its destructor may have left a folder under the same process id.
        fs::remove_all(root);
        fs::create_directories(root / "res");
    }
    ~TempRes() { fs::remove_all(root); }
    // Resources is given root and looks in its "res" folder, so pictures and lists both go here.
    fs::path res() const { return root / "res"; }
};

TEST(PictureSizes, ALineReadsAndWhatDoesNotFitIsRefused) {
    std::string name, why;
    int w = 0, h = 0;
    // A carriage return at the end is dropped, so a list with Windows line ends reads the same.
    ASSERT_TRUE(parsePictureSizeLine("thumb/dress/12 86 64\r", name, w, h, why)) << why;
    EXPECT_EQ(name, "thumb/dress/12");
    EXPECT_EQ(w, 86);
    EXPECT_EQ(h, 64);
    EXPECT_EQ(pictureSizeLine(name, w, h), "thumb/dress/12 86 64");
    ASSERT_TRUE(parsePictureSizeLine("a b 1 2", name, w, h, why)) << "the numbers are last";
    EXPECT_EQ(name, "a b");

    // A false result with an empty reason means there was nothing to read, which callers can tell
    // from a mistake.
    for (const char* skipped : {"", "# name width height"}) {
        EXPECT_FALSE(parsePictureSizeLine(skipped, name, w, h, why));
        EXPECT_EQ(why, "") << skipped;
    }
    // A name alone, a missing number, an empty name, a word for a number, a zero or negative side,
    // and a space after the last number.
    for (const char* bad : {"back/1", "back/1 720", " 720 1280", "back/1 720 x", "back/1 0 1280",
                            "back/1 720 -1", "back/1 720 1280 "}) {
        EXPECT_FALSE(parsePictureSizeLine(bad, name, w, h, why)) << bad;
        EXPECT_NE(why, "") << bad;
    }
}

TEST(PictureSizes, AListedPictureIsSizedByTheList) {
    TempRes t;
    writePng(t.res() / "a.png", 4, 3);
    writePng(t.res() / "sub" / "b.png", 5, 6);
    writePng(t.res() / "c.png", 7, 2);
    // The list says otherwise than the headers, to show which one is read.
    std::ofstream(t.res() / kPictureSizesFile) << "# name width height\n"
                                               << "a 40 30\nsub/b 50 60\noops\n";
    LogCapture log;
    Resources resources(t.root.string());
    const std::map<std::string, std::pair<int, int>> expected{
        {"a", {40, 30}}, {"sub/b", {50, 60}}, {"c", {7, 2}}};
    // "c" is in no list, so its 7 x 2 can come only from the header.
    for (const auto& [name, size] : expected) {
        const Sprite s = resources.sprite(name);
        ASSERT_FALSE(s.empty()) << name;
        EXPECT_EQ(std::make_pair(s.width(), s.height()), size) << name;
    }
    // The list is read once, at the first look-up.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], "resources: " + (t.res() / kPictureSizesFile).string() +
                                ":4: expected a name, a width and a height; the line is skipped");
}

TEST(PictureSizes, AMissingOrNewPictureIsLookedForOnItsOwn) {
    TempRes t;
    writePng(t.res() / "here.png", 4, 4);
    fs::create_directories(t.res() / "index");
    // "late" is listed as 9 x 9 but its file will be 2 x 3, so its size shows that the header won
    // over the list.
    std::ofstream(t.res() / kPictureSizesFile) << "here 4 4\ngone 8 8\nlate 9 9\n";
    std::ofstream(t.res() / "index" / "test.txt") << "cutgone 40 30 0 0 10 10\n";
    LogCapture log;
    Resources resources(t.root.string());
    ASSERT_FALSE(resources.sprite("here").empty()); // the folder is read now
    // Listed, but their files are not there: as missing as any other.
    for (const char* name : {"gone", "cutgone"})
        EXPECT_TRUE(resources.sprite(name).empty()) << name;
    // One line for each missing picture; "late" has not been asked for yet.
    EXPECT_EQ(log.lines.size(), 2u);
    // Files that came after the folder was read: their headers tell.
    writePng(t.res() / "late.png", 2, 3);
    writePng(t.res() / "new.png", 5, 1);
    EXPECT_EQ(resources.sprite("late").width(), 2);
    EXPECT_EQ(resources.sprite("late").height(), 3);
    EXPECT_EQ(resources.sprite("new").width(), 5);
}

TEST(PictureSizes, TheToolListsEveryReadablePicture) {
    TempRes t;
    writePng(t.res() / "x.png", 3, 5);
    writePng(t.res() / "deep" / "er" / "y.png", 2, 2);
    std::ofstream(t.res() / "broken.png") << "not a picture";
    std::ofstream(t.res() / "notes.txt") << "3 4";
    const std::string command = std::string(DRESSUP_BINARY_DIR) + "/dressup_art sizes " +
                                t.res().string() + " 2> /dev/null";
    // The broken picture is left out of the list but does not make the tool fail.
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(t.res() / kPictureSizesFile);
    std::stringstream text;
    text << in.rdbuf();
    // The names are in sorted order, though x.png was written first.
    EXPECT_EQ(text.str(), "# name width height\ndeep/er/y 2 2\nx 3 5\n");
}

// The build's own list holds every packaged picture with its header's size.
TEST(PictureSizes, TheBuildsListMatchesThePictures) {
    const fs::path res = fs::path(DRESSUP_BINARY_DIR) / "res";
    std::ifstream in(res / kPictureSizesFile);
    ASSERT_TRUE(in) << "no " << kPictureSizesFile << " in " << res;
    std::map<std::string, std::pair<int, int>> listed;
    std::string line, name, why;
    int w = 0, h = 0;
    while (std::getline(in, line)) {
        if (parsePictureSizeLine(line, name, w, h, why)) listed[name] = {w, h};
        // Comment lines give no reason either, so this fails just for lines that could not be
        // read.
        EXPECT_EQ(why, "") << line;
    }
    std::size_t pictures = 0;
    for (const auto& entry : fs::recursive_directory_iterator(res)) {
        if (entry.path().extension() != ".png") continue;
        ++pictures;
        std::string key = entry.path().lexically_relative(res).generic_string();
        key.resize(key.size() - 4);
        ASSERT_TRUE(readPngSize(entry.path().string(), w, h)) << entry.path();
        // A picture missing from the list is added here as 0 x 0 and fails the comparison.
        EXPECT_EQ(listed[key], std::make_pair(w, h)) << key;
    }
    // Every picture has an entry by now, so a larger count means the list names pictures that are
    // not there.
    EXPECT_EQ(listed.size(), pictures);
    // An empty folder with an empty list would pass all the checks above.
    EXPECT_GT(pictures, 1000u);
}

} // namespace
} // namespace dressup::testing
