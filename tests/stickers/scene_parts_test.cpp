// The sticker parts of the game's scene (touch marker, sticker and trash-can
// templates), played through the small sticker demo scene that includes them.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "../support/test_world.h"
#include "sprite_root.h"
#include "stickers/dragon.h"

namespace dressup {
namespace {

using testing::TestWorld;

constexpr float kBannerBottom = 100; // the banner strip at the top of the screen
constexpr float kSpriteSize = 160;   // stickers and trash can, in pixels

// Covers the trash can, its back image, the marker and stickers 1 to 90, so that the scene finds a
// picture under each of these names.
std::vector<std::string> artNames() {
    std::vector<std::string> names{"trash", "trash/backimage", "marker"};
    for (int n = 1; n <= 90; ++n)
        names.push_back("sticker/" + std::to_string(n));
    return names;
}

struct SceneParts : ::testing::Test {
    // Shared by the whole suite, so the 93 pictures are made once and not for each test.
    // TearDownTestSuite releases them.
    static inline std::unique_ptr<testing::SpriteRoot> art;
    TestWorld tw;

    static void SetUpTestSuite() {
        art = std::make_unique<testing::SpriteRoot>(artNames(), int(kSpriteSize));
    }
    static void TearDownTestSuite() { art.reset(); }
    void SetUp() override {
        // Must precede loadScene, which would otherwise load the scene without these pictures.
        tw.resources = Resources(art->path());
        ASSERT_EQ(tw.world->loadScene("sticker_demo"), "");
        tw.frames();
    }
    Vec2 screenOf(ObjectRef ref) const {
        return tw.world->worldToScreen(tw.world->worldPosition(ref));
    }
    Vec2 centreOf(const std::string& name) const {
        const Rect r = tw.world->screenRect(tw.find(name));
        return {r.x + r.w / 2, r.y + r.h / 2};
    }
    // The predicate is a plain function pointer, so the lambdas passed here cannot capture
    // anything.
    std::vector<ObjectRef> live(bool (*wanted)(const Object&)) const {
        std::vector<ObjectRef> out;
        for (ObjectRef r : tw.world->allObjects())
            if (const Object* o = tw.world->get(r); !o->isTemplate() && wanted(*o))
                out.push_back(r);
        return out;
    }
    std::vector<ObjectRef> stickers() const {
        return live([](const Object& o) { return o.get<Dragon>() != nullptr; });
    }
};

TEST_F(SceneParts, TrashCanShowsOnScreenBelowTheBannerAndClearOfANewSticker) {
    const Vec2 trash = screenOf(tw.find("Trash template"));
    const Vec2 sticker = screenOf(tw.find("Sticker template"));
    // Positions are centres, so half a sprite is added or taken off to reach an edge. With 160 px
    // sprites the can's centre must lie at y 180 or lower on the screen and at x 640 or less.
    const float half = kSpriteSize / 2;
    EXPECT_GE(trash.y - half, kBannerBottom);
    EXPECT_LE(trash.x + half, 720);
    EXPECT_GT(trash.x, 360) << "on the right, away from the other hand";
    // Two squares of equal size are apart once their centres differ by a full side on one axis;
    // both axes are not needed.
    EXPECT_TRUE(std::abs(trash.x - sticker.x) >= kSpriteSize ||
                std::abs(trash.y - sticker.y) >= kSpriteSize)
        << "a new sticker must not lie on the trash can";
}

TEST_F(SceneParts, PlacedStickerIsDraggedOntoTheTrashCanAndThrownAway) {
    const Vec2 button = centreOf("Place30");
    tw.tap(button.x, button.y);
    ASSERT_EQ(stickers().size(), 1u);
    const ObjectRef sticker = stickers()[0];
    EXPECT_EQ(tw.world->componentOn<SpriteRenderer>(sticker)->sprite.name(), "sticker/30");

    // The points are worked out from the scene's own positions, so the test keeps working when the
    // layout moves.
    const Vec2 start = screenOf(sticker);
    const Vec2 trash = screenOf(tw.find("Trash template"));
    tw.down(start.x, start.y);
    // The live can exists from the press onwards, and its reference is taken now because the drop
    // will delete it.
    const ObjectRef can = live([](const Object& o) { return o.tag == "trash"; }).at(0);
    tw.move(trash.x, trash.y);
    tw.frames(3);
    const auto* back = tw.world->componentOn<SpriteRenderer>(tw.world->findChild(can, "backimage"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->color, (Color{1, 0, 0, 1}));
    tw.up();
    tw.frames(3);
    EXPECT_TRUE(stickers().empty());
    EXPECT_FALSE(tw.world->exists(can));
}

TEST_F(SceneParts, TouchMarkerShowsAtEveryPressAndHidesSoonAfter) {
    EXPECT_FALSE(tw.active("Touch marker"));
    const Vec2 button = centreOf("Place1");
    tw.tap(button.x, button.y);
    // The tap has already ended here, so the marker must outlast the release; half a second later
    // it must be hidden.
    EXPECT_TRUE(tw.active("Touch marker"));
    const Vec2 at = screenOf(tw.find("Touch marker"));
    EXPECT_NEAR(at.x, button.x, 0.01);
    EXPECT_NEAR(at.y, button.y, 0.01);
    tw.wait(0.5f);
    EXPECT_FALSE(tw.active("Touch marker"));
}

} // namespace
} // namespace dressup
