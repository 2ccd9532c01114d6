// Dragging placed stickers, the trash can that shows while one is held, and
// deletion by a drop over it.
#include <gtest/gtest.h>

#include "../support/test_world.h"
#include "dressup/sticker.h"
#include "sprite_root.h"
#include "state/stores.h"
#include "stickers/dragon.h"
#include "stickers/trashclose.h"

namespace dressup {
namespace {

using testing::TestWorld;

// The camera at the origin shows 100 px per world unit: screen (360, 640) is
// world (0, 0). The trash can sits at the top right, at screen (620, 170).
constexpr Vec2 kStickerPx{360, 640};
// Screen y grows downwards and world y upwards: (620 - 360) / 100 = 2.6 and (640 - 170) / 100 =
// 4.7, the position of the trash template. Change one and the other must follow.
constexpr Vec2 kTrashPx{620, 170};
constexpr Vec2 kElsewherePx{300, 900}; // world (-0.6, -2.6)

// No DataController is placed and the preferences start empty, so tests that do not set Move run
// with its default of 1. The sticker template lies at depth 1, which lets a test tell an untouched
// sticker from a dragged one at depth 0.
const char* kScene = R"({"objects": [
    {"name": "Main Camera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
    {"name": "Placer", "components": [{"type": "Sticker", "skick": "Sticker template"}]}
], "templates": [
    {"name": "Sticker template", "position": [0, 0, 1], "components": [
        {"type": "SpriteRenderer"}, {"type": "BoxCollider", "size": [1, 1]},
        {"type": "Dragon", "Trashtong": "Trash template"}]},
    {"name": "Trash template", "tag": "trash", "position": [2.6, 4.7], "components": [
        {"type": "BoxCollider", "size": [1, 1]}],
     "children": [{"name": "backimage", "components": [{"type": "SpriteRenderer"}]}]}
]})";

// Positions go through the camera's scale, which need not be exact in floats.
void expectAt(const World& world, ObjectRef ref, Vec3 expected) {
    const Vec3 p = world.worldPosition(ref);
    EXPECT_NEAR(p.x, expected.x, 1e-4);
    EXPECT_NEAR(p.y, expected.y, 1e-4);
    // Depth is set outright and does not pass through the camera scale, so it is compared exactly.
    EXPECT_EQ(p.z, expected.z);
}

constexpr Color kRed{1, 0, 0, 1};
constexpr Color kBlack{0, 0, 0, 1};

struct DragonTest : ::testing::Test {
    TestWorld tw;

    void SetUp() override { ASSERT_EQ(tw.load(kScene), ""); }

    // Places a sticker as the sticker panel does; returns the new sticker.
    ObjectRef place(std::int32_t number) {
        // The new sticker is taken to be the last match, which relies on allObjects() listing new
        // objects at the end. An empty reference comes back if nothing was placed.
        tw.component<Sticker>("Placer")->Stickeropen(number);
        const std::vector<ObjectRef> all = stickers();
        return all.empty() ? ObjectRef{} : all.back();
    }
    std::vector<ObjectRef> stickers() const {
        return copiesWith([](const Object& o) { return o.get<Dragon>() != nullptr; });
    }
    std::vector<ObjectRef> trashCans() const {
        return copiesWith([](const Object& o) { return o.tag == "trash"; });
    }
    // Templates are listed among the world's objects and carry the same components and tags as
    // their copies, so without the isTemplate() test each count here would be too high.
    template <class F> std::vector<ObjectRef> copiesWith(F wanted) const {
        std::vector<ObjectRef> out;
        for (ObjectRef r : tw.world->allObjects())
            if (const Object* o = tw.world->get(r); !o->isTemplate() && wanted(*o))
                out.push_back(r);
        return out;
    }
    Color backimageColour(ObjectRef trash) const {
        const auto* r =
            tw.world->componentOn<SpriteRenderer>(tw.world->findChild(trash, "backimage"));
        // Without the child or its renderer this gives a default Color instead of following a null
        // pointer.
        return r ? r->color : Color{};
    }
    void down(Vec2 p) { tw.down(p.x, p.y); }
    void move(Vec2 p) { tw.move(p.x, p.y); }
};

