// Redrawing a group of pictures over an earlier build: what an item no longer
// has must not stay behind in res/, where the game would still find it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct TempArt {
    fs::path root = fs::temp_directory_path() / ("dressup-redraw-" + std::to_string(getpid()));
    TempArt() {
        fs::remove_all(root);
        fs::create_directories(root / "art" / "recipes");
    }
    ~TempArt() { fs::remove_all(root); }
    void write(const std::string& relative, const std::string& text) const {
        std::ofstream(root / "art" / relative) << text;
    }
    // Draws the group; true when the tool succeeds.
    bool draw() const {
        const std::string command = std::string(DRESSUP_BINARY_DIR) + "/dressup_art pictures " +
                                    (root / "art").string() + " " +
                                    (root / "art/recipes/outfit.recipe").string() + " " +
                                    (root / "res").string() + " " +
                                    (root / "outfit.stamp").string() + " 2> /dev/null";
        return std::system(command.c_str()) == 0;
    }
};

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
    TempArt t;
    t.write("hat.svg", kShape);
    t.write("hat.front.svg", kHat);
    t.write("bare.svg", kShape);
    t.write("recipes/outfit.recipe", recipe("hat bare"));
    ASSERT_TRUE(t.draw());
    ASSERT_TRUE(fs::exists(t.root / "res/bodyfront/1.png"));
    EXPECT_FALSE(fs::exists(t.root / "res/bodyfront/2.png"));
    // Item 1 is now the bare template, item 2 the hatted one.
    t.write("recipes/outfit.recipe", recipe("bare hat"));
    ASSERT_TRUE(t.draw());
    EXPECT_FALSE(fs::exists(t.root / "res/bodyfront/1.png")) << "the old hat stays on item 1";
    EXPECT_TRUE(fs::exists(t.root / "res/bodyfront/2.png"));
}

} // namespace
