// Font look-ups: fontconfig's answers are remembered between starts, and a
// remembered file that is gone is asked for again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "../support/log_capture.h"
#include "../support/temp_folder.h"
#include "platform/video/font_lookup.h"

namespace dressup {
namespace {

namespace fs = std::filesystem;

// Stands in for fontconfig with a fixed answer and counts the questions in asked_, so a test can
// tell a remembered path from a fresh one.
class FontCache : public ::testing::Test {
  protected:
    // Plain text will do for the font files, as the look-up is tested on paths and not on glyphs.
    // The cache's folder is left unmade, so the look-up has to create it.
    void SetUp() override {
        ASSERT_FALSE(folder_.empty());
        font_ = folder_ / "Font.ttf";
        std::ofstream(font_) << "a font";
        other_ = folder_ / "Other.ttf";
        std::ofstream(other_) << "another font";
        cache_ = folder_ / "cache/dressup/fonts.txt";
    }

    // A look-up whose fontconfig answers `answer` and counts the questions.
    FontLookup lookup(const std::string& answer) {
        // The answer is captured by value because the parameter ends with this call; `this` ties
        // the look-up to the fixture's lifetime.
        return FontLookup(cache_.string(), [this, answer](const std::string&) {
            ++asked_;
            return answer;
        });
    }
    std::string cached() const {
        std::ifstream in(cache_);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Must stay above folder_, which is initialised from it.
    testing::TempFolder temp_{"dressup-fonts"};
    const fs::path folder_ = temp_.path;
    fs::path font_, other_, cache_;
    int asked_ = 0;
};

TEST_F(FontCache, AnAnswerIsRememberedForTheNextStart) {
    {
        FontLookup first = lookup(font_.string());
        first.findAll({"Sans"});
        EXPECT_EQ(first.find("Sans"), font_.string());
    }
    EXPECT_EQ(asked_, 1);
    EXPECT_EQ(cached(), "Sans\t" + font_.string() + "\n");

    // This fontconfig would answer Other.ttf, so getting Font.ttf with asked_ still 1 shows the
    // path came from the cache file.
    FontLookup next = lookup(other_.string());
    next.findAll({"Sans"});
    EXPECT_EQ(next.find("Sans"), font_.string());
    EXPECT_EQ(asked_, 1);
}

// The unreadable lines are one without a tab, one with no pattern and one with no path.
TEST_F(FontCache, AGoneOrUnreadableAnswerIsAskedAgain) {
    const struct {
        std::string cache;
        std::string why;
    } cases[] = {
        {"Sans\t" + (folder_ / "Gone.ttf").string() + "\n", "the file is gone"},
        {"Sans\t" + folder_.string() + "\n", "a folder, not a file"},
        {"Sans " + font_.string() + "\n\tSans\nSans\t\n", "lines that do not read"},
        {"Serif\t" + font_.string() + "\n", "another pattern"},
    };
    for (const auto& c : cases) {
        fs::create_directories(cache_.parent_path());
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the look-up is made.
        std::ofstream(cache_, std::ios::trunc) << c.cache;
        asked_ = 0;
        FontLookup again = lookup(other_.string());
        again.findAll({"Sans"});
        EXPECT_EQ(again.find("Sans"), other_.string()) << c.why;
        EXPECT_EQ(asked_, 1) << c.why;
        // Searches for the line instead of comparing the whole file, so what becomes of the other
        // lines is left open.
        EXPECT_NE(cached().find("Sans\t" + other_.string() + "\n"), std::string::npos) << c.why;
    }
}

// An empty answer is remembered within the process, so findAll and find ask once between them, but
// it is not written to disk.
TEST_F(FontCache, NoAnswerAndNoCacheStillLookUp) {
    FontLookup none = lookup("");
    none.findAll({"Sans"});
    EXPECT_EQ(none.find("Sans"), "");
    EXPECT_EQ(asked_, 1); // once per process
    EXPECT_FALSE(fs::exists(cache_));

    // A cache folder that cannot be made costs only the time.
    std::ofstream(folder_ / "cache") << "a file where the folder would be";
    testing::LogCapture quiet;
    // With a plain file named "cache" in the way, nothing can be stored, yet the answer must still
    // be returned.
    FontLookup unwritable = lookup(font_.string());
    unwritable.findAll({"Sans"});
    EXPECT_EQ(unwritable.find("Sans"), font_.string());
}

} // namespace
} // namespace dressup