TEST_F(DragonTest, DragsAndShowsTheTrashCanOnlyWhileMoveIsExactlyOne) {
    // Values on both sides of 1 show that the check is for equality, not for "non-zero" or "at
    // least 1".
    for (const std::int32_t value : {0, 2, -1}) {
        SCOPED_TRACE("Move " + std::to_string(value));
        DataController::Instance().setMove(value);
        const ObjectRef sticker = place(1);
        down(kStickerPx);
        move(kElsewherePx);
        expectAt(*tw.world, sticker, {0, 0, 1});
        EXPECT_TRUE(trashCans().empty());
        tw.up();
        // Twice the tenth of a second that follows a release, so a deletion that was merely late
        // would still be noticed.
        tw.wait(0.2f);
        EXPECT_TRUE(tw.world->exists(sticker));
        // The next round places its sticker at the same spot, so this one must be gone or the
        // press could hit either.
        tw.world->destroy(sticker);
        tw.frames();
    }
    DataController::Instance().setMove(1);
    const ObjectRef sticker = place(1);
    down(kStickerPx);
    EXPECT_EQ(trashCans().size(), 1u);
    move(kElsewherePx);
    // The sticker follows the pointer to (300 - 360) / 100 = -0.6 and (640 - 900) / 100 = -2.6,
    // and dragging brings its depth from 1 to 0.
    expectAt(*tw.world, sticker, {-0.6f, -2.6f, 0});
}

TEST_F(DragonTest, StickerLetGoElsewhereStaysAtZeroDepthAndTheTrashCanGoesAfterATenth) {
    const ObjectRef sticker = place(1);
    down(kStickerPx);
    move(kElsewherePx);
    tw.up();
    ASSERT_EQ(trashCans().size(), 1u);
    // The two waits straddle the delay: 0.05 s is short of a tenth, and 0.05 + 0.07 = 0.12 s is
    // past it.
    tw.wait(0.05f);
    EXPECT_EQ(trashCans().size(), 1u) << "the trash can outlives the release a little";
    tw.wait(0.07f);
    EXPECT_TRUE(trashCans().empty());
    ASSERT_TRUE(tw.world->exists(sticker));
    expectAt(*tw.world, sticker, {-0.6f, -2.6f, 0});
    EXPECT_TRUE(tw.world->componentOn<Dragon>(sticker)->destroyon);
}

TEST_F(DragonTest, TrashCanTurnsRedUnderTheStickerBlackOffItAndADropOverItDeletesBoth) {
    const ObjectRef sticker = place(1);
    down(kStickerPx);
    // The can is created by the press, so it cannot be looked up earlier. The reference is kept to
    // check later that this very can was deleted.
    const ObjectRef trash = trashCans().at(0);
    move(kTrashPx);
    tw.frames(3);
    EXPECT_EQ(backimageColour(trash), kRed);
    // Leaving the can turns it black, and coming back turns it red again, so the colour follows
    // the present overlap and not the first contact. The frames after each move give the overlap
    // time to be noticed.
    move(kElsewherePx);
    tw.frames(3);
    EXPECT_EQ(backimageColour(trash), kBlack);
    move(kTrashPx);
    tw.frames(3);
    EXPECT_EQ(backimageColour(trash), kRed);
    tw.up();
    tw.frames(3);
    EXPECT_FALSE(tw.world->exists(sticker));
    EXPECT_FALSE(tw.world->exists(trash));
}

TEST_F(DragonTest, HeldStickerIsNeverDeletedHoweverLongItLiesOnTheTrashCan) {
    const ObjectRef sticker = place(1);
    down(kStickerPx);
    move(kTrashPx);
    // The pointer stays down throughout, so overlap alone must not delete; the release is what
    // decides.
    for (int i = 0; i < 120; ++i)
        move(kTrashPx);
    EXPECT_TRUE(tw.world->exists(sticker));
    ASSERT_EQ(trashCans().size(), 1u);
    EXPECT_EQ(backimageColour(trashCans()[0]), kRed);
}

TEST_F(DragonTest, DelayWaitsWhileTimeIsStopped) {
    place(1);
    down(kStickerPx);
    tw.up();
    // Time stops after the release, when the delay is already pending. One second is ten times its
    // length, so a delay that ignored the time scale would have removed the can.
    tw.world->setTimeScale(0);
    tw.wait(1);
    EXPECT_EQ(trashCans().size(), 1u);
    tw.world->setTimeScale(1);
    tw.wait(0.12f);
    EXPECT_TRUE(trashCans().empty());
}

