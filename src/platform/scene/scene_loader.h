#pragma once
// Scenes as data: data/scenes/<name>.json.
//
// A scene file holds "objects" (the live hierarchy) and "templates" (objects
// that are only copied). An object has a "name" and optionally "active", "tag",
// "position" [x, y, z] (world units), "rect" [x, y, w, h] (interface pixels,
// relative to the parent's rect; makes the object and its children interface
// objects), "order", "components" (each {"type": ..., field: value...}) and
// "children".
//
// The compact forms keep large screens short:
// - {"repeat": {"var": "i", "from": 1, "to": 40, "let": {"col": "(i-1)%8"}},
//    "object": {...}} makes one object per value, with "{expr}" in any text
//   replaced by the integer value of expr (a text that is only "{expr}" becomes
//   a number); expressions use integers, variables, + - * / % and parentheses.
// - In a list, {"range": [1, 160], "as": "i", "item": value} stands for the
//   values it makes, in order.
// - A repeat or a list may run over the items of a category of the game's
//   wardrobe instead: {"repeat": {"var": "n", "category": "Wedding"}, ...} or
//   {"category": "Wedding", "as": "n", "item": value}, every item or those from
//   "from" to "to" (a repeat only), with the values the game gives each item
//   (SceneCategories) beside the item number: its item code, the names of its
//   pictures and so on. A category the game does not know, or bounds outside
//   its items, is an error.
// - A repeat or a list may also run over the categories themselves,
//   {"repeat": {"var": "c", "categories": true}, ...} (or "categories":
//   "Wedding", that one alone), with the values the game gives each category,
//   or over the pages of a category's grid, {"pages": "Head", ...}, with the
//   page's "first" and "last" item. A category may be named through a text
//   variable: "category": "{category}".
// - "when": expr in a repeat or a list rule leaves out the copies where expr
//   is 0; {"when": expr, "object": {...}} in a list of objects, or
//   {"when": expr, "item": value} in a list, is the object or value or
//   nothing.
// - A component's "each": [{<a repeat's rule>, "fields": {name: value}}] sets
//   the fields of every copy, "{expr}" in their names and values filled in;
//   a field written out beside it takes the place of the one it makes.
// - {"include": "fight/heads.json"} in a list of objects stands for the
//   objects of that file (relative to the scenes folder), with the same
//   variables.
//
// Loading checks everything: every error names the file, the object, the field
// and what is wrong, and leaves the world empty.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dressup {

class World;

using SceneNumbers = std::vector<std::pair<std::string, long long>>;
using SceneTexts = std::vector<std::pair<std::string, std::string>>;

// The categories of the game's wardrobe, handed to the loader, which knows none.
class SceneCategories {
  public:
    virtual ~SceneCategories() = default;
    // The number of items of the named category, or -1 when there is none.
    virtual int items(std::string_view category) const = 0;
    // Adds the values of item n (1 ... items) to the variables.
    virtual void values(std::string_view category, int item, SceneNumbers& numbers,
                        SceneTexts& texts) const = 0;
    // Every category, in the game's order.
    virtual std::vector<std::string> names() const = 0;
    // Adds the values of the category as a whole to the variables.
    virtual void categoryValues(std::string_view category, SceneNumbers& numbers,
                                SceneTexts& texts) const = 0;
    // The pages the category's items are shown on, and the first and last item
    // of page k (1 ... pages).
    virtual int pages(std::string_view category) const = 0;
    virtual std::pair<int, int> pageItems(std::string_view category, int page) const = 0;
};

// Checks a loaded scene further (game rules about its data); returns "" or an error.
using SceneCheck = std::function<std::string(const World&)>;

struct SceneLoadOptions {
    std::string scenesDir; // folder of the scene files
    std::vector<SceneCheck> checks;
    const SceneCategories* categories = nullptr; // for "category" repeats and lists
};

// Loads data/scenes/<name>.json into the (empty) world; returns "" or an error.
std::string loadSceneFile(World& world, const SceneLoadOptions& options, const std::string& name);

// Loads a scene from its JSON text; file names the source in messages.
std::string loadSceneText(World& world, const SceneLoadOptions& options, std::string_view text,
                          const std::string& file);

// Whether a file named relative to the scenes folder stays inside it.
bool staysInScenesFolder(const std::string& relative);

// Evaluates an integer expression over variables; false with error on failure.
bool evaluateExpression(std::string_view expr, const SceneNumbers& vars, long long& out,
                        std::string& error);

} // namespace dressup
