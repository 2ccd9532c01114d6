// The first frame's labels kept between runs: taken back only for the same look
// and the same font file, and a file that does not read is written anew.
#include <SDL.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "../support/log_capture.h"
#include "../support/temp_folder.h"
#include "platform/video/label_cache.h"

namespace dressup {
namespace {

namespace fs = std::filesystem;

// Plays two runs of a program with two LabelCache objects on one path: the first is given a label
// and saves it, the second is asked to find it in the saved file. The fixture provides a temporary
// folder, a small font file and a 3 x 2 label in memory, and the tests vary the look, the font
// file or the cache file between the runs. What find returns belongs to the caller, so it is
// wrapped in Surface, which frees it.
struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

class LabelFile : public ::testing::Test {
  protected:
    void SetUp() override {
        // An empty folder_ would make font_ and file_ relative to the working folder; a fatal
        // failure here also skips the test body.
        ASSERT_FALSE(folder_.empty());
        std::ofstream(font_) << "a font";
        // A label of 3 x 2 pixels, each of its own value.
        label_.reset(SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 32, SDL_PIXELFORMAT_ARGB8888));
        ASSERT_TRUE(label_) << SDL_GetError();
        // The values run from 0x11000007 at (0, 0) to 0x66000007 at (2, 1), so swapped rows or
        // columns show.
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                pixelAt(label_.get(), x, y) = 0x11000000u * std::uint32_t(1 + x + 3 * y) + 7u;
    }
    // The pitch is in bytes and may be more than w * 4, so the row is found in bytes before x
    // counts 32-bit pixels.
    static std::uint32_t& pixelAt(SDL_Surface* s, int x, int y) {
        return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) +
                                                y * s->pitch)[x];
    }
    // The sizes are compared first, which keeps the pixel reads inside both surfaces; a null
    // surface counts as different.
    static bool samePixels(SDL_Surface* a, SDL_Surface* b) {
        if (!a || !b || a->w != b->w || a->h != b->h) return false;
        for (int y = 0; y < a->h; ++y)
            for (int x = 0; x < a->w; ++x)
                if (pixelAt(a, x, y) != pixelAt(b, x, y)) return false;
        return true;
    }
    // The cache is gone when this returns, so a later one can know the label only from the file.
    // label_ keeps its surface and can be kept again.
    void keepOne(const std::string& look = "안녕\n24 255 300 center") {
        LabelCache cache(file_.string());
        cache.keep(look, font_.string(), label_.get());
        cache.save();
    }
    std::string bytes() const {
        std::ifstream in(file_, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    testing::LogCapture log_;
    testing::TempFolder temp_{"dressup-labels"};
    // Members are initialised in the order they are declared: temp_ has to come before folder_,
    // and folder_ before the two paths built on it.
    const fs::path folder_ = temp_.path;
    const fs::path font_ = folder_ / "Font.ttf";
    const fs::path file_ = folder_ / "cache/dressup/labels.bin";
    Surface label_;
};

TEST_F(LabelFile, ALabelKeptIsFoundTheNextTimeWithItsPixels) {
    keepOne();
    LabelCache next(file_.string());
    const Surface found(next.find("안녕\n24 255 300 center", font_.string()));
    EXPECT_TRUE(samePixels(found.get(), label_.get()));
    EXPECT_EQ(Surface(next.find("안녕\n24 255 301 center", font_.string())), nullptr)
        << "another width is another look";
    EXPECT_EQ(Surface(next.find("안녕\n24 255 300 center", (folder_ / "Other.ttf").string())),
              nullptr)
        << "another font file";
    EXPECT_TRUE(log_.lines.empty());
}

TEST_F(LabelFile, AChangedFontFileRendersTheLabelAnew) {
    keepOne();
    struct stat st {};
    ASSERT_EQ(::stat(font_.c_str(), &st), 0);
    const struct {
        const char* what;
        void (*change)(const fs::path&);
    } cases[] = {
        {"rewritten longer", [](const fs::path& f) { std::ofstream(f) << "a longer font"; }},
        {"touched",
         [](const fs::path& f) {
             // Contents and length stay the same here, so the time alone must make the label
             // stale.
             fs::last_write_time(f, fs::last_write_time(f) + std::chrono::seconds(5));
         }},
        {"gone", [](const fs::path& f) { fs::remove(f); }},
    };
    for (const auto& c : cases) {
        // Kept anew in each round, because the font file written back at the end of the last one
        // can carry another time.
        keepOne();
        c.change(font_);
        LabelCache next(file_.string());
        EXPECT_EQ(Surface(next.find("안녕\n24 255 300 center", font_.string())), nullptr) << c.what;
        std::ofstream(font_) << "a font";
    }
}

TEST_F(LabelFile, AFileThatDoesNotReadAsWrittenIsIgnoredAndWrittenAnew) {
    keepOne();
    const std::string whole = bytes();
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"another file", "not labels at all, just some text\n"},
        {"cut in the pixels", whole.substr(0, whole.size() - 5)},
        {"cut in the header", whole.substr(0, 10)},
        {"bytes after its end", whole + "x"},
        {"a side far too large",
         [&] {
             // The magic, the count, the key's length and the key, then the width.
             std::string b = whole;
             // The first line is 17 characters without its closing zero and the count takes 4
             // bytes, so the key's length is at byte 21. That is no aligned place for a 32-bit
             // number, hence memcpy.
             const std::size_t keyAt = sizeof "dressup labels 1\n" - 1 + 4;
             std::uint32_t key;
             std::memcpy(&key, b.data() + keyAt, sizeof key);
             const std::uint32_t huge = 1u << 20;
             // The added 4 steps over the key's length itself; only the width changes, to 1048576,
             // and the file keeps its size.
             std::memcpy(b.data() + keyAt + 4 + key, &huge, sizeof huge);
             return b;
         }()},
    };
    for (const auto& c : cases) {
        { std::ofstream(file_, std::ios::binary | std::ios::trunc) << c.bytes; }
        // The stream above closes with its block, so all the bytes are in the file before the
        // cache opens it.
        LabelCache cache(file_.string());
        EXPECT_EQ(Surface(cache.find("안녕\n24 255 300 center", font_.string())), nullptr)
            << c.what;
        cache.keep("안녕\n24 255 300 center", font_.string(), label_.get());
        cache.save();
        // Look, font file and pixels are those of the first save, so the new file must equal it
        // byte for byte, with nothing left of the bad one.
        EXPECT_EQ(bytes(), whole) << c.what;
    }
}

