// Repeats and lists over the items of a category the game hands the loader:
// the items' own values, bounds within the category, and the errors of a
// category the game does not know.
#include <gtest/gtest.h>

#include "../support/test_world.h"
#include "platform/core/field_codecs.h"

namespace dressup {
namespace {

using testing::TestWorld;

// Two categories: "Cups" of three items (code 100 + n, picture cup/<2n>) on
// two pages (items 1-2 and 3), and "Plates" of none, on one page.
class Cupboard : public SceneCategories {
  public:
    // Zero and -1 mean different things: a list over "Plates" just adds nothing, while any other
    // name, such as "Mugs", has to end in a load error.
    int items(std::string_view category) const override {
        return category == "Cups" ? 3 : category == "Plates" ? 0 : -1;
    }
    // The category is ignored, so these values would be the same for any of them. Which list a
    // value goes into matters: numbers can be counted with in an expression, texts can only be put
    // in as they are, which is why "{picture+1}" is refused further down.
    void values(std::string_view, int item, SceneNumbers& numbers,
                SceneTexts& texts) const override {
        numbers.emplace_back("code", 100 + item);
        texts.emplace_back("picture", "cup/" + std::to_string(2 * item));
    }
    // The order shows in the results: a repeat over the categories counts from 1, so its
    // "{category}{c}" gives Cups1 and Plates2.
    std::vector<std::string> names() const override { return {"Cups", "Plates"}; }
    void categoryValues(std::string_view category, SceneNumbers& numbers,
                        SceneTexts& texts) const override {
        numbers.emplace_back("items", items(category));
        // Stored as 1 or 0 so that a "when" can calculate with it: "1-paged" is 0 for Cups, which
        // drops it, and 1 for Plates, which keeps it.
        numbers.emplace_back("paged", category == "Cups");
        texts.emplace_back("category", std::string(category));
    }
    // An unknown name gets 1 here too, so this count cannot tell that a category does not exist;
    // the -1 from items() can.
    int pages(std::string_view category) const override { return category == "Cups" ? 2 : 1; }
    // First and last item of a page, both included. {1, 0} is the empty run: a repeat from 1 to 0
    // makes nothing. Page 2 gives {3, 3}, a run of one item.
    std::pair<int, int> pageItems(std::string_view category, int page) const override {
        if (category != "Cups") return {1, 0};
        return page == 1 ? std::pair{1, 2} : std::pair{3, 3};
    }
};

// Receives what the loader worked out: a list of texts, a list of numbers and a single text, so
// that lists and plain values can both be checked, and "{code}" has to arrive as an integer.
class Shelf : public Component {
  public:
    std::vector<std::string> names;
    std::vector<std::int32_t> codes;
    std::string label;
};

// The options keep only the address of the cupboard, so it is declared before the world: members
// are destroyed in reverse order, and it outlives the world that points to it.
struct Categories : ::testing::Test {
    Cupboard cupboard;
    TestWorld tw;
    Categories() {
        tw.registry.add<Shelf>("Shelf")
            .field("names", &Shelf::names)
            .field("codes", &Shelf::codes)
            .field("label", &Shelf::label);
        tw.options.categories = &cupboard;
    }
    // Takes the inside of the "objects" list, so a test may pass several objects separated by
    // commas. The result is empty when the load succeeds and the error text otherwise.
    std::string load(const std::string& objects) {
        return tw.load(R"({"objects": [)" + objects + "]}");
    }
    const Shelf* shelf(const std::string& name) const { return tw.component<Shelf>(name); }
};

// A category entry is spread out in place among plain ones, so "first" stays ahead of the three
// cups. "as" names the counter that "{n}" reads. The entry over Plates adds no 1 to the codes,
// because it has no items to run over.
TEST_F(Categories, AListRunsOverTheItemsWithTheirValues) {
    ASSERT_EQ(load(R"({"name": "S", "components": [{"type": "Shelf",
        "names": ["first", {"category": "Cups", "as": "n", "item": "{picture}:{n}"}],
        "codes": [{"category": "Cups", "item": "{code}"}, {"category": "Plates", "item": 1}]}]})"),
              "");
    EXPECT_EQ(shelf("S")->names,
              (std::vector<std::string>{"first", "cup/2:1", "cup/4:2", "cup/6:3"}));
    EXPECT_EQ(shelf("S")->codes, (std::vector<std::int32_t>{101, 102, 103}));
}

// Without bounds the repeat runs over items 1 to 3. In the second one the outer repeat only sets p
// to 1, so the inner runs from p+1 = 2 to p+2 = 3, and k = n-p names the objects Some1 and Some2.
// Without an "as", the list counts in "{i}".
TEST_F(Categories, ARepeatMakesAnObjectPerItemOrPerItemBetweenItsBounds) {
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
    EXPECT_EQ(tw.object("All4"), nullptr);
    EXPECT_NE(tw.object("Some1"), nullptr);
    EXPECT_NE(tw.object("Some2"), nullptr);
    EXPECT_EQ(tw.object("Some3"), nullptr);
}

