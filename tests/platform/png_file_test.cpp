// PNG files: what is written reads back pixel for pixel, with its alpha, and a
// file that is not a whole PNG is refused with the reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../support/temp_folder.h"
#include "platform/system/written_file.h"
#include "platform/video/png_file.h"

namespace dressup {
namespace {

namespace fs = std::filesystem;

// Takes surfaces through the whole path to disk and back: encodePng makes the bytes, replaceFile
// puts them in a temporary folder, and readPng makes a new surface that the caller must free. The
// second test damages the bytes on the way, so that reading has to fail. The functions report
// through a null or false result, with the reason in the text passed to them.
class PngFile : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_FALSE(folder_.empty()); }
    testing::TempFolder temp_{"dressup-png"};
    const fs::path folder_ = temp_.path;
};

TEST_F(PngFile, WhatIsWrittenReadsBackWithItsAlpha) {
    // Every channel different, straight alpha from clear to opaque; and a
    // surface of another format is written in the same colours.
    SDL_Surface* argb = SDL_CreateRGBSurfaceWithFormat(0, 7, 3, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(argb, nullptr);
    // At (6, 2) alpha is 216, red 16, green 102 and blue 206. At x = 0 alpha is 0 but the colours
    // are not, so multiplying them by alpha would lose them.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 7; ++x)
            static_cast<Uint32*>(argb->pixels)[y * argb->pitch / 4 + x] =
                Uint32(x * 36) << 24 | Uint32(10 + x) << 16 | Uint32(100 + y) << 8 |
                Uint32(200 + x);
    SDL_Surface* abgr = SDL_ConvertSurfaceFormat(argb, SDL_PIXELFORMAT_ABGR8888, 0);
    // Both are compared with argb, and the second replaces the first one's file.
    for (SDL_Surface* written : {argb, abgr}) {
        const std::string path = (folder_ / "p.png").string();
        std::string why;
        const auto png = encodePng(written, why);
        ASSERT_TRUE(png) << why;
        ASSERT_TRUE(replaceFile(path, *png, why)) << why;
        SDL_Surface* read = readPng(path, why);
        ASSERT_NE(read, nullptr) << why;
        // The pixels are compared as whole 32-bit values, which works only in the same format.
        EXPECT_EQ(read->format->format, Uint32(SDL_PIXELFORMAT_ARGB8888));
        ASSERT_EQ(read->w, 7);
        ASSERT_EQ(read->h, 3);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 7; ++x)
                EXPECT_EQ(static_cast<Uint32*>(read->pixels)[y * read->pitch / 4 + x],
                          static_cast<Uint32*>(argb->pixels)[y * argb->pitch / 4 + x])
                    << x << ", " << y;
        SDL_FreeSurface(read);
    }
    SDL_FreeSurface(abgr);
    SDL_FreeSurface(argb);
}

TEST_F(PngFile, AFileThatIsNotAWholePngIsRefusedWithTheReason) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    std::string why;
    const auto png = encodePng(s, why);
    SDL_FreeSurface(s);
    ASSERT_TRUE(png) << why;
    const std::string whole = *png;
    // A PNG starts with 8 bytes of signature and a header chunk of 25, so 33 bytes end just before
    // any pixel data.
    const struct {
        std::string name, bytes;
    } cases[] = {{"empty", ""},
                 {"text", "not a picture at all"},
                 {"cut", whole.substr(0, whole.size() / 2)},
                 {"header only", whole.substr(0, 33)}};
    for (const auto& c : cases) {
        const std::string path = (folder_ / (c.name + ".png")).string();
        std::ofstream(path, std::ios::binary) << c.bytes;
        // Without this, the reason from the case before could pass for this one's.
        why.clear();
        EXPECT_EQ(readPng(path, why), nullptr) << c.name;
        EXPECT_FALSE(why.empty()) << c.name;
    }
    EXPECT_EQ(readPng((folder_ / "missing.png").string(), why), nullptr);
}

} // namespace
} // namespace dressup
