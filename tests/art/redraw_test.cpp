// Redrawing a group of pictures over an earlier build: what an item no longer
// has must not stay behind in res/, where the game would still find it.
#include "temp_art.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace dressup::arttest {
namespace {

namespace fs = std::filesystem;

std::string recipe(const std::string& templates) {
    return "title = Outfit\nprefix = body\nfirst = 1\ncount = 2\nsize = 40 60\ncut = clear "
           "borders\nlayers = {template}.svg\nfront = {template}.front.svg\naxis template = " +
           templates + "\nthumb = fit\n";
}

const char* kShape = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"60\">"
                     "<rect x=\"10\" y=\"30\" width=\"20\" height=\"20\" fill=\"#f00\"/></svg>";
const char* kHat = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"60\">"
                   "<rect x=\"10\" y=\"5\" width=\"20\" height=\"10\" fill=\"#00f\"/></svg>";

TEST(Redraw, AnItemThatNoLongerWearsAHatLosesItsFrontPicture) {
    TempArt t("redraw");
    t.write("hat.svg", kShape);
    t.write("hat.front.svg", kHat);
    t.write("bare.svg", kShape);
    t.write("recipes/outfit.recipe", recipe("hat bare"));
    ASSERT_TRUE(t.draw("outfit"));
    ASSERT_TRUE(fs::exists(t.root / "res/bodyfront/1.png"));
    EXPECT_FALSE(fs::exists(t.root / "res/bodyfront/2.png"));
    // Item 1 is now the bare template, item 2 the hatted one.
    t.write("recipes/outfit.recipe", recipe("bare hat"));
    ASSERT_TRUE(t.draw("outfit"));
    EXPECT_FALSE(fs::exists(t.root / "res/bodyfront/1.png")) << "the old hat stays on item 1";
    EXPECT_TRUE(fs::exists(t.root / "res/bodyfront/2.png"));
}

} // namespace
} // namespace dressup::arttest