// Page 1 of Cups sets first and last to 1 and 2, page 2 to 3 and 3, and the innermost repeat takes
// its bounds from them. Plates is not paged, so it gets neither a Paged child nor pages.
TEST_F(Categories, RepeatsAndListsRunOverTheCategoriesAndTheirPages) {
    ASSERT_EQ(load(R"({"repeat": {"var": "c", "categories": true}, "object":
                        {"name": "{category}{c}", "children": [
                          {"when": "paged", "object": {"name": "{category}Paged"}},
                          {"repeat": {"var": "p", "pages": "{category}", "when": "paged"}, "object":
                            {"name": "{category}Page{p}", "children": [
                              {"repeat": {"var": "n", "category": "{category}", "from": "first",
                                          "to": "last"}, "object": {"name": "{category}Item{n}"}}]}}]}},
                      {"name": "S", "components": [{"type": "Shelf",
                        "names": [{"categories": true, "item": "{category}:{items}"},
                                  {"pages": "Cups", "item": "page{i}:{first}-{last}"},
                                  {"when": 0, "item": "never"}],
                        "codes": [{"categories": "Plates", "when": "1-paged", "item": "{items}"}]}]})"),
              "");
    EXPECT_NE(tw.object("Cups1"), nullptr);
    EXPECT_NE(tw.object("Plates2"), nullptr);
    EXPECT_NE(tw.object("CupsPaged"), nullptr);
    EXPECT_EQ(tw.object("PlatesPaged"), nullptr);
    EXPECT_EQ(tw.object("PlatesPage1"), nullptr);
    ASSERT_NE(tw.object("CupsPage2"), nullptr);
    // The paths prove more than that the items exist: item 3 hangs under page 2 and item 2 under
    // page 1.
    EXPECT_EQ(tw.world->pathOf(tw.object("CupsItem3")->ref()), "Cups1/CupsPage2/CupsItem3");
    EXPECT_EQ(tw.world->pathOf(tw.object("CupsItem2")->ref()), "Cups1/CupsPage1/CupsItem2");
    EXPECT_EQ(shelf("S")->names,
              (std::vector<std::string>{"Cups:3", "Plates:0", "page1:1-2", "page2:3-3"}));
    // The single 0 is the item count of Plates, so the entry was made; a dropped entry would leave
    // the list empty.
    EXPECT_EQ(shelf("S")->codes, (std::vector<std::int32_t>{0}));
}

// The first rule offers "Cups" as the label, but "written" stands. The second runs i over 1 and 2:
// "i-1" is 0 for the first, which is skipped, so the codes come from i = 2 alone, as 2 and 2*10.
TEST_F(Categories, EachSetsTheFieldsOfEveryCopyAndAFieldWrittenOutWins) {
    ASSERT_EQ(load(R"({"name": "S", "components": [{"type": "Shelf",
                        "label": "written", "each": [
                          {"categories": "Cups", "fields": {"label": "{category}",
                            "names": [{"category": "{category}", "item": "{picture}"}]}},
                          {"range": [1, 2], "when": "i-1", "fields": {"codes": ["{i}", "{i*10}"]}}]}]})"),
              "");
    EXPECT_EQ(shelf("S")->label, "written");
    EXPECT_EQ(shelf("S")->names, (std::vector<std::string>{"cup/2", "cup/4", "cup/6"}));
    EXPECT_EQ(shelf("S")->codes, (std::vector<std::int32_t>{2, 20}));
}

TEST_F(Categories, MistakesAreLoadErrors) {
    struct Case {
        const char* objects;
        const char* says;
    };
    // A bound left out is filled in before the check, so "to": 4 is reported as items 1 to 4 and
    // "from": 0 as items 0 to 3. A name in braces that nothing defines stays as written, hence the
    // category "{nothing}" in the message. Field names are filled in as well, so "{category}" is
    // looked up as the field "Cups".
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
             Case{R"({"repeat": {"categories": "Mugs"}, "object": {"name": "M"}})",
                  "no category \"Mugs\""},
             Case{R"({"repeat": {"categories": 1}, "object": {"name": "M"}})",
                  "\"categories\" is true or names a category"},
             Case{R"({"repeat": {"pages": "Mugs"}, "object": {"name": "M"}})",
                  "no category \"Mugs\""},
             Case{R"({"repeat": {"var": "c", "categories": true}, "object":
                       {"repeat": {"category": "{nothing}"}, "object": {"name": "M"}}})",
                  "no category \"{nothing}\""},
             Case{R"({"when": "cups", "object": {"name": "M"}})", "when: unknown variable 'cups'"},
             Case{R"({"name": "S", "components": [{"type": "Shelf", "each": {"fields": {}}}]})",
                  "\"each\" must be a list"},
             Case{R"({"name": "S", "components": [{"type": "Shelf", "each": [{"when": 1}]}]})",
                  "each rule of \"each\" needs \"fields\""},
             Case{R"({"name": "S", "components": [{"type": "Shelf",
                  "each": [{"categories": true, "fields": {"{category}": []}}]}]})",
                  "no field \"Cups\""},
             // The item's values stay inside its list.
             Case{R"({"name": "S", "components": [{"type": "Shelf",
                  "names": [{"category": "Cups", "item": "a"}], "label": "{picture}"}]})",
                  "unknown variable 'picture'"},
         }) {
        const std::string error = load(c.objects);
        // A load that wrongly succeeds fails here too, since its empty result contains none of the
        // expected texts.
        EXPECT_NE(error.find(c.says), std::string::npos) << c.objects << "\n" << error;
    }
}

// Stands outside the fixture, whose constructor always sets a cupboard. With none given, a
// category must be reported as unknown, in the same words as a misspelt one.
TEST(CategoriesNotGiven, AreLoadErrors) {
    TestWorld tw;
    tw.options.categories = nullptr;
    const std::string error =
        tw.load(R"({"objects": [{"repeat": {"category": "Head"}, "object": {"name": "H"}}]})");
    EXPECT_NE(error.find("no category \"Head\""), std::string::npos) << error;
}

} // namespace
} // namespace dressup
