// The first frame prepared while the scene still loads: its world pictures are
// decoded and its labels rendered ahead, and the frame then drawn is the frame
// drawn without that.
#include <SDL.h>

#include <gtest/gtest.h>

#include "../support/test_world.h"
#include "offscreen_screen.h"
#include "platform/scene/first_frame.h"
#include "platform/video/renderer.h"

namespace dressup::testing {
namespace {

TEST(FirstFrame, PreparedAheadItDrawsTheSameAndRendersNoLabelAgain) {
    ASSERT_EQ(SDL_WasInit(0) | SDL_Init(0), 0u) << SDL_GetError();
    TestWorld tw;
    ASSERT_EQ(loadSceneFile(*tw.world, tw.options, "fight"), "");
    const FirstFrame first = firstFrameOf(*tw.world);
    // The three layers of the character, and the labels of the start screen.
    EXPECT_EQ(first.pictures.size(), 3u);
    EXPECT_FALSE(first.texts.empty());
    tw.world->wakeScene("fight");
    tw.frames(1);

    Screen prepared, plain;
    prepared.renderer->prepare(first);
    prepared.renderer->draw(*tw.world, {}, true);
    plain.renderer->draw(*tw.world, {}, true);
    EXPECT_EQ(prepared.pixels(), plain.pixels());
    EXPECT_GT(plain.renderer->lastRenderedTexts(), 0);
    EXPECT_EQ(prepared.renderer->lastRenderedTexts(), 0);
}

} // namespace
} // namespace dressup::testing
