// The table of object names in docs/scene.md, which scripts and tests go by,
// checked against the loaded screen: every name it gives is there, a numbered
// run ends where the table or the catalogue says, and the names made per
// category or page are there for every category and page of the catalogue.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "fight_fixture.h"

namespace dressup::testing {
namespace {

// The first column of every row of the table under "## Object names".
std::vector<std::string> nameCells() {
    std::ifstream in(std::string(DRESSUP_SOURCE_DIR) + "/docs/scene.md");
    std::vector<std::string> cells;
    bool inSection = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("## ", 0) == 0) inSection = line == "## Object names";
        if (!inSection || line.rfind("| `", 0) != 0) continue;
        cells.push_back(line.substr(2, line.find(" |", 2) - 2));
    }
    return cells;
}

// A name with <Category>, <n>, <Page> and <k> filled in from the catalogue,
// each time a name is made.
class Patterns {
  public:
    // Every name the pattern stands for, and the first name past each run.
    void expand(const std::string& pattern, std::vector<std::string>& names,
                std::vector<std::string>& past) const {
        for (const CategoryInfo& c : categories()) {
            if (pattern.find("<Category>") != std::string::npos && heldBy(pattern, c))
                run(replaced(pattern, "<Category>", std::string(c.name)), "<n>", c.items, names,
                    past);
            if (pattern.find("<Page>") != std::string::npos && c.paged())
                run(replaced(pattern, "<Page>", std::string(c.pageStem)), "<k>", c.pages, names,
                    past);
        }
        if (pattern.find('<') == std::string::npos) names.push_back(pattern);
        int cosPanels = 0;
        for (const CategoryInfo& c : categories())
            cosPanels += !c.onBackPanel;
        if (pattern.find("<Category>") == std::string::npos &&
            pattern.find("<Page>") == std::string::npos && pattern.find("<k>") != std::string::npos)
            run(pattern, "<k>", cosPanels, names, past);
    }

  private:
    // Locks are on the lockable items; worn marks on every category but the stickers.
    static bool heldBy(const std::string& pattern, const CategoryInfo& c) {
        if (pattern.find("Lock") != std::string::npos) return c.lockable();
        if (pattern.find("Worn") != std::string::npos) return c.layer != Layer::Sticker;
        return true;
    }
    static std::string replaced(std::string s, const std::string& what, const std::string& by) {
        s.replace(s.find(what), what.size(), by);
        return s;
    }
    static void run(const std::string& pattern, const std::string& number, int last,
                    std::vector<std::string>& names, std::vector<std::string>& past) {
        if (pattern.find(number) == std::string::npos) return names.push_back(pattern);
        for (int i = 1; i <= last; ++i)
            names.push_back(replaced(pattern, number, std::to_string(i)));
        past.push_back(replaced(pattern, number, std::to_string(last + 1)));
    }
};

class ObjectNames : public FightTest {};

TEST_F(ObjectNames, EveryNameOfTheTableIsOnTheScreen) {
    const std::vector<std::string> cells = nameCells();
    ASSERT_GT(cells.size(), 10u) << "no table under \"## Object names\" in docs/scene.md";
    // `Name`, or a numbered run `Name1`–`3`.
    const std::regex name("`([^`]+)`(–`([0-9]+)`)?");
    std::vector<std::string> names, past;
    const Patterns patterns;
    for (const std::string& cell : cells) {
        for (std::sregex_iterator m(cell.begin(), cell.end(), name), end; m != end; ++m) {
            const std::string first = (*m)[1];
            if (!(*m)[3].matched) {
                patterns.expand(first, names, past);
                continue;
            }
            const std::size_t digits = first.find_last_not_of("0123456789") + 1;
            const std::string stem = first.substr(0, digits);
            const int from = std::stoi(first.substr(digits)), to = std::stoi((*m)[3]);
            for (int i = from; i <= to; ++i)
                names.push_back(stem + std::to_string(i));
            past.push_back(stem + std::to_string(to + 1));
        }
    }
    ASSERT_GT(names.size(), std::size_t(categoryInfo(CostumeCategory::Head).items));
    for (const std::string& n : names)
        EXPECT_NE(tw->object(n), nullptr) << n << " is in the table but not on the screen";
    for (const std::string& n : past)
        EXPECT_EQ(tw->object(n), nullptr) << n << " is on the screen past the table's run";
}

} // namespace
} // namespace dressup::testing
