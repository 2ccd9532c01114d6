// Allcosclick: each dressing operation puts its item on its own layer and on no
// other, back hair and its cover, stickers placed after the number is stored,
// and numbers outside the lists ignored.
#include <gtest/gtest.h>

#include <climits>

#include "../support/log_capture.h"
#include "dressup/allcosclick.h"
#include "state/data_controller.h"
#include "wardrobe_fixture.h"

namespace dressup::testing {
namespace {

using C = CostumeCategory;

class Outfit : public WardrobeTest {
  protected:
    Allcosclick& outfit() { return *tw.component<Allcosclick>("Outfit"); }
    // The defaulted comparison covers all four names, so a test that dresses one layer also fails
    // when another one changes.
    struct Worn {
        std::string head, body, hairback, background;
        friend bool operator==(const Worn&, const Worn&) = default;
    };
    Worn worn() const {
        return {layerSprite(tw, "head"), layerSprite(tw, "body"), layerSprite(tw, "hairback"),
                imageSprite(tw, "backgroundimage")};
    }
};

TEST_F(Outfit, StartsWithHead1AndDress1) {
    // "start" is the sprite these layers have in the fixture scene: starting up dresses head and
    // body and leaves back hair and background as they were.
    EXPECT_EQ(worn(), (Worn{"Head_1", "Dress_1", "start", "start"}));
}

class DressingOperation : public Outfit, public ::testing::WithParamInterface<C> {};

TEST_P(DressingOperation, ReplacesOnlyItsOwnLayer) {
    const CategoryInfo& info = categoryInfo(GetParam());
    // Taken from the scene as it stands, with one field changed below, so the final comparison
    // also proves that the other three layers were left alone.
    Worn expected = worn();
    const std::string item = std::string(info.name) + "_4";
    switch (info.category) {
    case C::Head:
        expected.head = item;
        break;
    case C::Overalls:
        expected.hairback = item;
        break;
    case C::Background:
        expected.background = item;
        break;
    // The remaining worn categories share the body layer, so a new category needs its own case
    // only if it has another layer.
    default:
        expected.body = item;
        break;
    }
    // The argument is passed by address, since some operations take none: Overallclose is called
    // without it further down.
    const std::int32_t four = 4;
    ASSERT_EQ(call("Outfit", "Allcosclick", info.open, &four), "");
    EXPECT_EQ(worn(), expected);
    // Overalls has no overlays of its own, so naming it as the exception leaves nothing out:
    // dressing must not uncover any lock.
    expectOtherOverlaysShown(C::Overalls);
}

// Built from the full list, so a category added to the table is tested without a change here.
std::vector<C> dressedCategories() {
    std::vector<C> out = allCategories();
    std::erase(out, C::Sticker); // placed, not worn
    return out;
}

INSTANTIATE_TEST_SUITE_P(EveryWornCategory, DressingOperation,
                         ::testing::ValuesIn(dressedCategories()),
                         [](const auto& p) { return std::string(categoryInfo(p.param).name); });

TEST_F(Outfit, BodyCategoriesShareOneLayer) {
    outfit().dress(C::Dress, 5);
    // The pajamas take the place of the dress, because both write to the body layer; the head
    // keeps its own.
    outfit().dress(C::Pajamas, 3);
    EXPECT_EQ(worn(), (Worn{"Head_1", "Pajamas_3", "start", "start"}));
    outfit().dress(C::Head, 2);
    outfit().dress(C::Cass, 1); // locked on a fresh store, dressed all the same
    EXPECT_EQ(worn(), (Worn{"Head_2", "Cass_1", "start", "start"}));
}

TEST_F(Outfit, NumbersOutsideTheListAreIgnoredWithOneLine) {
    const Worn before = worn();
    // The lists hold five sprites, so 6 is the first number past the end and 0 the first before
    // the start. INT_MIN matters because turning it into an index by subtracting 1 would overflow,
    // so the range has to be checked first.
    for (const std::int32_t n : {0, -1, 6, INT_MAX, INT_MIN}) {
        LogCapture log;
        outfit().dress(C::Dress, n);
        outfit().dress(C::Overalls, n);
        outfit().dress(C::Background, n);
        EXPECT_EQ(log.lines.size(), 3u) << n;
    }
    EXPECT_EQ(worn(), before);
    // Putting on back hair hides this cover. Finding it shown proves that the rejected Overalls
    // numbers were stopped before that step.
    EXPECT_TRUE(tw.active("tumingcheck"));
}

TEST_F(Outfit, BackHairHidesItsCoverAndTakingItOffLeavesItHidden) {
    ASSERT_TRUE(tw.active("tumingcheck"));
    outfit().dress(C::Overalls, 2);
    EXPECT_EQ(layerSprite(tw, "hairback"), "Overalls_2");
    EXPECT_FALSE(tw.active("tumingcheck"));
    ASSERT_EQ(call("Outfit", "Allcosclick", "Overallclose"), "");
    // Taking back hair off sets a sprite named "clear"; it does not bring back the "start" the
    // layer had before.
    EXPECT_EQ(layerSprite(tw, "hairback"), "clear");
    EXPECT_FALSE(tw.active("tumingcheck"));
    EXPECT_EQ(worn().body, "Dress_1");
}

TEST_F(Outfit, StickerNumberIsStoredBeforeTheCopyIsMade) {
    outfit().dress(C::Sticker, 7);
    // The probe notes the number found when a copy comes to life. It sees 7 only if the store was
    // written first.
    EXPECT_EQ(StickerProbe::seen, std::vector<std::int32_t>{7});
    EXPECT_EQ(DataController::Instance().Sticker(), 7);
    // The same number again must give another copy, and 90 is the last number the catalogue
    // accepts.
    outfit().dress(C::Sticker, 7);
    outfit().dress(C::Sticker, 90);
    EXPECT_EQ(StickerProbe::seen, (std::vector<std::int32_t>{7, 7, 90}));

    int copies = 0;
    // The template has the same name as its copies, so it is left out of the count by its flag.
    // The three copies match the three calls above.
    for (ObjectRef r : tw.world->allObjects()) {
        const Object* o = tw.world->get(r);
        if (o->name() == "skick" && !o->isTemplate()) {
            ++copies;
            EXPECT_TRUE(o->activeInHierarchy());
            // A copy without a parent stands on its own in the scene, so its world position does
            // not depend on any other object.
            EXPECT_TRUE(o->parent().empty());
            EXPECT_FLOAT_EQ(tw.world->worldPosition(r).x, 1);
            EXPECT_FLOAT_EQ(tw.world->worldPosition(r).y, 2);
        }
    }
    EXPECT_EQ(copies, 3);
    EXPECT_EQ(worn(), (Worn{"Head_1", "Dress_1", "start", "start"}));
}

TEST_F(Outfit, StickerNumbersOutsideTheCatalogueAreIgnored) {
    LogCapture log;
    outfit().dress(C::Sticker, 0);
    outfit().dress(C::Sticker, 91);
    EXPECT_EQ(log.lines.size(), 2u);
    EXPECT_TRUE(StickerProbe::seen.empty());
    // The absent key shows that a refused number is turned down before it is stored, not just
    // before the copy is made.
    EXPECT_FALSE(tw.store->hasKey("Sticker"));
}

TEST_F(Outfit, EachCategoryHasItsOwnLists) {
    for (const CategoryInfo& c : categories()) {
        const std::string stem(c.name);
        if (c.layer != Layer::Sticker) {
            // Item numbers start at 1 and list positions at 0, so position 4 holds the sprite
            // whose name ends in _5.
            ASSERT_EQ(outfit().sprites(c.category).size(), 5u) << stem;
            EXPECT_EQ(outfit().sprites(c.category)[4].name(), stem + "_5");
        }
        if (!c.lockable()) continue;
        const std::vector<ObjectRef>& locks = outfit().overlays(c.category);
        // The lists are ten longer than the category: Sticker, with 90 items, ends at
        // Stickerlock100.
        ASSERT_EQ(locks.size(), std::size_t(c.items + 10)) << stem;
        EXPECT_EQ(tw.world->get(locks.back())->name(),
                  stem + "lock" + std::to_string(c.items + 10));
    }
    EXPECT_TRUE(outfit().sprites(C::Sticker).empty()); // the template's own
}

TEST(OutfitWithoutScene, MissingLayersAreLoggedNotFollowed) {
    TestWorld tw;
    ASSERT_EQ(
        tw.load(R"({"objects": [{"name": "Outfit", "components": [{"type": "Allcosclick"}]}]})"),
        "");
    // Capturing starts before the first frames, so the total of four is one line each for head 1,
    // dress 1, Overallclose and the sticker.
    LogCapture log;
    tw.frames(); // head 1 and dress 1 of empty lists
    Allcosclick& outfit = *tw.component<Allcosclick>("Outfit");
    outfit.Overallclose();
    outfit.dress(C::Sticker, 1);
    EXPECT_EQ(log.lines.size(), 4u);
    // Without a template no sticker can be placed, so its number must not be stored either.
    EXPECT_FALSE(tw.store->hasKey("Sticker"));
}

} // namespace
} // namespace dressup::testing