TEST_F(DragonTest, PressingAgainBeforeTheDelayLeavesOneTrashCanForAsLongAsItIsHeld) {
    const ObjectRef sticker = place(1);
    down(kStickerPx);
    tw.up();
    const ObjectRef first = trashCans().at(0);
    // The second press removes the old can at once and makes a new one, so two are not shown
    // together.
    down(kStickerPx); // well within 0.1 s of the release
    EXPECT_FALSE(tw.world->exists(first));
    ASSERT_EQ(trashCans().size(), 1u);
    const ObjectRef second = trashCans()[0];
    // Had the first release's delay survived, it would end during these moves and take the can
    // away from under a held sticker.
    for (int i = 0; i < 30; ++i)
        move(kElsewherePx);
    EXPECT_EQ(trashCans(), std::vector<ObjectRef>{second}) << "the earlier Delay is dropped";
    tw.up();
    tw.wait(0.12f);
    EXPECT_TRUE(trashCans().empty());
    EXPECT_TRUE(tw.world->exists(sticker));
}

TEST_F(DragonTest, TrashCanWithoutBackimageStillTakesTheDrop) {
    const ObjectRef sticker = place(1);
    down(kStickerPx);
    const ObjectRef trash = trashCans().at(0);
    // Removed before the sticker arrives, so both the colour change and the drop have to cope
    // without it. The can's collider is on the parent and remains.
    tw.world->destroy(tw.world->findChild(trash, "backimage"));
    move(kTrashPx);
    tw.frames(3);
    tw.up();
    tw.frames(3);
    EXPECT_FALSE(tw.world->exists(sticker));
    EXPECT_FALSE(tw.world->exists(trash));
}

TEST(StickerPictures, EachStickerKeepsThePictureOfItsNumberAndOddNumbersKeepTheTemplates) {
    const testing::SpriteRoot art({"s/1", "s/2", "s/3", "s/4", "s/5", "plain"});
    TestWorld tw;
    // The resources must be in place before the scene loads, because the scene names its pictures.
    // The changesticker range from 1 to 5 stands for five entries, "s/1" to "s/5".
    tw.resources = Resources(art.path());
    ASSERT_EQ(tw.load(R"({"objects": [
        {"name": "Placer", "components": [{"type": "Sticker", "skick": "Sticker template"}]}
    ], "templates": [
        {"name": "Sticker template", "components": [
            {"type": "SpriteRenderer", "sprite": "plain"}, {"type": "BoxCollider"},
            {"type": "Dragon", "changesticker": [{"range": [1, 5], "as": "i", "item": "s/{i}"}]}]}
    ]})"),
              "");
    Sticker& placer = *tw.component<Sticker>("Placer");
    const auto pictureOfNewSticker = [&](std::int32_t number) {
        placer.Stickeropen(number);
        // Read straight after Stickeropen, while the new copy is still the last object in the
        // world.
        const ObjectRef last = tw.world->allObjects().back();
        return tw.world->componentOn<SpriteRenderer>(last)->sprite.name();
    };
    EXPECT_EQ(pictureOfNewSticker(5), "s/5");
    EXPECT_EQ(pictureOfNewSticker(2), "s/2");
    // Just below, just above and far below the range of 1 to 5: none may pick a picture or read
    // past the list.
    for (const std::int32_t outside : {0, 6, -3})
        EXPECT_EQ(pictureOfNewSticker(outside), "plain") << outside;
    // Walks the placed stickers in order of creation, to show that a later placement did not
    // change the picture of an earlier one.
    std::vector<std::string> pictures;
    for (ObjectRef r : tw.world->allObjects())
        if (const Object* o = tw.world->get(r); !o->isTemplate())
            if (const auto* sr = o->get<SpriteRenderer>()) pictures.push_back(sr->sprite.name());
    EXPECT_EQ(pictures, (std::vector<std::string>{"s/5", "s/2", "plain", "plain", "plain"}))
        << "placed stickers keep their pictures";
}

TEST(Trashclose, PressingTheObjectDeletesIt) {
    TestWorld tw;
    ASSERT_EQ(tw.load(R"({"objects": [
        {"name": "Main Camera", "components": [{"type": "Camera"}]},
        {"name": "Note", "components": [{"type": "BoxCollider", "size": [1, 1]}, {"type": "Trashclose"}]}
    ]})"),
              "");
    tw.tap(600, 1000); // far from the note
    EXPECT_NE(tw.object("Note"), nullptr);
    // The press alone must delete the note; no release is sent.
    tw.down(360, 640);
    EXPECT_EQ(tw.object("Note"), nullptr);
}

} // namespace
} // namespace dressup
