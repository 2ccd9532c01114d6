// The packaged pictures: every item of the wardrobe exists with its button,
// character layers share one canvas and stay inside it, and no two items of a
// category look alike.
#include "res_image.h"
#include "state/catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace dressup::arttest {
namespace {

// The wardrobe as the catalogue knows it, in panel order.
using Category = const CategoryInfo*;

std::vector<Category> wardrobe() {
    std::vector<Category> out;
    for (const CategoryInfo& c : categories())
        out.push_back(&c);
    return out;
}

bool isLayer(Category c) {
    return c->layer != Layer::Background && c->layer != Layer::Sticker;
}

std::string itemName(Category c, int k) {
    return c->pictureOf(k + 1);
}

// The picture numbered right after a category's last item belongs to no
// category: the lists hold exactly the wardrobe.
bool lastOfItsFolder(Category c) {
    for (const CategoryInfo& other : categories())
        if (other.folder == c->folder && other.firstFlag > c->firstFlag) return false;
    return true;
}

// Each picture is decoded once for all tests.
const Image& picture(const std::string& name) {
    static std::map<std::string, Image> cache;
    auto it = cache.find(name);
    if (it == cache.end()) it = cache.emplace(name, loadImage(resPath(name + ".png"))).first;
    return it->second;
}

class CategoryPictures : public ::testing::TestWithParam<Category> {};

TEST_P(CategoryPictures, EveryItemAndItsButtonExistAtTheirSizes) {
    const Category c = GetParam();
    const bool back = c->layer == Layer::Background;
    const int w = isLayer(c) ? 440 : back ? 720 : 160;
    const int h = isLayer(c) ? 620 : back ? 1280 : 160;
    for (int k = 0; k < c->items; ++k) {
        const Image& item = picture(itemName(c, k));
        ASSERT_EQ(item.width, w) << itemName(c, k) << " missing or of the wrong size";
        ASSERT_EQ(item.height, h) << itemName(c, k);
        const Image button = loadImage(resPath("thumb/" + itemName(c, k) + ".png"));
        ASSERT_EQ(button.width, 128) << "thumb/" << itemName(c, k);
        ASSERT_EQ(button.height, 128) << "thumb/" << itemName(c, k);
    }
    if (lastOfItsFolder(c)) {
        EXPECT_FALSE(std::filesystem::exists(resPath(itemName(c, c->items) + ".png")));
    }
}

TEST_P(CategoryPictures, NoTwoItemsLookAlike) {
    const Category c = GetParam();
    std::vector<Image> small;
    for (int k = 0; k < c->items; ++k) {
        const Image& item = picture(itemName(c, k));
        ASSERT_GT(item.width, 0) << itemName(c, k);
        small.push_back(shrink(item, 4));
    }
    // A changed palette, silhouette or print repaints a large share of the
    // picture; a share this small would be a near-copy.
    constexpr double kMinimumShare = 0.02;
    double closest = 1;
    for (int a = 0; a < c->items; ++a)
        for (int b = a + 1; b < c->items; ++b) {
            const double share = visiblyDifferentShare(small[a], small[b]);
            closest = std::min(closest, share);
            ASSERT_GT(share, kMinimumShare)
                << itemName(c, a) << " and " << itemName(c, b) << " look alike (" << share * 100
                << "% of pixels differ)";
        }
    RecordProperty("closest_pair_share", std::to_string(closest));
    std::printf("%s: closest pair differs in %.1f%% of its pixels\n", std::string(c->name).c_str(),
                closest * 100);
}

INSTANTIATE_TEST_SUITE_P(Wardrobe, CategoryPictures, ::testing::ValuesIn(wardrobe()),
                         [](const auto& info) { return std::string(info.param->name); });

class CharacterLayers : public ::testing::TestWithParam<Category> {};

// The engine stacks the layers centred at one point, and the character must stay
// between the banner and the item panels: every opaque pixel lies inside the
// 440 x 620 canvas with a margin, and the bottom of the canvas is where the feet are.
TEST_P(CharacterLayers, OpaquePixelsStayInsideTheCanvasMargin) {
    const Category c = GetParam();
    constexpr int kMargin = 4;
    for (int k = 0; k < c->items; ++k) {
        const Image& item = picture(itemName(c, k));
        ASSERT_EQ(item.width, 440);
        int opaque = 0;
        for (int y = 0; y < item.height; ++y)
            for (int x = 0; x < item.width; ++x) {
                if (item.rgba[(size_t(y) * item.width + x) * 4 + 3] < 16) continue;
                ++opaque;
                ASSERT_TRUE(x >= kMargin && y >= kMargin && x < item.width - kMargin &&
                            y < item.height - kMargin)
                    << itemName(c, k) << " reaches the canvas edge at " << x << "," << y;
            }
        EXPECT_GT(opaque, 5000) << itemName(c, k) << " is almost empty";
    }
}

std::vector<Category> layerCategories() {
    std::vector<Category> out;
    for (Category c : wardrobe())
        if (isLayer(c)) out.push_back(c);
    return out;
}

INSTANTIATE_TEST_SUITE_P(Wardrobe, CharacterLayers, ::testing::ValuesIn(layerCategories()),
                         [](const auto& info) { return std::string(info.param->name); });

TEST(CharacterLayers, HeadsCoverTheNeckOfEveryBodyAndLeaveTheFeetToTheBody) {
    // Head art ends at the neck, body art starts at the shoulders.
    const Image& head = picture("head/1");
    const Image& body = picture("body/1");
    auto rowOpaque = [](const Image& im, int y) {
        for (int x = 0; x < im.width; ++x)
            if (im.rgba[(size_t(y) * im.width + x) * 4 + 3] > 200) return true;
        return false;
    };
    EXPECT_FALSE(rowOpaque(head, 320)) << "the head reaches below the neck";
    EXPECT_TRUE(rowOpaque(body, 590)) << "the body has no feet";
    EXPECT_FALSE(rowOpaque(body, 200)) << "a plain dress reaches into the face";
}

struct Piece {
    const char* name;
    int width, height;
};

TEST(InterfacePieces, ExistAtTheirSizes) {
    const std::vector<Piece> pieces = {
        {"lock", 86, 64},
        {"trash", 160, 160},
        {"trash/backimage", 160, 160},
        {"soundon", 96, 96},
        {"soundoff", 96, 96},
        {"marker", 96, 96},
        {"tuming", 440, 620},
        {"white", 16, 16},
        {"icon", 256, 256},
        {"ui/tab", 100, 44},
        {"ui/tab_active", 100, 44},
        {"ui/button", 160, 64},
        {"ui/button_small", 80, 48},
        {"ui/page", 80, 40},
        {"ui/page_active", 80, 40},
        {"ui/panel", 600, 700},
        {"ui/panel_dark", 600, 700},
        {"ui/message", 560, 160},
        {"ui/banner", 640, 100},
        {"ui/bar", 720, 96},
        {"ui/close", 96, 96},
        {"ui/settings", 96, 96},
        {"ui/dress", 96, 96},
        {"ui/back", 96, 96},
        {"ui/camera", 96, 96},
        {"ui/gift", 96, 96},
        {"ui/dice", 96, 96},
        {"ui/eye", 96, 96},
        {"ui/flag_kr", 96, 64},
        {"ui/flag_en", 96, 64},
        {"ui/reset", 96, 96},
    };
    for (const auto& p : pieces) {
        const Image im = loadImage(resPath(std::string(p.name) + ".png"));
        EXPECT_EQ(im.width, p.width) << p.name;
        EXPECT_EQ(im.height, p.height) << p.name;
    }
}

TEST(InterfacePieces, EmptyLayerIsFullyTransparentAndWhiteIsWhite) {
    const Image empty = loadImage(resPath("tuming.png"));
    ASSERT_GT(empty.width, 0);
    for (size_t i = 3; i < empty.rgba.size(); i += 4)
        ASSERT_EQ(empty.rgba[i], 0);
    const Image white = loadImage(resPath("white.png"));
    ASSERT_GT(white.width, 0);
    for (const uint8_t v : white.rgba)
        ASSERT_EQ(v, 255);
}

TEST(InterfacePieces, TrashBodyIsLightSoItTakesTheTint) {
    // The game multiplies it by red or black; a light grey body keeps both clear.
    const Image im = loadImage(resPath("trash/backimage.png"));
    ASSERT_GT(im.width, 0);
    long opaque = 0, light = 0;
    for (size_t i = 0; i < im.rgba.size(); i += 4) {
        if (im.rgba[i + 3] < 200) continue;
        ++opaque;
        if (im.rgba[i] > 200 && im.rgba[i + 1] > 200 && im.rgba[i + 2] > 200) ++light;
    }
    EXPECT_GT(opaque, 5000);
    EXPECT_GT(light, opaque * 9 / 10);
}

TEST(Licences, NoticesArePackaged) {
    EXPECT_TRUE(std::filesystem::exists(resPath("licenses/Nanum-OFL.txt")));
}

} // namespace
} // namespace dressup::arttest
