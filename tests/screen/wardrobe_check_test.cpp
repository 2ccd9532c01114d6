// The screen's wardrobe lists and grids checked against the catalogue as the
// game loads its scene: a copy of the scene files with one change each.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "../support/temp_folder.h"
#include "../support/test_world.h"

namespace dressup::testing {
namespace {

namespace fs = std::filesystem;

// One change to the copied scene files and what the load must say about it. An empty file name
// means that nothing is changed.
struct Edit {
    const char* name;
    const char* file; // under fight/
    const char* from;
    const char* to;
    // Each of these has to occur somewhere in the error text, in any order.
    std::vector<std::string> mentions; // empty: the scene loads
};

// GoogleTest finds this function by the argument's type and uses it to print the parameter;
// without it a failing case would be shown as raw bytes.
void PrintTo(const Edit& e, std::ostream* out) {
    *out << e.name;
}

// Replaces the one place `from` stands in the file.
void edit(const fs::path& file, const std::string& from, const std::string& to) {
    // The whole file is read into memory before it is opened for writing below, which empties it.
    // The ASSERT macros return from the function they stand in, so this one has to return void.
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    const std::size_t at = s.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    // A text standing twice would leave it open which place is meant, so the case stops here if
    // the scene files grow a second one.
    ASSERT_EQ(s.find(from, at + 1), std::string::npos) << from << " stands twice";
    s.replace(at, from.size(), to);
    std::ofstream(file) << s;
}

class WardrobeCheck : public ::testing::TestWithParam<Edit> {};

TEST_P(WardrobeCheck, AListOrGridThatDisagreesWithTheCatalogueIsALoadError) {
    const Edit& e = GetParam();
    TempFolder folder("dressup-wardrobe");
    // The folder is copied whole, because the scene is put together from several files and the
    // changes must not reach the source tree.
    fs::copy(fs::path(DRESSUP_SOURCE_DIR) / "data/scenes", folder.path,
             fs::copy_options::recursive);
    if (*e.file) edit(folder.path / "fight" / e.file, e.from, e.to);
    TestWorld tw;
    // The options tell the world where its scenes lie, so they must be set before loadScene.
    tw.options = gameSceneOptions(folder.path.string());
    const std::string error = tw.world->loadScene("fight");
    if (e.mentions.empty()) {
        EXPECT_EQ(error, "");
    }
    for (const std::string& m : e.mentions)
        EXPECT_NE(error.find(m), std::string::npos) << m << " in: " << error;
}

// The names become parts of test names, so they may hold only letters, digits and underscores. The
// numbers miss by little: i + 401 gives body/402 for wedding item 1, which is body/401; the range
// 1 to 66 is one short of 67 items; last+1 asks for item 161 of 160. With lockable*(1-paged) the
// condition is 0 for a paged category, so Head gets no locks at all.
INSTANTIATE_TEST_SUITE_P(
    Scenes, WardrobeCheck,
    ::testing::Values(
        Edit{"as_shipped", "", "", "", {}},
        // Each list is made for every category from the catalogue; a list
        // written after them takes its place.
        Edit{"wedding_pictures_one_off",
             "game.json",
             R"("{category}Lock{i}"}]}}]})",
             R"("{category}Lock{i}"}]}}],
                "Weddingchange": [{"range": [1, 26], "item": "body/{i+401}"}]})",
             {"fight.json: Allcosclick on GameManager: Weddingchange[0] is \"body/402\"",
              "Wedding item 1 is \"body/401\""}},
        Edit{"a_thumbnail_short",
             "game.json",
             R"("item": "{thumb}"}]}}]})",
             R"("item": "{thumb}"}]}}],
                "magicgrilchange": [{"range": [1, 66], "item": "thumb/body/{i+453}"}]})",
             {"Allbuttonimage on GameManager: magicgrilchange holds 66 for the 67 items of "
              "Magicgirl"}},
        Edit{"a_lock_list_short",
             "game.json",
             R"("{category}Lock{i}"}]}}]})",
             R"("{category}Lock{i}"}]}}], "Casscheckimage": ["CassLock1", "CassLock2"]})",
             {"Casscheckimage holds 2 for the 3 items of Cass"}},
        Edit{"lock_lists_of_the_paged_categories_left_out",
             "game.json",
             R"("when": "lockable",)",
             R"j("when": "lockable*(1-paged)",)j",
             {"Headcheckimage holds 0 for the 160 items of Head"}},
        Edit{"buttons_of_another_category",
             "game.json",
             R"("item": "{thumb}"}]}}]})",
             R"("item": "{thumb}"}]}}],
                "Weddingob": [{"category": "Wedding", "item": "ApronButton{i}"}]})",
             {"Weddingob[0] does not call Allcosclick.Weddingopen with 1"}},
        Edit{"a_grid_past_its_items",
             "item_grid.json",
             R"("to": "last",)",
             R"("to": "last+1",)",
             {"fight/item_grid.json", "items 121 to 161 of Head, which has 160"}}),
    [](const auto& p) { return std::string(p.param.name); });

} // namespace
} // namespace dressup::testing
