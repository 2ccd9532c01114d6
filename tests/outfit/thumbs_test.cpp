// Allbuttonimage: opening a category puts its pictures on its buttons and
// touches no other category; buttons beyond the picture list keep their image.
#include <gtest/gtest.h>

#include "../support/log_capture.h"
#include "dressup/allbuttonimage.h"
#include "wardrobe_fixture.h"

namespace dressup::testing {
namespace {

using C = CostumeCategory;

// A button without an Image reads as "", so a missing one shows up as a mismatch in its place and
// the list always has `count` entries.
std::vector<std::string> buttonPictures(const TestWorld& tw, std::string_view stem, int count) {
    std::vector<std::string> out;
    for (int n = 1; n <= count; ++n)
        out.push_back(imageSprite(tw, std::string(stem) + "button" + std::to_string(n)));
    return out;
}

class Thumbnails : public WardrobeTest, public ::testing::WithParamInterface<C> {};

// The fixture gives each category four buttons but three pictures, so buttons 1 to 3 take
// "<name>_1" to "<name>_3" and button 4 must still show "start".
TEST_P(Thumbnails, FillOnlyTheOpenedCategoryAndLeaveButtonsBeyondThePictures) {
    const CategoryInfo& info = categoryInfo(GetParam());
    ASSERT_EQ(call("Thumbs", "Allbuttonimage", info.open), "");
    ASSERT_EQ(call("Thumbs", "Allbuttonimage", info.open), ""); // twice: the same
    const std::string s(info.name);
    EXPECT_EQ(buttonPictures(tw, s, 4),
              (std::vector<std::string>{s + "_1", s + "_2", s + "_3", "start"}));
    for (const CategoryInfo& other : categories()) {
        if (other.category == info.category) continue;
        EXPECT_EQ(buttonPictures(tw, other.name, 4), std::vector<std::string>(4, "start"))
            << other.name;
    }
    // Filling thumbnails must leave the lock overlays alone. Overalls is left out of this check
    // whichever category was opened.
    expectOtherOverlaysShown(C::Overalls);
}

// The catalogue name becomes the test's suffix, so names must be distinct and hold only characters
// gtest accepts in a test name.
INSTANTIATE_TEST_SUITE_P(EveryCategory, Thumbnails, ::testing::ValuesIn(allCategories()),
                         [](const auto& p) { return std::string(categoryInfo(p.param).name); });

// Uneven lists: an empty picture list, and more pictures than buttons.
class UnevenThumbnails : public ::testing::Test {
  protected:
    // Head has three buttons and no pictures. Dress has two buttons for five pictures, and
    // Dressbutton1 carries no Image, so one fill meets both kinds of mismatch.
    void SetUp() override {
        tw.setResourceRoot(tinyArtRoot());
        ASSERT_EQ(tw.load(R"({"objects": [{"name": "Canvas", "rect": [0, 0, 720, 1280],
            "children": [
              {"repeat": {"var": "n", "from": 1, "to": 3}, "object": {"name": "Headbutton{n}",
               "rect": [0, 0, 10, 10], "components": [{"type": "Image", "sprite": "start"}]}},
              {"name": "Dressbutton1", "rect": [0, 0, 10, 10]},
              {"name": "Dressbutton2", "rect": [0, 0, 10, 10],
               "components": [{"type": "Image", "sprite": "start"}]}]},
            {"name": "Thumbs", "components": [{"type": "Allbuttonimage",
              "Headob": [{"range": [1, 3], "as": "n", "item": "Headbutton{n}"}],
              "Headchange": [],
              "Dressob": ["Dressbutton1", "Dressbutton2"],
              "Dresschange": [{"range": [1, 5], "as": "n", "item": "Dress_{n}"}]}]}]})"),
                  "");
    }
    // A fatal failure in SetUp keeps gtest from running the test body, so the scene has loaded by
    // the time this is called.
    Allbuttonimage& thumbs() { return *tw.component<Allbuttonimage>("Thumbs"); }
    TestWorld tw;
};

TEST_F(UnevenThumbnails, AnEmptyPictureListChangesNothing) {
    // Made after SetUp, so only lines logged by the fill are counted.
    LogCapture log;
    thumbs().fill(CostumeCategory::Head);
    EXPECT_EQ(buttonPictures(tw, "Head", 3), std::vector<std::string>(3, "start"));
    EXPECT_TRUE(log.lines.empty());
}

// Pictures pair with buttons by position: Dress_1 is passed over with button 1, and button 2 still
// gets Dress_2. Pictures 3 to 5 share one line, which with button 1's line makes two.
TEST_F(UnevenThumbnails, MissingButtonsAndImagesAreSkippedWithALine) {
    LogCapture log;
    thumbs().fill(CostumeCategory::Dress);
    EXPECT_EQ(imageSprite(tw, "Dressbutton2"), "Dress_2");
    EXPECT_EQ(log.lines.size(), 2u); // too few buttons; button 1 has no image
}

} // namespace
} // namespace dressup::testing
