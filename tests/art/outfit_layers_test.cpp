// The pictures an outfit adds to its body picture: a white skin mask that the
// game tints with the head's tone, and the part worn over the hair.
#include "res_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "state/catalogue.h"

namespace dressup::arttest {
namespace {

bool exists(const std::string& name) {
    return std::filesystem::exists(resPath(name + ".png"));
}

// The numbers of every outfit's pictures, from the catalogue.
std::vector<int> outfitNumbers() {
    std::vector<int> numbers;
    for (const CategoryInfo& c : categories())
        if (c.layer == Layer::Body)
            for (int item = 1; item <= c.items; ++item)
                numbers.push_back(c.pictureNumberOf(item));
    return numbers;
}

TEST(OutfitLayers, EveryOutfitHasAWhiteSkinMask) {
    const std::vector<int> numbers = outfitNumbers();
    ASSERT_FALSE(numbers.empty());
    for (int n : numbers) {
        const std::string name = "skin/" + std::to_string(n);
        const Image mask = loadImage(resPath(name + ".png"));
        ASSERT_EQ(mask.width, 440) << name << " missing or not on the shared canvas";
        ASSERT_EQ(mask.height, 620) << name;
        for (size_t i = 0; i < mask.rgba.size(); i += 4) {
            if (mask.rgba[i + 3] < 8) continue;
            ASSERT_TRUE(mask.rgba[i] > 240 && mask.rgba[i + 1] > 240 && mask.rgba[i + 2] > 240)
                << name << " is not white at pixel " << i / 4 << ": a tint would not give the tone";
        }
    }
    EXPECT_FALSE(
        exists("skin/" + std::to_string(*std::max_element(numbers.begin(), numbers.end()) + 1)));
}

// The highest and lowest rows with an opaque pixel, or -1.
std::pair<int, int> opaqueRows(const Image& im) {
    int top = -1, bottom = -1;
    for (int y = 0; y < im.height; ++y)
        for (int x = 0; x < im.width; ++x)
            if (im.rgba[(size_t(y) * im.width + x) * 4 + 3] > 128) {
                if (top < 0) top = y;
                bottom = y;
                break;
            }
    return {top, bottom};
}

TEST(OutfitLayers, HeadwearIsAPictureOfItsOwnOnTheHead) {
    struct Range {
        const char* category;
        int first, count;
        bool allWearSomething;
    };
    // Nun's veils, nurse's caps, bridal tiaras and the others' hats and hoods on
    // every item; no dress wears anything on the head.
    const Range ranges[] = {{"Cass", 559, 3, true},
                            {"Nurse", 738, 26, true},
                            {"Wedding", 401, 26, true},
                            {"Qita", 764, 13, true},
                            {"Dress", 1, 160, false}};
    for (const Range& r : ranges)
        for (int n = r.first; n < r.first + r.count; ++n) {
            const std::string name = "bodyfront/" + std::to_string(n);
            ASSERT_EQ(exists(name), r.allWearSomething) << r.category << ": " << name;
            if (!r.allWearSomething) continue;
            const auto [top, bottom] = opaqueRows(loadImage(resPath(name + ".png")));
            EXPECT_GE(top, 4) << name << " reaches the canvas edge";
            EXPECT_LT(top, 120) << name << " does not reach the top of the head";
            EXPECT_LT(bottom, 300) << name << " reaches below the head";
        }
}

} // namespace
} // namespace dressup::arttest
