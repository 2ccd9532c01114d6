#include "game/scene_options.h"

#include "dressup/wardrobe_check.h"
#include "state/catalogue.h"
#include "unlock/overlay_check.h"

namespace dressup {

namespace {
class Wardrobe : public SceneCategories {
  public:
    int items(std::string_view category) const override {
        const CategoryInfo* c = categoryByName(category);
        return c ? c->items : -1;
    }
    void values(std::string_view category, int item, SceneNumbers& numbers,
                SceneTexts& texts) const override {
        const CategoryInfo& c = *categoryByName(category);
        if (c.lockable()) numbers.emplace_back("code", c.itemCodeOf(item));
        texts.emplace_back("picture", c.pictureOf(item));
        texts.emplace_back("thumb", c.thumbOf(item));
        texts.emplace_back("open", std::string(c.open));
    }
};
} // namespace

const SceneCategories& wardrobeCategories() {
    static const Wardrobe wardrobe;
    return wardrobe;
}

SceneLoadOptions gameSceneOptions(std::string scenesDir) {
    SceneLoadOptions options{std::move(scenesDir), {checkWardrobeLists, checkLockOverlayCodes}};
    options.categories = &wardrobeCategories();
    return options;
}

} // namespace dressup
