// Repeats and lists over the items of a category the game hands the loader:
// the items' own values, bounds within the category, and the errors of a
// category the game does not know.
#include <gtest/gtest.h>

#include "../support/test_world.h"
#include "platform/core/field_codecs.h"

namespace dressup {
namespace {

using testing::TestWorld;

// Two categories: "Cups" of three items (code 100 + n, picture cup/<2n>) and
// "Plates" of none.
class Cupboard : public SceneCategories {
  public:
    // Zero is a known category with nothing in it, and -1 an unknown one; the loader accepts the
    // first and reports the second.
    int items(std::string_view category) const override {
        return category == "Cups" ? 3 : category == "Plates" ? 0 : -1;
    }
    // Items count from 1, so item 1 gives code 101 and picture "cup/2". The category is not looked
    // at, as "Plates" has no items to ask about.
    void values(std::string_view, int item, SceneNumbers& numbers,
                SceneTexts& texts) const override {
        // Numbers can be used in sums inside a scene; texts can only be put in as they are.
        numbers.emplace_back("code", 100 + item);
        texts.emplace_back("picture", "cup/" + std::to_string(2 * item));
    }
};

class Shelf : public Component {
  public:
    std::vector<std::string> names;
    std::vector<std::int32_t> codes;
    std::string label;
};

struct Categories : ::testing::Test {
    // Declared before tw, whose options point to it, so that it outlives the world.
    Cupboard cupboard;
    TestWorld tw;
    Categories() {
        tw.registry.add<Shelf>("Shelf")
            .field("names", &Shelf::names)
            .field("codes", &Shelf::codes)
            .field("label", &Shelf::label);
        tw.options.categories = &cupboard;
    }
    // Returns the loader's error, which is empty when the scene loaded.
    std::string load(const std::string& objects) {
        return tw.load(R"({"objects": [)" + objects + "]}");
    }
    const Shelf* shelf(const std::string& name) const { return tw.component<Shelf>(name); }
};

TEST_F(Categories, AListRunsOverTheItemsWithTheirValues) {
    // One entry with a category becomes as many entries as it has items, in its place in the list:
    // "first" stays ahead, and n = 2 gives "cup/4:2". "Plates" adds nothing and is no error.
    // "{code}" is a text in the scene but ends up as an integer.
    ASSERT_EQ(load(R"({"name": "S", "components": [{"type": "Shelf",
        "names": ["first", {"category": "Cups", "as": "n", "item": "{picture}:{n}"}],
        "codes": [{"category": "Cups", "item": "{code}"}, {"category": "Plates", "item": 1}]}]})"),
              "");
    EXPECT_EQ(shelf("S")->names,
              (std::vector<std::string>{"first", "cup/2:1", "cup/4:2", "cup/6:3"}));
    EXPECT_EQ(shelf("S")->codes, (std::vector<std::int32_t>{101, 102, 103}));
}

TEST_F(Categories, ARepeatMakesAnObjectPerItemOrPerItemBetweenItsBounds) {
    // In the second repeat p is 1, so n runs from 2 to 3 and k = n - p gives Some1 and Some2. The
    // inner list of the first names no variable and so counts with "i", which leaves the outer n
    // alone.
    ASSERT_EQ(load(R"({"repeat": {"var": "n", "category": "Cups"}, "object":
                        {"name": "All{n}", "components": [{"type": "Shelf", "label": "{picture}",
                         "codes": ["{code}", {"category": "Cups", "item": "{i}"}]}]}},
                      {"repeat": {"var": "p", "from": 1, "to": 1}, "object":
                       {"repeat": {"var": "n", "category": "Cups", "from": "p+1", "to": "p+2",
                                   "let": {"k": "n-p"}}, "object": {"name": "Some{k}"}}})"),
              "");
    ASSERT_NE(shelf("All3"), nullptr);
    EXPECT_EQ(shelf("All3")->label, "cup/6");
    // A list inside the repeat runs over the category anew.
    EXPECT_EQ(shelf("All3")->codes, (std::vector<std::int32_t>{103, 1, 2, 3}));
    // The category ends the repeat at its third item, as no bounds are given.
    EXPECT_EQ(tw.object("All4"), nullptr);
    EXPECT_NE(tw.object("Some1"), nullptr);
    EXPECT_NE(tw.object("Some2"), nullptr);
    EXPECT_EQ(tw.object("Some3"), nullptr);
}

TEST_F(Categories, MistakesAreLoadErrors) {
    struct Case {
        const char* objects;
        const char* says;
    };
    // A bound left out is filled in from the category: "to": 4 alone is told as 1 to 4, and
    // "from": 0 alone as 0 to 3. Both reach outside the items 1 to 3 and are refused, not cut to
    // fit.
    for (const Case& c : {
             Case{R"({"repeat": {"category": "Mugs"}, "object": {"name": "M"}})",
                  "no category \"Mugs\" in the wardrobe"},
             Case{R"({"repeat": {"category": 3}, "object": {"name": "M"}})",
                  "\"category\" names a category"},
             Case{R"({"repeat": {"category": "Cups", "to": 4}, "object": {"name": "M"}})",
                  "items 1 to 4 of Cups, which has 3"},
             Case{R"({"repeat": {"category": "Cups", "from": 0}, "object": {"name": "M"}})",
                  "items 0 to 3 of Cups"},
             Case{R"({"name": "S", "components": [{"type": "Shelf",
                  "names": [{"category": "Mugs", "item": "x"}]}]})",
                  "no category \"Mugs\""},
             // A text is no number to count with.
             Case{R"({"name": "S", "components": [{"type": "Shelf",
                  "codes": [{"category": "Cups", "item": "{picture+1}"}]}]})",
                  "unknown variable 'picture'"},
             // The item's values stay inside its list.
             Case{R"({"name": "S", "components": [{"type": "Shelf",
                  "names": [{"category": "Cups", "item": "a"}], "label": "{picture}"}]})",
                  "unknown variable 'picture'"},
         }) {
        // The message also holds the place of the mistake, so only a part of it is looked for.
        const std::string error = load(c.objects);
        EXPECT_NE(error.find(c.says), std::string::npos) << c.objects << "\n" << error;
    }
}

TEST(CategoriesNotGiven, AreLoadErrors) {
    TestWorld tw;
    // Set outright, so the test does not depend on what TestWorld starts with. With no categories
    // at all, any name is reported as an unknown one.
    tw.options.categories = nullptr;
    const std::string error =
        tw.load(R"({"objects": [{"repeat": {"category": "Head"}, "object": {"name": "H"}}]})");
    EXPECT_NE(error.find("no category \"Head\""), std::string::npos) << error;
}

} // namespace
} // namespace dressup
