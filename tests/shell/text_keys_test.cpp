// The texts the game asks for by key are there: every key its sources name,
// every tab's text the catalogue names, every key and language code its
// screens name (the check of a scene names one that is not there).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "../support/game_texts.h"
#include "../support/test_world.h"
#include "shell/localtext.h"
#include "state/catalogue.h"

namespace dressup::testing {
namespace {

namespace fs = std::filesystem;

// The first parts of the texts' keys ("tab" of "tab.face"), each a kind of text.
std::set<std::string> keyGroups() {
    std::set<std::string> groups;
    const std::vector<Language>& languages = gameTexts().languages();
    // The first language's file stands for them all, so the list of languages must not be empty.
    std::ifstream in(std::string(DRESSUP_SOURCE_DIR) + "/data/texts/" + languages[0].code +
                     ".json");
    std::stringstream text;
    text << in.rdbuf();
    const std::string all = text.str();
    // Reads the file's layout and does not parse it: a key counts when it starts a line after
    // exactly two spaces. A file indented otherwise or written on one line would give no groups.
    const std::regex key("\n  \"([a-z-]+)\\.");
    // The iterator refers to the text and the pattern, so both are named locals that outlive the
    // loop.
    for (std::sregex_iterator m(all.begin(), all.end(), key), end; m != end; ++m)
        groups.insert((*m)[1]);
    return groups;
}

TEST(TextKeys, EveryKeyTheSourcesNameIsAText) {
    const std::set<std::string> groups = keyGroups();
    // With no groups the loop below would pass over every literal and check nothing.
    ASSERT_TRUE(groups.count("tab") && groups.count("unlock")) << "the groups are read";
    // Matches a whole literal of two parts around one dot, such as "tab.face". A key put together
    // at run time is not found this way.
    const std::regex literal("\"([a-z-]+)\\.([a-z0-9-]+)\"");
    int named = 0;
    for (const auto& entry :
         fs::recursive_directory_iterator(fs::path(DRESSUP_SOURCE_DIR) / "src")) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string source = text.str();
        for (std::sregex_iterator m(source.begin(), source.end(), literal), end; m != end; ++m) {
            // File names and the like have the same form as a key. They are passed over when their
            // first part is no group of texts.
            if (!groups.count((*m)[1])) continue;
            ++named;
            const std::string key = (*m)[1].str() + "." + (*m)[2].str();
            EXPECT_TRUE(gameTexts().has(key)) << entry.path().filename().string() << ": " << key;
        }
    }
    // Keeps the test from passing on nothing, should the pattern stop matching the way the sources
    // write their keys.
    EXPECT_GT(named, 40) << "the sources' keys are found";
}

TEST(TextKeys, EveryTabTheCatalogueNamesIsAText) {
    // A category's label is itself the key of its text, not the text shown.
    for (const CategoryInfo& c : categories())
        EXPECT_TRUE(gameTexts().has(c.label)) << c.name << ": " << c.label;
}

TEST(TextKeys, TheGamesScreenNamesOnlyKeysAndCodesThatAreThere) {
    TestWorld tw;
    // Added before loading, as the loader takes the options with their checks and returns what
    // they find as its error.
    tw.options.checks.push_back(checkLanguageTexts);
    ASSERT_EQ(loadSceneFile(*tw.world, tw.options, "fight"), "");
}

TEST(TextKeys, TheCheckOfASceneNamesAKeyOrCodeThatIsNotThere) {
    struct Case {
        const char* component;
        // A part of the message to look for. An empty one means that the scene must load without
        // an error.
        const char* error;
    };
    // The wrong entries lie close to right ones: one letter differs in "settings.musik", and "EN"
    // shows that codes are matched by case.
    const Case cases[] = {
        {R"({"type": "Localtext", "key": "settings.music"})", ""},
        {R"({"type": "Localtext", "key": "settings.musik"})",
         "Screen/Label: Localtext.key \"settings.musik\" names no text of the languages"},
        {R"({"type": "Localtext"})", "Localtext.key \"\" names no text"},
        {R"({"type": "Languagename", "code": "en"})", ""},
        {R"({"type": "Languagename", "code": "EN"})",
         "Screen/Label: Languagename.code \"EN\" is no language of data/languages.json"},
        {R"({"type": "Languagemark", "code": "fr"})",
         "Screen/Label: Languagemark.code \"fr\" is no language"},
    };
    for (const Case& c : cases) {
        TestWorld tw;
        tw.options.checks.push_back(checkLanguageTexts);
        const std::string error =
            tw.load(std::string(R"({"objects": [{"name": "Screen", "rect": [0, 0, 720, 1280],
                "children": [{"name": "Label", "rect": [0, 0, 100, 40], "components": [
                {"type": "Text"}, )") +
                    c.component + "]}]}]}");
        // An empty string is found in any message, so searching for it would prove nothing. The
        // good cases compare the whole error instead.
        if (*c.error)
            EXPECT_NE(error.find(c.error), std::string::npos) << c.component << ": " << error;
        else
            EXPECT_EQ(error, "") << c.component;
    }
}

} // namespace
} // namespace dressup::testing