TEST_F(LabelFile, TheFileHoldsTheLastFrameLabelsAndIsWrittenOnlyWhenOneWasRendered) {
    keepOne("first\n24 255 300 center");
    {
        LabelCache cache(file_.string());
        Surface(cache.find("first\n24 255 300 center", font_.string()));
        cache.keep("second\n24 255 300 center", font_.string(), label_.get());
        cache.save();
    }
    const std::string both = bytes();
    {
        // Only found: the file stays as it is.
        LabelCache cache(file_.string());
        // "first" is not asked for in this run, so a save that wrote just this run's labels would
        // change the bytes.
        EXPECT_NE(Surface(cache.find("second\n24 255 300 center", font_.string())), nullptr);
        cache.save();
    }
    EXPECT_EQ(bytes(), both);
    {
        // A label rendered: only that frame's labels are kept.
        LabelCache cache(file_.string());
        cache.keep("third\n24 255 300 center", font_.string(), label_.get());
        cache.save();
    }
    LabelCache last(file_.string());
    EXPECT_EQ(Surface(last.find("first\n24 255 300 center", font_.string())), nullptr);
    EXPECT_NE(Surface(last.find("third\n24 255 300 center", font_.string())), nullptr);
}

TEST_F(LabelFile, AFolderThatCannotBeWrittenCostsOnlyTheTime) {
    // With a plain file named "cache", the folder cache/dressup cannot be made.
    std::ofstream(folder_ / "cache") << "a file where the folder would be";
    LabelCache cache(file_.string());
    cache.keep("안녕\n24 255 300 center", font_.string(), label_.get());
    cache.save();
    EXPECT_FALSE(fs::exists(file_));
    ASSERT_EQ(log_.lines.size(), 1u);
    EXPECT_NE(log_.lines[0].find("cannot keep the first frame's labels"), std::string::npos);
    EXPECT_EQ(Surface(LabelCache("").find("안녕\n24 255 300 center", font_.string())), nullptr);
}

} // namespace
} // namespace dressup
