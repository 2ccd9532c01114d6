// The picture source: a picture asked for is handed over once, decoded at the
// size asked, when it has arrived; a frame that needs it gets it at once where
// it can, whatever decodes it (threads, the asking thread, files arriving).
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "../support/temp_folder.h"
#include "platform/system/written_file.h"
#include "platform/video/picture_source.h"
#include "platform/video/png_file.h"

namespace dressup {
namespace {

class PictureSourceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(temp_.path.empty());
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 6, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(s, nullptr);
        SDL_FillRect(s, nullptr, 0xff336699);
        std::string why;
        const auto png = encodePng(s, why);
        SDL_FreeSurface(s);
        ASSERT_TRUE(png) << why;
        good_.path = (temp_.path / "good.png").string();
        ASSERT_TRUE(replaceFile(good_.path, *png, why)) << why;
        broken_.path = (temp_.path / "broken.png").string();
        ASSERT_TRUE(replaceFile(broken_.path, "not a picture", why)) << why;
    }
    void TearDown() override { forget(); }
    void forget() {
        for (auto& [key, d] : taken_)
            if (d.surface) SDL_FreeSurface(d.surface);
        taken_.clear();
    }
    // Counts every hand-over, keeping the last of each key.
    PictureSource::Take take() {
        return [this](std::uint64_t key, DecodedPicture d) {
            ++handed_;
            if (auto old = taken_.find(key); old != taken_.end() && old->second.surface)
                SDL_FreeSurface(old->second.surface);
            taken_[key] = d;
        };
    }
    PictureSource::Request good(std::uint64_t key = 1) { return {key, &good_, 4, 3}; }

    testing::TempFolder temp_{"dressup-source"};
    SpriteAsset good_{"good", "", 8, 6}, broken_{"broken", "", 8, 6};
    std::map<std::uint64_t, DecodedPicture> taken_;
    int handed_ = 0;
};

TEST_F(PictureSourceTest, ANeededPictureComesAtOnceDecodedAtTheSizeAsked) {
    struct Case {
        const char* source;
        int threads;
        bool overTime;
    };
    for (const Case c : {Case{"decoding threads", 2, false}, Case{"no thread", 0, false},
                         Case{"files arriving, all here", 0, true}}) {
        SCOPED_TRACE(c.source);
        PictureSource source(c.threads);
        if (c.overTime) source.arriveOverTime([](const std::string&) { return true; }, 0.008);
        source.beginFrame(c.overTime, take());
        source.ask(good(), 0, true, take());
        ASSERT_EQ(taken_.count(1), 1u);
        ASSERT_NE(taken_[1].surface, nullptr);
        EXPECT_EQ(taken_[1].surface->w, 4);
        EXPECT_EQ(taken_[1].surface->h, 3);
        EXPECT_TRUE(taken_[1].opaque);
        EXPECT_FALSE(source.pending());
        forget();
    }
}

TEST_F(PictureSourceTest, OnThreadsAPictureNotNeededComesLaterAndOnce) {
    PictureSource source(2);
    source.beginFrame(false, take());
    source.ask(good(), 0, false, take());
    source.ask(good(), 0, false, take());
    source.askAhead(good());
    EXPECT_TRUE(source.pending());
    source.finish(take());
    EXPECT_EQ(handed_, 1);
    ASSERT_NE(taken_[1].surface, nullptr);
    EXPECT_FALSE(source.pending());
}

TEST_F(PictureSourceTest, AFileStillOnItsWayIsAskedForAndComesOnceItHasArrived) {
    std::set<std::string> here, asked;
    PictureSource source(0);
    source.arriveOverTime(
        [&](const std::string& path) {
            asked.insert(path);
            return here.count(path) != 0;
        },
        1.0);
    // Even the first frame, which decodes all it shows that has arrived, can
    // only ask for a file not yet here.
    source.beginFrame(true, take());
    source.ask(good(), 0, true, take());
    source.endFrame(std::chrono::steady_clock::now(), take());
    EXPECT_EQ(asked, std::set<std::string>{good_.path});
    EXPECT_EQ(handed_, 0);
    EXPECT_TRUE(source.pending());
    // Arrived: a later frame does not decode it while listing, but in its
    // share of time once drawn.
    here.insert(good_.path);
    source.beginFrame(false, take());
    source.ask(good(), 0, true, take());
    EXPECT_EQ(handed_, 0);
    source.endFrame(std::chrono::steady_clock::now(), take());
    EXPECT_EQ(handed_, 1);
    ASSERT_NE(taken_[1].surface, nullptr);
    EXPECT_FALSE(source.pending());
}

TEST_F(PictureSourceTest, AFileThatDoesNotDecodeIsHandedOverWithItsProblem) {
    for (const int threads : {0, 2}) {
        SCOPED_TRACE(threads);
        PictureSource source(threads);
        source.beginFrame(false, take());
        source.ask({7, &broken_, 4, 3}, 0, false, take());
        source.finish(take());
        ASSERT_EQ(taken_.count(7), 1u);
        EXPECT_EQ(taken_[7].surface, nullptr);
        EXPECT_NE(taken_[7].problem.find(broken_.path), std::string::npos) << taken_[7].problem;
        EXPECT_FALSE(source.pending());
        forget();
    }
}

} // namespace
} // namespace dressup
