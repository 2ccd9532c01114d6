// The category table checked against the wardrobe as the game ships it: every
// row written out here once more, the default runs of the body flags, and the
// item codes at the edges.
#include <gtest/gtest.h>

#include <string_view>
#include <utility>
#include <vector>

#include "state/catalogue.h"

namespace dressup {
namespace {

using C = CostumeCategory;
using S = FlagStore;

struct Row {
    C category;
    bool backPanel;
    int panel;
    std::string_view korean, english;
    S store;
    int first, last, items, free;
    int firstCode, lastCode;
    std::string_view lockRoutine, unlockRoutine;
};

// clang-format off
const std::vector<Row> kRows = {
    {C::Head,        false, 1,  "얼굴",          "Face",            S::Head,    1,   160, 160, 40, 1,    160,  "Hedlockopen",        "Headopen"},
    {C::Dress,       false, 2,  "드레스",        "Dress",           S::Body,    1,   160, 160, 80, 1001, 1160, "Dresslockopen",      "Dressopen"},
    {C::Pajamas,     false, 3,  "잠옷",          "Pajamas",         S::Body,    161, 240, 80,  40, 1161, 1240, "Pajamalockopen",     "Pajamaopen"},
    {C::Sweatpants,  false, 5,  "운동복",        "sweatsuit",       S::Body,    241, 280, 40,  20, 1241, 1280, "Yundonglockopen",    "Yundongopen"},
    {C::Suits,       false, 6,  "일체형\n슈트",  "All in one suit", S::Body,    281, 360, 80,  40, 1281, 1360, "Suitlockopen",       "Suitopen"},
    {C::Chinadress,  false, 7,  "차이나 드레스", "China dress",     S::Body,    361, 400, 40,  20, 1361, 1400, "Chinadresslockopen", "Chinadressopen"},
    {C::Wedding,     false, 8,  "웨딩\n드레스",  "Wedding dress",   S::Body,    401, 426, 26,  13, 1401, 1426, "Weddinglockopen",    "Weddingopen"},
    {C::Apron,       false, 9,  "앞치마",        "Apron",           S::Body,    427, 453, 27,  13, 1427, 1453, "Apronlockopen",      "Apronopen"},
    {C::Magicgirl,   false, 10, "마법\n소녀",    "Magic girl",      S::Body,    454, 520, 67,  40, 1454, 1520, "Magicgirllockopen",  "Magicgirlopen"},
    {C::School,      false, 11, "교복",          "School uniform",  S::Body,    521, 558, 38,  19, 1521, 1558, "Schoollockopen",     "Schoolopen"},
    {C::Cass,        false, 12, "수녀복",        "Nun's dress",     S::Body,    559, 561, 3,   0,  1559, 1561, "Casslockopen",       "Cassopen"},
    {C::Cheerleader, false, 13, "치어\n리더",    "Cheerleader",     S::Body,    562, 576, 15,  7,  1562, 1576, "Cheeriderlockopen",  "Cheerideropen"},
    {C::Labcoat,     false, 14, "연구복",        "Lap coat",        S::Body,    577, 599, 23,  11, 1577, 1599, "Lapcoatlockopen",    "Labcoatopen"},
    {C::Mil,         false, 15, "제복",          "Uniform",         S::Body,    600, 639, 40,  20, 1600, 1639, "Millockopen",        "Milopen"},
    {C::Waitress,    false, 16, "종업원",        "Waitress",        S::Body,    640, 652, 13,  6,  1640, 1652, "Waitlockopen",       "Waitopen"},
    {C::Tuxedo,      false, 17, "정장",          "Suit",            S::Body,    653, 685, 33,  17, 1653, 1685, "Tuxidolockopen",     "Tuxidoopen"},
    {C::Bloomers,    false, 18, "블루머",        "Bloomer",         S::Body,    686, 720, 35,  17, 1686, 1720, "Bloomerlockopen",    "Bloomeropen"},
    {C::Miko,        false, 19, "무녀",          "Miko",            S::Body,    721, 737, 17,  8,  1721, 1737, "Mikolockopen",       "Mikoopen"},
    {C::Nurse,       false, 20, "간호사",        "Nurse",           S::Body,    738, 763, 26,  13, 1738, 1763, "Nurselockopen",      "Nurseopen"},
    {C::Qita,        false, 21, "기타",          "...",             S::Body,    764, 776, 13,  0,  1764, 1776, "Qitalockopen",       "Qitaopen"},
    {C::Background,  true,  2,  "배경",          "Background",      S::Back,    1,   103, 103, 40, 2001, 2103, "Backlockopen",       "Backopen"},
    {C::Sticker,     true,  3,  "스티커",        "Sticker",         S::Sticker, 1,   90,  90,  40, 3001, 3090, "Stickerlockopen",    "Stickeropen"},
};

// The body flags that read 1 on a fresh store.
const std::vector<std::pair<int, int>> kFreeBodyRuns = {
    {1, 80}, {161, 200}, {241, 260}, {281, 320}, {361, 380}, {401, 413}, {427, 439},
    {454, 493}, {521, 539}, {562, 568}, {577, 587}, {600, 619}, {640, 645}, {653, 669},
    {686, 702}, {721, 728}, {738, 750}, {777, 800},
};
// clang-format on

bool inFreeBodyRun(int n) {
    for (const auto& [lo, hi] : kFreeBodyRuns)
        if (n >= lo && n <= hi) return true;
    return false;
}

class CatalogueRow : public ::testing::TestWithParam<Row> {};

TEST_P(CatalogueRow, MatchesTheWardrobe) {
    const Row& row = GetParam();
    const CategoryInfo& info = categoryInfo(row.category);
    EXPECT_EQ(info.category, row.category);
    EXPECT_EQ(info.onBackPanel, row.backPanel);
    EXPECT_EQ(info.panel, row.panel);
    EXPECT_EQ(info.koreanLabel, row.korean);
    EXPECT_EQ(info.englishLabel, row.english);
    EXPECT_EQ(info.store, row.store);
    EXPECT_EQ(info.firstFlag, row.first);
    EXPECT_EQ(info.lastFlag(), row.last);
    EXPECT_EQ(info.items, row.items);
    EXPECT_EQ(info.freeItems, row.free);
    EXPECT_EQ(info.itemCodeOf(1), row.firstCode);
    EXPECT_EQ(info.itemCodeOf(row.items), row.lastCode);
    EXPECT_EQ(info.lockRoutine, row.lockRoutine);
    EXPECT_EQ(info.unlockRoutine, row.unlockRoutine);
    EXPECT_TRUE(info.lockable());
}

TEST_P(CatalogueRow, FreeItemsComeFirstAndTheRestIsLocked) {
    const Row& row = GetParam();
    for (int item = 1; item <= row.items; ++item)
        EXPECT_EQ(flagDefault(row.store, row.first + item - 1), item <= row.free ? 1 : 0)
            << "item " << item;
}

TEST_P(CatalogueRow, ItemCodesLeadBackToTheirItems) {
    const Row& row = GetParam();
    for (const auto& [code, item] : {std::pair{row.firstCode, 1}, {row.lastCode, row.items}}) {
        const auto found = itemOfCode(code);
        ASSERT_TRUE(found.has_value()) << code;
        EXPECT_EQ(found->category->category, row.category);
        EXPECT_EQ(found->item, item);
    }
}

INSTANTIATE_TEST_SUITE_P(Wardrobe, CatalogueRow, ::testing::ValuesIn(kRows), [](const auto& p) {
    return std::string(categoryInfo(p.param.category).name);
});

TEST(Catalogue, EveryCategoryOnceInOrderWithOverallsUnlockable) {
    ASSERT_EQ(categories().size(), kRows.size() + 1);
    for (int i = 0; i < kCategoryCount; ++i)
        EXPECT_EQ(categories()[i].category, C(i));
    const CategoryInfo& hair = categoryInfo(C::Overalls);
    EXPECT_FALSE(hair.lockable());
    EXPECT_EQ(hair.panel, 4);
    EXPECT_EQ(hair.koreanLabel, "뒷머리");
    EXPECT_EQ(hair.englishLabel, "back hair");
    EXPECT_EQ(categoryByCosPanel(4), &hair);
    EXPECT_EQ(categoryByCosPanel(12)->category, C::Cass);
    EXPECT_EQ(categoryByCosPanel(22), nullptr);
    EXPECT_EQ(categoryByName("Magicgirl")->category, C::Magicgirl);
}

TEST(Catalogue, BodyRangesFollowOneAnotherFrom1To776) {
    int next = 1;
    for (int panel = 1; panel <= 21; ++panel) {
        const CategoryInfo* c = categoryByCosPanel(panel);
        ASSERT_NE(c, nullptr) << panel;
        if (c->store != S::Body) continue;
        EXPECT_EQ(c->firstFlag, next) << c->name;
        next = c->lastFlag() + 1;
    }
    EXPECT_EQ(next, 777);
}

TEST(Catalogue, ListedBodyRunsAgreeWithTheFreeCounts) {
    for (const Row& row : kRows) {
        if (row.store != S::Body) continue;
        for (int item = 1; item <= row.items; ++item)
            EXPECT_EQ(inFreeBodyRun(row.first + item - 1), item <= row.free)
                << categoryInfo(row.category).name << " item " << item;
    }
}

TEST(Catalogue, BodyDefaultsFollowTheListedRuns) {
    for (int n = 1; n <= 800; ++n)
        EXPECT_EQ(flagDefault(S::Body, n), inFreeBodyRun(n) ? 1 : 0) << n;
    EXPECT_EQ(flagDefault(S::Body, 776), 0);
    EXPECT_EQ(flagDefault(S::Body, 777), 1);
    EXPECT_EQ(flagDefault(S::Body, 800), 1);
}

TEST(Catalogue, OtherStoresAreFreeUpTo40) {
    for (S store : {S::Head, S::Back, S::Sticker}) {
        EXPECT_EQ(flagStoreInfo(store).size, 160);
        for (int n = 1; n <= 160; ++n)
            EXPECT_EQ(flagDefault(store, n), n <= 40 ? 1 : 0) << n;
    }
    EXPECT_EQ(flagStoreInfo(S::Body).size, 800);
}

TEST(Catalogue, NumbersOutsideAStoreHaveNoDefault) {
    for (S store : {S::Head, S::Body, S::Back, S::Sticker}) {
        EXPECT_EQ(flagDefault(store, 0), 0);
        EXPECT_EQ(flagDefault(store, -1), 0);
        EXPECT_EQ(flagDefault(store, flagStoreInfo(store).size + 1), 0);
    }
}

TEST(Catalogue, ItemCodesAtTheEdges) {
    struct Case {
        std::int32_t code;
        C category;
        int item;
    };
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
    EXPECT_EQ(categoryInfo(C::Pajamas).itemCodeOf(1), 1161);
    EXPECT_EQ(categoryInfo(C::Background).itemCodeOf(103), 2103);
    EXPECT_EQ(categoryInfo(C::Sticker).itemCodeOf(90), 3090);
    EXPECT_EQ(categoryInfo(C::Head).itemCodeOf(160), 160);
}

TEST(Catalogue, CodesThatNameNoItem) {
    for (std::int32_t code : {0, -1, -1001, 161, 999, 1000, 1777, 2000, 2104, 2120, 2121, 3000,
                              3091, 3999, 4000, INT32_MAX, INT32_MIN})
        EXPECT_FALSE(itemOfCode(code).has_value()) << code;
}

} // namespace
} // namespace dressup
