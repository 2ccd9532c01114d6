// The catalogue's rules: every category once on its own panel, flags that
// follow one another within each store, item codes that lead back to their
// items, free items first, and the wardrobe's counts.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "state/catalogue.h"

namespace dressup {
namespace {

using C = CostumeCategory;
using S = FlagStore;

// The wardrobe's counts of items and of free items, as the game's design
// sets them (the back hair has no flags, so all of it is free).
// clang-format off
const std::map<std::string_view, std::pair<int, int>> kCounts = {
    {"Head", {160, 40}}, {"Dress", {160, 80}}, {"Pajamas", {80, 40}}, {"Overalls", {40, 40}},
    {"Sweatpants", {40, 20}}, {"Suits", {80, 40}}, {"Chinadress", {40, 20}},
    {"Wedding", {26, 13}}, {"Apron", {27, 13}}, {"Magicgirl", {67, 40}}, {"School", {38, 19}},
    {"Cass", {3, 0}}, {"Cheerleader", {15, 7}}, {"Labcoat", {23, 11}}, {"Mil", {40, 20}},
    {"Waitress", {13, 6}}, {"Tuxedo", {33, 17}}, {"Bloomers", {35, 17}}, {"Miko", {17, 8}},
    {"Nurse", {26, 13}}, {"Qita", {13, 0}}, {"Background", {103, 40}}, {"Sticker", {90, 40}},
};

// The body flags that read 1 on a fresh store.
const std::vector<std::pair<int, int>> kFreeBodyRuns = {
    {1, 80}, {161, 200}, {241, 260}, {281, 320}, {361, 380}, {401, 413}, {427, 439},
    {454, 493}, {521, 539}, {562, 568}, {577, 587}, {600, 619}, {640, 645}, {653, 669},
    {686, 702}, {721, 728}, {738, 750}, {777, 800},
};
// clang-format on

bool inFreeBodyRun(int n) {
    // Both ends of a run belong to it: 80 is free, 81 to 160 lie between two runs and are locked,
    // 161 is free again.
    for (const auto& [lo, hi] : kFreeBodyRuns)
        if (n >= lo && n <= hi) return true;
    return false;
}

// Leaves out the categories without flags, for which the tests of flags and codes below would have
// nothing to look up.
std::vector<C> lockable() {
    std::vector<C> out;
    for (const CategoryInfo& c : categories())
        if (c.lockable()) out.push_back(c.category);
    return out;
}

// A category added to the wardrobe comes on top of these.
TEST(Catalogue, CountsAreTheWardrobes) {
    // Goes through the expected table and not the catalogue, so a category missing from the table
    // does not fail here.
    for (const auto& [name, counts] : kCounts) {
        const CategoryInfo* c = categoryByName(name);
        ASSERT_NE(c, nullptr) << name;
        EXPECT_EQ(c->items, counts.first) << name;
        EXPECT_EQ(c->freeItems, counts.second) << name;
    }
}

// Adds one for each category that is not on the back panel. The result also serves as the highest
// cos panel number, which holds because the panels are numbered from 1 without a gap.
int cosPanels() {
    int panels = 0;
    for (const CategoryInfo& c : categories())
        panels += !c.onBackPanel;
    return panels;
}

// Pages of at most forty items, every one full but the last.
TEST(Catalogue, PagesHoldAtMostFortyItemsAndOnlyTheLastHoldsFewer) {
    // The size of a page is the category's own: Suits has 80 items on four pages of 20, not two of
    // 40, and Magicgirl's 67 split into 17, 17, 17 and 16.
    const std::map<std::string_view, std::vector<int>> kPages = {
        {"Head", {40, 40, 40, 40}},   {"Suits", {20, 20, 20, 20}}, {"Magicgirl", {17, 17, 17, 16}},
        {"Background", {35, 35, 33}}, {"Sticker", {30, 30, 30}},   {"Wedding", {26}}};
    for (const auto& [name, sizes] : kPages) {
        const CategoryInfo& c = *categoryByName(name);
        ASSERT_EQ(c.pages, int(sizes.size())) << name;
        // Pages count from 1 and the list from 0, hence the index one lower. First and last item
        // both belong to the page, hence the one added to their difference.
        for (int page = 1; page <= c.pages; ++page)
            EXPECT_EQ(c.lastOfPage(page) - c.firstOfPage(page) + 1, sizes[std::size_t(page) - 1])
                << name << " page " << page;
    }
    for (const CategoryInfo& c : categories()) {
        // Checked for the whole catalogue: the pages start at item 1, end at the last item, and
        // none is empty or holds more than forty.
        EXPECT_EQ(c.firstOfPage(1), 1) << c.name;
        EXPECT_EQ(c.lastOfPage(c.pages), c.items) << c.name;
        for (int page = 1; page <= c.pages; ++page) {
            EXPECT_LE(c.lastOfPage(page) - c.firstOfPage(page) + 1, 40) << c.name;
            EXPECT_LE(c.firstOfPage(page), c.lastOfPage(page)) << c.name << " page " << page;
        }
        // A category has a stem for its page names exactly when it has pages to turn.
        EXPECT_EQ(c.paged(), !c.pageStem.empty()) << c.name;
    }
}

TEST(Catalogue, EveryCategoryOnceOnAPanelOfItsOwn) {
    // The pair keeps the two kinds of panel apart: a number may appear once among the back panels
    // and once among the cos panels, but not twice in one kind.
    std::set<std::pair<bool, int>> panels;
    for (int i = 0; i < kCategoryCount; ++i) {
        const CategoryInfo& c = categories()[std::size_t(i)];
        // The catalogue stands in the order of the enum, so a category's value is also its index.
        EXPECT_EQ(c.category, C(i));
        // Compares addresses: the lookups return the catalogue's own entry and not a copy.
        EXPECT_EQ(categoryByName(c.name), &c);
        EXPECT_TRUE(panels.insert({c.onBackPanel, c.panel}).second) << c.name;
        if (!c.onBackPanel) {
            EXPECT_EQ(categoryByCosPanel(c.panel), &c);
        }
    }
    // No number repeats and each from 1 to the count is present, so the cos panels are numbered
    // without a gap.
    for (int panel = 1; panel <= cosPanels(); ++panel)
        EXPECT_TRUE(panels.contains({false, panel})) << "cos panel " << panel;
    EXPECT_EQ(categoryByCosPanel(cosPanels() + 1), nullptr);
    // Names must match in full: "Wedding" is a category, but a longer name that begins with it
    // finds nothing.
    EXPECT_EQ(categoryByName("Wedding dress"), nullptr);
    EXPECT_EQ(categoryInfo(C::Background).panel, 2);
    EXPECT_EQ(categoryInfo(C::Sticker).panel, 3);
}

TEST(Catalogue, OnlyTheBackHairHasNoFlags) {
    for (const CategoryInfo& c : categories())
        EXPECT_EQ(c.lockable(), c.category != C::Overalls) << c.name;
    const CategoryInfo& hair = categoryInfo(C::Overalls);
    // Without flags there is nothing to unlock an item with, so all of them have to be free.
    EXPECT_EQ(hair.freeItems, hair.items);
    EXPECT_TRUE(hair.lockRoutine.empty());
    EXPECT_TRUE(hair.unlockRoutine.empty());
}

// Flags follow one another: the body categories in cos-panel order from Body1
// on without gap or overlap, every other store holding its categories from
// its first flag (the head, background and sticker stores one category from 1).
TEST(Catalogue, FlagsFollowOneAnotherWithinEachStore) {
    // The flag at which the next category of a store has to begin. A store met for the first time
    // starts at its own first flag; after Dress with flags 1 to 160, Pajamas has to start at 161.
    std::map<S, int> next;
    for (int panel = 1; panel <= cosPanels(); ++panel) {
        const CategoryInfo& c = *categoryByCosPanel(panel);
        // A category without flags takes no numbers, so the next one continues where the one
        // before it ended.
        if (!c.lockable()) continue;
        const int expected = next.contains(c.store) ? next[c.store] : flagStoreInfo(c.store).first;
        EXPECT_EQ(c.firstFlag, expected) << c.name;
        next[c.store] = c.lastFlag() + 1;
    }
    for (C c : {C::Background, C::Sticker})
        EXPECT_EQ(categoryInfo(c).firstFlag, 1);
    // The body categories hold 776 items together, so 777 is the first flag that belongs to none
    // of them. The store goes on to 800.
    EXPECT_EQ(next[S::Body], 777);
    EXPECT_EQ(next[S::Head], 161);
    for (C c : lockable())
        EXPECT_LE(categoryInfo(c).lastFlag(), flagStoreInfo(categoryInfo(c).store).size);
}

class LockableCategory : public ::testing::TestWithParam<C> {};

TEST_P(LockableCategory, FreeItemsComeFirstAndTheRestIsLocked) {
    const CategoryInfo& c = categoryInfo(GetParam());
    // For Wedding, with 26 items from flag 401 and 13 of them free, flags 401 to 413 read 1 and
    // 414 to 426 read 0.
    for (int item = 1; item <= c.items; ++item)
        EXPECT_EQ(flagDefault(c.store, c.flagOf(item)), item <= c.freeItems ? 1 : 0)
            << "item " << item;
}

TEST_P(LockableCategory, CodeIsTheStoresBasePlusTheFlagAndLeadsBack) {
    const CategoryInfo& c = categoryInfo(GetParam());
    const std::int32_t base = flagStoreInfo(c.store).codeBase;
    for (int item = 1; item <= c.items; ++item) {
        // The first item of Pajamas has flag 161 in a store whose base is 1000, so its code is
        // 1161. Both the code and the flag must lead back to that same item.
        EXPECT_EQ(c.itemCodeOf(item), base + c.flagOf(item));
        const auto byCode = itemOfCode(c.itemCodeOf(item));
        const auto byFlag = itemOfFlag(c.store, c.flagOf(item));
        ASSERT_TRUE(byCode && byFlag) << "item " << item;
        EXPECT_EQ(byCode->category, &c);
        EXPECT_EQ(byCode->item, item);
        EXPECT_EQ(byFlag->category, &c);
        EXPECT_EQ(byFlag->item, item);
    }
    // The code just before the first item may name an item of another category or none, but not
    // one of this category: 1160, before Pajamas, is the last Dress. The first operand keeps an
    // empty result from being dereferenced.
    EXPECT_FALSE(itemOfCode(c.itemCodeOf(1) - 1) &&
                 itemOfCode(c.itemCodeOf(1) - 1)->category == &c);
    EXPECT_FALSE(itemOfCode(c.itemCodeOf(c.items) + 1) &&
                 itemOfCode(c.itemCodeOf(c.items) + 1)->category == &c);
}

// The category's name becomes part of the test's name, so it must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Wardrobe, LockableCategory, ::testing::ValuesIn(lockable()),
                         [](const auto& p) { return std::string(categoryInfo(p.param).name); });

TEST(Catalogue, StoreBasesAndSizes) {
    struct Case {
        S store;
        int size;
        std::int32_t base;
    };
    // The bases lie 1000 apart and the largest store holds 800 flags, so the code ranges do not
    // overlap: the body's end at 1800, before the back's start at 2001. Only the first entry
    // spells out Case, which is enough to fix the list's type.
    for (const Case& c : {Case{S::Head, 160, 0},
                          {S::Body, 800, 1000},
                          {S::Back, 160, 2000},
                          {S::Sticker, 160, 3000}}) {
        EXPECT_EQ(flagStoreInfo(c.store).size, c.size);
        EXPECT_EQ(flagStoreInfo(c.store).codeBase, c.base);
    }
}

TEST(Catalogue, BodyDefaultsFollowTheListedRuns) {
    // Covers the whole store, also the flags 777 to 800, which read 1 though no item has them.
    for (int n = 1; n <= 800; ++n)
        EXPECT_EQ(flagDefault(S::Body, n), inFreeBodyRun(n) ? 1 : 0) << n;
}

TEST(Catalogue, OtherStoresAreFreeUpTo40) {
    // Goes past the last item too: the flags 104 to 160 of the back store belong to no background
    // and read 0.
    for (S store : {S::Head, S::Back, S::Sticker})
        for (int n = 1; n <= 160; ++n)
            EXPECT_EQ(flagDefault(store, n), n <= 40 ? 1 : 0) << n;
}

TEST(Catalogue, NumbersOutsideAStoreHaveNoDefaultAndNoItem) {
    for (const FlagStoreInfo& info : flagStores()) {
        const S store = info.store;
        // Tries the numbers just outside a store at both ends. They give a default of 0 and no
        // item, and no error.
        for (int n : {0, -1, info.first - 1, info.size + 1}) {
            EXPECT_EQ(flagDefault(store, n), 0);
            EXPECT_FALSE(itemOfFlag(store, n).has_value());
        }
    }
    // Numbers inside a store can still lack an item: the body's items end at 776 and the
    // backgrounds at 103.
    for (int n : {777, 800})
        EXPECT_FALSE(itemOfFlag(S::Body, n).has_value());
    EXPECT_FALSE(itemOfFlag(S::Back, 104).has_value());
}

TEST(Catalogue, ItemCodesAtTheEdges) {
    struct Case {
        std::int32_t code;
        C category;
        int item;
    };
    // For 1565, taking off the base gives flag 565. Cheerleader's flags start at 562, after the
    // three of Cass, so it is item 4. The codes 1559 and 1561 are the two ends of Cass, the
    // smallest category.
    for (const Case& c : {Case{1161, C::Pajamas, 1},
                          {2103, C::Background, 103},
                          {3090, C::Sticker, 90},
                          {160, C::Head, 160},
                          {1559, C::Cass, 1},
                          {1561, C::Cass, 3},
                          {1565, C::Cheerleader, 4},
                          {1776, C::Qita, 13}}) {
        const auto found = itemOfCode(c.code);
        ASSERT_TRUE(found.has_value()) << c.code;
        EXPECT_EQ(found->category->category, c.category) << c.code;
        EXPECT_EQ(found->item, c.item) << c.code;
    }
}

TEST(Catalogue, CodesThatNameNoItem) {
    // The values sit at the edges: 161 is past the head store, 1000 and 2000 are bases and would
    // mean flag 0, 1777 and 2104 are flags without an item. For INT32_MIN, taking off a base would
    // leave the range of 32 bits.
    for (std::int32_t code : {0, -1, -1001, 161, 999, 1000, 1777, 2000, 2104, 2120, 2121, 3000,
                              3091, 3999, 4000, INT32_MAX, INT32_MIN})
        EXPECT_FALSE(itemOfCode(code).has_value()) << code;
}

// An unlock code opens the flag code - base of its store's block, when a
// category's unlock takes it: the backgrounds' takes 104-120 too.
TEST(Catalogue, TheFlagAnUnlockCodeOpens) {
    struct Case {
        std::int32_t code;
        C category;
        // The number within the store and not within the category: 1161 opens flag 161, though it
        // is item 1 of Pajamas.
        int flag;
    };
    for (const Case& c : {Case{1, C::Head, 1},
                          {160, C::Head, 160},
                          {1001, C::Dress, 1},
                          {1161, C::Pajamas, 161},
                          {1776, C::Qita, 776},
                          {2001, C::Background, 1},
                          {2104, C::Background, 104},
                          {2120, C::Background, 120},
                          {3090, C::Sticker, 90}}) {
        const auto found = unlockFlagOfCode(c.code);
        ASSERT_TRUE(found.has_value()) << c.code;
        EXPECT_EQ(found->category->category, c.category) << c.code;
        EXPECT_EQ(found->flag, c.flag) << c.code;
    }
    // Nearly the same codes as those that name no item, but without 2104 and 2120, which do open a
    // flag. For the stickers the limit is the last item, so 3091 opens nothing.
    for (std::int32_t code : {0, -1, -1001, 161, 999, 1000, 1777, 1999, 2000, 2121, 3000, 3091,
                              3999, 4000, INT32_MAX, INT32_MIN})
        EXPECT_FALSE(unlockFlagOfCode(code).has_value()) << code;
}

// The routines the screen, the unlock and the buttons call by name: one of
// each per category, no name twice, and the spellings the scenes rely on.
TEST(Catalogue, RoutineAndFieldNamesAreOnePerCategory) {
    // One set for each kind of routine, so a name has to be unique among its own kind only. The
    // three sorts of fields share a set and must differ from one another as well.
    std::set<std::string> open, locks, unlocks, fields;
    for (const CategoryInfo& c : categories()) {
        EXPECT_TRUE(open.insert(std::string(c.open)).second) << c.open;
        if (c.lockable()) {
            EXPECT_TRUE(locks.insert(std::string(c.lockRoutine)).second) << c.lockRoutine;
            EXPECT_TRUE(unlocks.insert(std::string(c.unlockRoutine)).second) << c.unlockRoutine;
        }
        for (const std::string& f : {c.spritesField(), c.overlaysField(), c.buttonsField()})
            EXPECT_TRUE(fields.insert(f).second) << f;
    }
    struct Spelled {
        C category;
        std::string_view lock, unlock;
    };
    // The names cannot be worked out from the category: Labcoat is locked by "Lapcoatlockopen" but
    // opened by "Labcoatopen", and Sweatpants uses "Yundong". They are matched letter by letter,
    // so a corrected spelling would break the calls by name.
    for (const Spelled& s : {Spelled{C::Head, "Hedlockopen", "Headopen"},
                             {C::Sweatpants, "Yundonglockopen", "Yundongopen"},
                             {C::Cheerleader, "Cheeriderlockopen", "Cheerideropen"},
                             {C::Labcoat, "Lapcoatlockopen", "Labcoatopen"},
                             {C::Tuxedo, "Tuxidolockopen", "Tuxidoopen"},
                             {C::Pajamas, "Pajamalockopen", "Pajamaopen"},
                             {C::Background, "Backlockopen", "Backopen"}}) {
        EXPECT_EQ(categoryInfo(s.category).lockRoutine, s.lock);
        EXPECT_EQ(categoryInfo(s.category).unlockRoutine, s.unlock);
    }
    EXPECT_EQ(categoryInfo(C::Head).spritesField(), "headchange");
    // The fields follow no common rule for capitals or spelling either, so each has to be kept as
    // it stands.
    EXPECT_EQ(categoryInfo(C::Magicgirl).thumbsField(), "magicgrilchange");
    EXPECT_EQ(categoryInfo(C::Wedding).thumbsField(), "Weddingchange");
}

// Pictures are numbered like the flags: no two items of a folder share one.
TEST(Catalogue, EveryItemHasPicturesOfItsOwn) {
    // One set for the whole catalogue. Categories that share a folder must therefore not share a
    // number in it.
    std::set<std::string> pictures;
    for (const CategoryInfo& c : categories())
        for (int item = 1; item <= c.items; ++item) {
            EXPECT_TRUE(pictures.insert(c.pictureOf(item)).second) << c.pictureOf(item);
            EXPECT_EQ(c.thumbOf(item), "thumb/" + c.pictureOf(item));
        }
    // Wedding's first picture has the number of its flag, 401, as the body categories share one
    // folder. The back hair has no flags and is numbered by item.
    EXPECT_EQ(categoryInfo(C::Wedding).pictureOf(1), "body/401");
    EXPECT_EQ(categoryInfo(C::Overalls).pictureOf(3), "hairback/3");
    EXPECT_EQ(categoryInfo(C::Background).thumbOf(103), "thumb/back/103");
}

} // namespace
} // namespace dressup
