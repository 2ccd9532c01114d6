/*
 * Hands the scene loader the catalogue as a set of categories, together with two checks.
 * gameSceneOptions bundles the folder, the checks and a pointer to the one Wardrobe, whose methods
 * answer how many items or pages a category has and add its named numbers and texts to the
 * caller's lists. The answers are looked up in the catalogue at each call, so Wardrobe holds no
 * state.
 */
#include "game/scene_options.h"

#include "dressup/wardrobe_check.h"
#include "state/catalogue.h"
#include "unlock/overlay_check.h"

namespace dressup {

namespace {
class Wardrobe : public SceneCategories {
  public:
    int items(std::string_view category) const override {
        // An unknown name gives -1, which no count can be confused with. The methods below that
        // take a category use the lookup's result without this test, so they need a name that
        // exists.
        const CategoryInfo* c = categoryByName(category);
        return c ? c->items : -1;
    }
    void values(std::string_view category, int item, SceneNumbers& numbers,
                SceneTexts& texts) const override {
        const CategoryInfo& c = *categoryByName(category);
        // Without a lock there is no "code" entry at all, rather than a zero.
        if (c.lockable()) numbers.emplace_back("code", c.itemCodeOf(item));
        texts.emplace_back("picture", c.pictureOf(item));
        texts.emplace_back("thumb", c.thumbOf(item));
        texts.emplace_back("open", std::string(c.open));
    }
    std::vector<std::string> names() const override {
        std::vector<std::string> all;
        for (const CategoryInfo& c : categories())
            all.emplace_back(c.name);
        return all;
    }
    void categoryValues(std::string_view category, SceneNumbers& numbers,
                        SceneTexts& texts) const override {
        const CategoryInfo& c = *categoryByName(category);
        // Appended, so what the caller already put in the lists stays. "cos" and "back" are
        // opposites: exactly one of them is 1.
        numbers.insert(numbers.end(), {{"panel", c.panel},
                                       {"cos", !c.onBackPanel},
                                       {"back", c.onBackPanel},
                                       {"lockable", c.lockable()},
                                       {"closable", !c.close.empty()},
                                       {"sticker", c.layer == Layer::Sticker},
                                       {"items", c.items},
                                       {"pages", c.pages},
                                       {"paged", c.paged()}});
        texts.insert(texts.end(), {{"category", std::string(c.name)},
                                   {"open", std::string(c.open)},
                                   {"close", std::string(c.close)},
                                   {"page", std::string(c.pageStem)},
                                   {"pagelabel", std::string(c.pageLabel)},
                                   {"spritesfield", c.spritesField()},
                                   {"overlaysfield", c.overlaysField()},
                                   {"buttonsfield", c.buttonsField()},
                                   {"thumbsfield", c.thumbsField()}});
    }
    int pages(std::string_view category) const override { return categoryByName(category)->pages; }
    std::pair<int, int> pageItems(std::string_view category, int page) const override {
        const CategoryInfo& c = *categoryByName(category);
        return {c.firstOfPage(page), c.lastOfPage(page)};
    }
};
} // namespace

const SceneCategories& wardrobeCategories() {
    // Built at the first call and kept until the program ends, which keeps the pointer stored in
    // the load options valid however long they live.
    static const Wardrobe wardrobe;
    return wardrobe;
}

SceneLoadOptions gameSceneOptions(std::string scenesDir) {
    SceneLoadOptions options{std::move(scenesDir), {checkWardrobeLists, checkLockOverlayCodes}};
    options.categories = &wardrobeCategories();
    return options;
}

} // namespace dressup
