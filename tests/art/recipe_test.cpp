// A recipe that names its wardrobe category draws exactly that category's
// pictures, numbered as the game names them; it may not give numbers of its own.
#include "recipe.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "state/catalogue.h"

namespace dressup::arttest {
namespace {

// On success `recipe` is set; on refusal it is empty and `error` holds the reader's message.
struct Read {
    std::optional<art::Recipe> recipe;
    std::string error;
};

// Puts `text` after a shared header, so a case supplies only the lines it is about. The two axes
// give 11 * 11 = 121 combinations, enough for the 103 of Background. Calls in one process reuse
// the same path, so they must not overlap.
Read read(const std::string& text) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("dressup-recipe-" + std::to_string(getpid()) + ".recipe");
    // Two axes of eleven options make enough different items for every category.
    std::ofstream(path) << "title = Test\nsize = 40 60\nlayers = a.svg\n"
                        << "axis x = a b c d e f g h i j k\naxis y = a b c d e f g h i j k\n"
                        << text;
    // The temporary stream was closed at the end of its statement, so the whole text is on disk
    // before it is read.
    Read r;
    r.recipe = art::readRecipe(path.string(), r.error);
    std::filesystem::remove(path);
    return r;
}

TEST(Recipe, ACategoryGivesItsFolderFirstPictureAndCount) {
    struct Case {
        const char* category;
        const char* prefix;
        int first, count;
    };
    // Wedding starts at 401, so its 26 pictures end at 426; a reader that always began at 1 would
    // fail here.
    for (const Case& c : {Case{"Wedding", "body", 401, 26}, Case{"Overalls", "hairback", 1, 40},
                          Case{"Background", "back", 1, 103}}) {
        const Read r = read(std::string("category = ") + c.category + "\n");
        ASSERT_TRUE(r.recipe) << c.category << ": " << r.error;
        EXPECT_EQ(r.recipe->prefix, c.prefix);
        EXPECT_EQ(r.recipe->first, c.first);
        EXPECT_EQ(r.recipe->count, c.count);
        const std::vector<art::Picture> pictures = art::picturesOf(*r.recipe);
        // Must stop the test on a mismatch, since front() and back() need a non-empty list.
        ASSERT_EQ(pictures.size(), std::size_t(c.count));
        const CategoryInfo& info = *categoryByName(c.category);
        EXPECT_EQ(pictures.front().name, info.pictureOf(1));
        EXPECT_EQ(pictures.back().name, info.pictureOf(info.items));
    }
}

TEST(Recipe, MistakesAboutTheCategoryAreRefused) {
    struct Case {
        const char* text;
        const char* says;
    };
    // The last case puts `prefix` before `category`, so the refusal may not depend on line order.
    for (const Case& c : {
             Case{"category = Veils\n", "no category `Veils` in the wardrobe"},
             Case{"category = Wedding\ncount = 27\n", "takes prefix, first and count from it"},
             Case{"prefix = body\ncategory = Wedding\n", "takes prefix, first and count from it"},
         }) {
        const Read r = read(c.text);
        EXPECT_FALSE(r.recipe) << c.text;
        // Looks for a fragment, leaving the reader free to add words around it.
        EXPECT_NE(r.error.find(c.says), std::string::npos) << c.text << ": " << r.error;
    }
}

} // namespace
} // namespace dressup::arttest
