// The touch marker: it jumps to every new press and hides a while after the
// latest one.
#include <gtest/gtest.h>

#include "../support/test_world.h"
#include "stickers/justpooling.h"
#include "stickers/justtouch.h"

namespace dressup {
namespace {

using testing::TestWorld;

// The camera sits at depth -10; the marker must still land at z = 0. "Go" is a
// button at the bottom left that swallows its presses.
const char* kScene = R"({"objects": [
    {"name": "Main Camera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
    {"name": "Touch", "components": [{"type": "Justtouch", "tagetimage": "Marker"}]},
    {"name": "Marker", "active": false, "position": [0, 0, 3],
     "components": [{"type": "SpriteRenderer"}, {"type": "Justpooling", "time": 1}]},
    {"name": "Go", "rect": [0, 1180, 200, 100], "components": [{"type": "Image"}, {"type": "Button"}]}
]})";

// Expected positions in these tests come from 100 pixels per world unit around the screen centre
// (360, 640), with y turned upwards: a press at (100, 200) gives (100 - 360) / 100 = -2.6 and (640
// - 200) / 100 = 4.4.
struct TouchMarkerTest : ::testing::Test {
    TestWorld tw;
    void SetUp() override {
        ASSERT_EQ(tw.load(kScene), "");
        tw.frames(); // the marker finds its camera before the first frame
    }
    Vec3 at(const std::string& name) const { return tw.world->worldPosition(tw.find(name)); }
};

void expectNear(Vec3 actual, Vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4);
    EXPECT_NEAR(actual.y, expected.y, 1e-4);
    // Depth is compared exactly, so neither the camera's -10 nor the marker's own starting 3 may
    // leak into the result.
    EXPECT_EQ(actual.z, expected.z);
}

TEST_F(TouchMarkerTest, MarkerHidesItsTimeAfterTheLatestOfTwoPresses) {
    tw.tap(100, 200);
    EXPECT_TRUE(tw.active("Marker"));
    expectNear(at("Marker"), {-2.6f, 4.4f, 0});
    tw.wait(0.5f);
    tw.tap(100, 1230); // on the button
    expectNear(at("Marker"), {-2.6f, -5.9f, 0});
    expectNear(at("Touch"), {-2.6f, -5.9f, 0});
    // Now 1.4 s after the first press but 0.9 s after the second; a timer that the second press
    // did not restart would have hidden the marker already.
    tw.wait(0.9f);
    EXPECT_TRUE(tw.active("Marker")) << "more than 1 s after the first press";
    tw.wait(0.2f);
    EXPECT_FALSE(tw.active("Marker"));
}

TEST_F(TouchMarkerTest, HoldingAndDraggingMoveTheMarkerOnlyAtThePress) {
    tw.down(100, 200);
    // The finger stays down throughout, so these moves belong to the press at (100, 200) and must
    // not count as new ones.
    for (int i = 0; i < 10; ++i)
        tw.move(500 + i, 900);
    expectNear(at("Marker"), {-2.6f, 4.4f, 0});
    const Vec2 point = tw.component<Justtouch>("Touch")->mouseposition;
    EXPECT_NEAR(point.x, -2.6f, 1e-4);
    EXPECT_NEAR(point.y, 4.4f, 1e-4);
}

TEST_F(TouchMarkerTest, HideWaitsWhileTimeIsStoppedAndHidingEarlyDropsIt) {
    tw.tap(360, 640);
    tw.world->setTimeScale(0);
    // Three seconds would outlast the marker's 1 s delay if it ran on unscaled time.
    tw.wait(3);
    EXPECT_TRUE(tw.active("Marker"));
    tw.world->setTimeScale(1);
    // Hidden early and shown again: only the new Hide counts.
    tw.wait(0.5f);
    // Half of the delay is used up here. Were the old call kept, it would hide the marker 0.5 s
    // after it is shown again, before the check at 0.9 s.
    tw.world->setActive(tw.find("Marker"), false);
    EXPECT_EQ(tw.world->pendingCalls(), 0u);
    tw.world->setActive(tw.find("Marker"), true);
    tw.wait(0.9f);
    EXPECT_TRUE(tw.active("Marker"));
    tw.wait(0.2f);
    EXPECT_FALSE(tw.active("Marker"));
}

TEST_F(TouchMarkerTest, DisablingTheTimerHidesTheMarkerAtOnce) {
    tw.tap(360, 640);
    // Only the component is disabled, yet the whole object must go inactive and its pending call
    // with it.
    tw.component<Justpooling>("Marker")->setEnabled(false);
    EXPECT_FALSE(tw.active("Marker"));
    EXPECT_EQ(tw.world->pendingCalls(), 0u);
}

TEST(TouchMarkerWithoutCamera, KeepsTheScreenPointAndMovesNothing) {
    TestWorld tw;
    ASSERT_EQ(tw.load(R"({"objects": [
        {"name": "Touch", "position": [1, 2], "components": [{"type": "Justtouch", "tagetimage": "Marker"}]},
        {"name": "Marker", "active": false, "components": [{"type": "Justpooling", "time": 1}]}
    ]})"),
              "");
    tw.tap(100, 200);
    // Without a camera there is nothing to convert with, so the point stays in raw pixels.
    EXPECT_EQ(tw.component<Justtouch>("Touch")->mouseposition, (Vec2{100, 200}));
    EXPECT_EQ(tw.world->worldPosition(tw.find("Touch")), (Vec3{1, 2, 0}));
    EXPECT_FALSE(tw.active("Marker"));
}

TEST(TouchMarkerWithoutMarker, StillFollowsThePresses) {
    TestWorld tw;
    ASSERT_EQ(tw.load(R"({"objects": [
        {"name": "Main Camera", "components": [{"type": "Camera"}]},
        {"name": "Touch", "components": [{"type": "Justtouch"}]}
    ]})"),
              "");
    tw.frames();
    // 100 pixels right of the centre and 100 above it, hence (1, 1).
    tw.tap(460, 540);
    expectNear(tw.world->worldPosition(tw.find("Touch")), {1, 1, 0});
}

} // namespace
} // namespace dressup
