// Lockopen: each routine hides the overlays of exactly the items of its own
// category whose flags read 1, and never shows one again.
#include <gtest/gtest.h>

#include <numeric>

#include "../support/log_capture.h"
#include "dressup/allcosclick.h"
#include "state/flag_stores.h"
#include "unlock/lockopen.h"
#include "wardrobe_fixture.h"

namespace dressup::testing {
namespace {

using C = CostumeCategory;

// Both ends are included: numbers(3, 5) is 3, 4, 5. When to is below from the size is held at 0,
// so an empty range gives an empty list instead of a huge unsigned size.
std::vector<int> numbers(int from, int to) {
    std::vector<int> out(std::size_t(std::max(0, to - from + 1)));
    std::iota(out.begin(), out.end(), from);
    return out;
}

class Locks : public WardrobeTest {
  protected:
    Lockopen& locks() { return *tw.component<Lockopen>("Locks"); }
};

class LockRoutine : public Locks, public ::testing::WithParamInterface<C> {};

TEST_P(LockRoutine, OnAFreshStoreHidesTheFreeItemsOfItsOwnCategory) {
    const CategoryInfo& info = categoryInfo(GetParam());
    // The routine is called by the name in the category table, so a wrong name there fails here.
    // An empty string means that the call went through.
    ASSERT_EQ(call("Locks", "Lockopen", info.lockRoutine), "");
    // Locked items stay covered, and so do the extra overlays past the category.
    EXPECT_EQ(shownOverlays(info.category), numbers(info.freeItems + 1, info.items + 10));
    expectOtherOverlaysShown(info.category);
    // Reading the flags must not write their defaults into the store.
    EXPECT_TRUE(tw.store->snapshot().empty());
}

TEST_P(LockRoutine, HidesAnUnlockedItemAndCallingTwiceIsCallingOnce) {
    const CategoryInfo& info = categoryInfo(GetParam());
    // The last item is taken because it is the upper edge of the category: a loop that stopped one
    // short would leave its overlay shown.
    writeFlag(info.store, info.flagOf(info.items), 1);
    ASSERT_EQ(call("Locks", "Lockopen", info.lockRoutine), "");
    const std::vector<int> once = shownOverlays(info.category);
    // The expected list has a gap at the unlocked item. For Sticker it is 41 to 89 followed by 91
    // to 100.
    std::vector<int> expected = numbers(info.freeItems + 1, info.items - 1);
    for (int n : numbers(info.items + 1, info.items + 10))
        expected.push_back(n);
    EXPECT_EQ(once, expected);
    ASSERT_EQ(call("Locks", "Lockopen", info.lockRoutine), "");
    EXPECT_EQ(shownOverlays(info.category), once);
}

// The category name becomes part of the test name, so a failure tells which category broke.
// GoogleTest accepts only letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(EveryLockableCategory, LockRoutine,
                         ::testing::ValuesIn(lockableCategories()),
                         [](const auto& p) { return std::string(categoryInfo(p.param).name); });

TEST_F(Locks, OnlyExactly1Unlocks) {
    Datahead& heads = Datahead::Instance();
    // Three locked items get 1, 2 and -1, so a test for "not zero" or "above zero" in place of
    // "equal to 1" would hide too many overlays.
    heads.setFlag(41, 1);
    heads.setFlag(42, 2);
    heads.setFlag(43, -1);
    heads.setFlag(1, 0); // a free item locked again by the store
    locks().refresh(C::Head);
    EXPECT_FALSE(tw.active("Headlock41"));
    EXPECT_TRUE(tw.active("Headlock42"));
    EXPECT_TRUE(tw.active("Headlock43"));
    EXPECT_TRUE(tw.active("Headlock1"));
    // Head 2 is free as well, but its flag was not touched. It shows that the stored 0 covers item
    // 1 alone and not all the free ones.
    EXPECT_FALSE(tw.active("Headlock2"));
}

TEST_F(Locks, AnUnlockedCheerleaderHidesOnlyItsOwnOverlay) {
    // Databody also holds the flags of other categories, such as Dress and Cass. A routine that
    // read the wrong stretch of numbers would uncover one of their overlays, which the last check
    // would notice.
    Databody::Instance().setFlag(565, 1);
    locks().refresh(C::Cheerleader);
    EXPECT_EQ(shownOverlays(C::Cheerleader), (std::vector<int>{8, 9, 10, 11, 12, 13, 14, 15, 16, 17,
                                                               18, 19, 20, 21, 22, 23, 24, 25}));
    EXPECT_FALSE(tw.active("Cheerleaderlock4"));
    expectOtherOverlaysShown(C::Cheerleader);
}

TEST_F(Locks, FlagsPastTheCategoriesHideNothing) {
    // Background has 103 items and overlays up to 113, so 104 to 113 have an overlay but no item,
    // and 114 to 120 have neither. The sticker flags 91 to 100 likewise match only the extra
    // overlays.
    for (int n = 104; n <= 120; ++n)
        Databack::Instance().setFlag(n, 1);
    for (int n = 91; n <= 100; ++n)
        Datasticker::Instance().setFlag(n, 1);
    locks().refresh(C::Background);
    locks().refresh(C::Sticker);
    locks().refresh(C::Qita); // Body777 and up read 1 but belong to no category
    EXPECT_EQ(shownOverlays(C::Background), numbers(41, 113));
    EXPECT_EQ(shownOverlays(C::Sticker), numbers(41, 100));
    // Qita has no free items, so all of its overlays stay, the extra ones included.
    EXPECT_EQ(shownOverlays(C::Qita), numbers(1, 23));
}

TEST_F(Locks, AFlagSetBackTo0ShowsNothingAgain) {
    Databody::Instance().setFlag(100, 1);
    locks().refresh(C::Dress);
    ASSERT_FALSE(tw.active("Dresslock100"));
    Databody::Instance().setFlag(100, 0);
    // Emptying the store takes away the written 0 as well, so the next refresh reads the default.
    // Either way the routine only hides, and an overlay hidden earlier stays hidden until
    // something else shows it.
    tw.store->deleteAll();
    locks().refresh(C::Dress);
    EXPECT_FALSE(tw.active("Dresslock100"));
    EXPECT_FALSE(tw.active("Dresslock1"));
}

TEST_F(Locks, FindsTheOutfitByTypeBeforeTheFirstFrame) {
    // Comparing pointers checks that the reference leads to this very component of the scene.
    EXPECT_EQ(tw.world->get(locks().Allcosclick), tw.component<Allcosclick>("Outfit"));
}

TEST_F(Locks, RefreshByCategoryIsTheRoutine) {
    Datasticker::Instance().setFlag(50, 1);
    locks().refresh(C::Sticker);
    EXPECT_FALSE(tw.active("Stickerlock50"));
    // Capturing starts after the sticker refresh, so the check below is about the Overalls call
    // alone.
    LogCapture log;
    locks().refresh(C::Overalls); // no locks: nothing to do
    EXPECT_TRUE(log.lines.empty());
}

TEST(LocksWithShortLists, UnlockedItemsWithoutAnOverlayAreLogged) {
    // The list has two overlays while three Cass items are unlocked below. The third has nothing
    // to hide and must not be looked up past the end of the list.
    TestWorld tw;
    ASSERT_EQ(tw.load(R"({"objects": [
        {"name": "Castlock1"}, {"name": "Castlock2"},
        {"name": "Outfit", "components": [{"type": "Allcosclick",
            "Casscheckimage": ["Castlock1", "Castlock2"]}]},
        {"name": "Locks", "components": [{"type": "Lockopen", "Allcosclick": "Outfit"}]}]})"),
              "");
    tw.frames();
    for (int n = 559; n <= 561; ++n)
        Databody::Instance().setFlag(n, 1);
    LogCapture log;
    tw.component<Lockopen>("Locks")->refresh(C::Cass);
    EXPECT_FALSE(tw.active("Castlock1"));
    EXPECT_FALSE(tw.active("Castlock2"));
    // Both existing overlays were hidden before this, so the short list does not stop the routine
    // from doing the rest of its work.
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST(LocksWithoutOutfit, SayWhatIsMissing) {
    TestWorld tw;
    ASSERT_EQ(tw.load(R"({"objects": [{"name": "Locks", "components": [{"type": "Lockopen"}]}]})"),
              "");
    // Capturing begins before the first frames, so the single line is the total for starting up
    // and refreshing without an Allcosclick.
    LogCapture log;
    tw.frames();
    tw.component<Lockopen>("Locks")->refresh(C::Head);
    EXPECT_EQ(log.lines.size(), 1u);
}

} // namespace
} // namespace dressup::testing
