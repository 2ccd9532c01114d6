// The art tool's measures of how alike two items look: the colour distance of
// their buttons and the grouping of their outlines into silhouettes.
#include "distance.h"
#include "silhouette.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dressup::art {
namespace {

// A picture one pixel high from straight RGBA quadruples.
Rgba row(std::vector<std::uint8_t> rgba) {
    Rgba p;
    // The width is taken before the bytes are moved out of the vector: 12 bytes make 3 pixels.
    p.width = int(rgba.size() / 4);
    p.height = 1;
    p.pixels = std::move(rgba);
    return p;
}

TEST(ButtonDistance, CountsOnlyWhatEitherPictureDraws) {
    const Rgba card = row({200, 200, 200, 255, 200, 200, 200, 255, 200, 200, 200, 255});
    struct Case {
        const char* what;
        Rgba a, b, card;
        double distance;
    };
    // Red against blue differs by 255, 0 and 255, a mean of 170; spread over all three pixels it
    // would be about 57. White at alpha 128 weighs 128 against black, and with the equal second
    // pixel the mean is 64. An empty card leaves no pixel out, while a card of the wrong size
    // gives 255 even for equal pictures.
    const std::vector<Case> cases = {
        {"the same picture", card, card, card, 0},
        {"one drawn pixel of three, red against blue: the card's pixels do not dilute it",
         row({200, 200, 200, 255, 255, 0, 0, 255, 200, 200, 200, 255}),
         row({200, 200, 200, 255, 0, 0, 255, 255, 200, 200, 200, 255}), card, 170},
        {"a step too small to be drawn on the card is not counted",
         row({203, 200, 200, 255, 255, 0, 0, 255, 200, 200, 200, 255}),
         row({200, 200, 200, 255, 0, 0, 255, 255, 200, 200, 200, 255}), card, 170},
        {"clear pixels are black whatever their colour", row({255, 0, 0, 0, 10, 10, 10, 255}),
         row({0, 0, 255, 0, 10, 10, 10, 255}), Rgba{}, 0},
        {"half covered white against black, every pixel counted",
         row({255, 255, 255, 128, 0, 0, 0, 255}), row({0, 0, 0, 255, 0, 0, 0, 255}), Rgba{}, 64},
        {"pictures of other sizes are as far apart as can be", row({0, 0, 0, 255}),
         row({0, 0, 0, 255, 0, 0, 0, 255}), Rgba{}, 255},
        {"a card of another size: nothing can be compared", row({0, 0, 0, 255}),
         row({0, 0, 0, 255}), card, 255},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(meanAbsoluteDifference(c.a, c.b, c.card), c.distance, 0.01) << c.what;
}

TEST(ButtonDistance, ClosestPairsComeFirstAndAreCut) {
    const std::vector<std::string> names = {"a", "b", "c", "d"};
    // The greys put b and d 5 apart and a and c 10 apart; the other four pairs are at least 80
    // apart.
    const std::vector<Rgba> pictures = {row({0, 0, 0, 255}), row({90, 90, 90, 255}),
                                        row({10, 10, 10, 255}), row({95, 95, 95, 255})};
    const auto pairs = closestPairs(names, pictures, Rgba{}, 2);
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0].a + pairs[0].b, "bd");
    EXPECT_NEAR(pairs[0].distance, 5, 0.01);
    EXPECT_EQ(pairs[1].a + pairs[1].b, "ac");
    // Four pictures make 4 * 3 / 2 = 6 pairs, so a limit above that cuts nothing.
    EXPECT_EQ(closestPairs(names, pictures, Rgba{}, 99).size(), 6u) << "every pair at most";
}

// A 10 x 10 mask with the cells of columns [x0, x1) set.
Mask columns(int x0, int x1) {
    Mask m;
    m.width = m.height = 10;
    // All cells start clear, so columns(0, 0) is an empty mask. x1 may be at most 10, or the loop
    // would write into the next row.
    m.set.assign(100, 0);
    for (int y = 0; y < 10; ++y)
        for (int x = x0; x < x1; ++x)
            m.set[std::size_t(y) * 10 + x] = 1;
    return m;
}

TEST(Silhouettes, OverlapOfTwoMasks) {
    // Every cell is set, as in the full mask it is compared with, so only the size tells the two
    // apart.
    Mask small;
    small.width = small.height = 2;
    small.set.assign(4, 1);
    struct Case {
        const char* what;
        Mask a, b;
        double iou;
    };
    // Columns 0-3 inside 0-7 share 4 of 8, which is 0.5. Columns 0-5 and 1-6 share five and cover
    // seven, which is 5/7. Two empty masks have no union to divide by and count as equal.
    const std::vector<Case> cases = {
        {"the same outline", columns(0, 5), columns(0, 5), 1},
        {"side by side", columns(0, 5), columns(5, 10), 0},
        {"one inside the other", columns(0, 4), columns(0, 8), 0.5},
        {"shifted by a column", columns(0, 6), columns(1, 7), 5.0 / 7.0},
        {"both empty", columns(0, 0), columns(0, 0), 1},
        {"other sizes share nothing", columns(0, 10), small, 0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(intersectionOverUnion(c.a, c.b), c.iou, 1e-9) << c.what;
}

TEST(Silhouettes, ItemsJoinedByCloseOutlinesAreOneSilhouette) {
    // 0-1 and 1-2 overlap by 0.9 each, 0-2 only by 0.8: one chain. 3 stands
    // apart, 4 repeats it.
    const std::vector<Mask> masks = {columns(0, 10), columns(1, 10), columns(2, 10), columns(0, 3),
                                     columns(0, 3)};
    // Masks 0 and 1 share 9 of 10 columns, and 1 and 2 share 8 of 9, about 0.89; both pass 0.85.
    // Masks 0 and 2 reach only 0.8 and are joined through 1. Mask 3 has at most 0.3 with any of
    // them.
    const auto groups = silhouettes(masks, 0.85);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0], (std::vector<std::size_t>{0, 1, 2}));
    EXPECT_EQ(groups[1], (std::vector<std::size_t>{3, 4}));
    // At 0.95 only the identical masks 3 and 4 still join, leaving 0, 1 and 2 on their own.
    EXPECT_EQ(silhouettes(masks, 0.95).size(), 4u) << "a stricter threshold splits the chain";
    EXPECT_TRUE(silhouettes({}).empty());
}

TEST(Silhouettes, OnlyLargeCategoriesNeedSeveral) {
    struct Case {
        std::size_t items, silhouettes;
        bool tooFew;
    };
    // The first three cases pin the limits: the demand starts at 40 items, where 5 silhouettes are
    // too few and 6 enough. For 160 items the cases fix only that 5 fail and 10 pass.
    for (const Case c : {Case{39, 1, false}, Case{40, 5, true}, Case{40, 6, false},
                         Case{160, 5, true}, Case{160, 10, false}})
        EXPECT_EQ(tooFewSilhouettes(c.items, c.silhouettes), c.tooFew)
            << c.items << " items, " << c.silhouettes << " silhouettes";
}

} // namespace
} // namespace dressup::art
