/*
 * Builds the screen the outfit tests run on and gives them ways to drive it and read it back.
 * Walking the category catalogue yields both the picture files and the scene text, so the sprite
 * names in the scene have files behind them. SetUp points a fresh world at the pictures, registers
 * the probe, loads the scene and runs it; tests then act through call() and compare sprite names
 * or overlay numbers. The picture folder is shared by the whole process, and so is the probe's
 * list, which SetUp empties for each test.
 */
#include "wardrobe_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <memory>

#include <SDL.h>
#include <SDL_image.h>

#include "platform/core/components.h"
#include "state/data_controller.h"

namespace dressup::testing {

namespace fs = std::filesystem;

namespace {
// Five pictures per category cover the longest list in the scenes, the outfit sprites 1 to 5;
// thumbnails use the first three.
std::vector<std::string> pictureNames() {
    std::vector<std::string> names{"start", "clear"};
    for (const CategoryInfo& c : categories())
        for (int n = 1; n <= 5; ++n)
            names.push_back(std::string(c.name) + "_" + std::to_string(n));
    return names;
}

// One 2x2 picture is encoded once and copied under the other names. The files are identical, so
// tests can tell sprites apart by name only.
struct TinyArt {
    std::string root;
    TinyArt() {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/dressup-outfit-XXXXXX";
        root = mkdtemp(pattern);
        fs::create_directories(root + "/res");
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 80, 120, 255));
        const std::string first = root + "/res/start.png";
        const bool saved = s && IMG_SavePNG(s, first.c_str()) == 0;
        SDL_FreeSurface(s);
        if (!saved) ADD_FAILURE() << "cannot write " << first << ": " << SDL_GetError();
        // "start" is the source of the copies. copy_file throws when its target exists, so it is
        // skipped here, and the names must not repeat.
        for (const std::string& name : pictureNames())
            if (name != "start") fs::copy_file(first, root + "/res/" + name + ".png");
    }
    ~TinyArt() {
        // The overload taking an error code reports failure without throwing, which a destructor
        // must not do.
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
};

std::string stem(const CategoryInfo& c) {
    return std::string(c.name);
}
// Keys for Allcosclick, while picturesField gives those for Allbuttonimage. The two differ: Head
// is "headchange" here but its stem plus "change" there. Keep each spelling, since the scene text
// sets fields by these names.
std::string spritesField(const CategoryInfo& c) {
    return c.category == CostumeCategory::Head ? "headchange" : stem(c) + "change";
}
std::string picturesField(const CategoryInfo& c) {
    return c.category == CostumeCategory::Magicgirl ? "magicgrilchange" : stem(c) + "change";
}
// The scene, shownOverlays and expectOtherOverlaysShown all take their count from here, so they
// stay in step. A category with 5 items gets overlays 1 to 15.
int overlayCount(const CategoryInfo& c) {
    return c.items + 10;
}
} // namespace

// The folder is made on the first call and kept until exit, so the reference stays good for every
// test in the process.
const std::string& tinyArtRoot() {
    static const TinyArt art;
    return art.root;
}

// Each fragment begins with a comma because it is spliced in after an entry that is already there:
// buttons after "backgroundimage", the lists after a component's own fields, overlays after the
// "Outfit" object. An empty fragment therefore still leaves valid JSON.
std::string wardrobeScene() {
    std::string overlays, outfitLists, buttons, thumbLists;
    for (const CategoryInfo& c : categories()) {
        const std::string s = stem(c);
        // Sticker has no sprite list; Allcosclick is given the "skick" template instead.
        if (c.category != CostumeCategory::Sticker)
            outfitLists += ", \"" + spritesField(c) + "\": [{\"range\": [1, 5], \"as\": \"n\", " +
                           "\"item\": \"" + s + "_{n}\"}]";
        if (c.lockable()) {
            const std::string count = std::to_string(overlayCount(c));
            overlays += ", {\"repeat\": {\"var\": \"n\", \"from\": 1, \"to\": " + count +
                        "}, \"object\": {\"name\": \"" + s + "lock{n}\"}}";
            outfitLists += ", \"" + s + "checkimage\": [{\"range\": [1, " + count +
                           "], \"as\": \"n\", \"item\": \"" + s + "lock{n}\"}]";
        }
        buttons += ", {\"repeat\": {\"var\": \"n\", \"from\": 1, \"to\": 4}, \"object\": "
                   "{\"name\": \"" +
                   s +
                   "button{n}\", \"rect\": [0, 0, 10, 10], "
                   "\"components\": [{\"type\": \"Image\", \"sprite\": \"start\"}]}}";
        thumbLists += ", \"" + s + "ob\": [{\"range\": [1, 4], \"as\": \"n\", \"item\": \"" + s +
                      "button{n}\"}], \"" + picturesField(c) +
                      "\": [{\"range\": [1, 3], \"as\": \"n\", \"item\": \"" + s + "_{n}\"}]";
    }
    return R"({"objects": [
        {"name": "Main Camera", "components": [{"type": "Camera"}]},
        {"name": "head", "components": [{"type": "SpriteRenderer", "sprite": "start"}]},
        {"name": "body", "components": [{"type": "SpriteRenderer", "sprite": "start"}]},
        {"name": "hairback", "components": [{"type": "SpriteRenderer", "sprite": "start"}]},
        {"name": "tumingcheck"},
        {"name": "Canvas", "rect": [0, 0, 720, 1280], "children": [
            {"name": "backgroundimage", "rect": [0, 0, 720, 1280],
             "components": [{"type": "Image", "sprite": "start"}]})" +
           buttons + R"(]},
        {"name": "Locks", "components": [{"type": "Lockopen"}]},
        {"name": "Thumbs", "components": [{"type": "Allbuttonimage")" +
           thumbLists + R"(}]},
        {"name": "Outfit", "components": [{"type": "Allcosclick",
            "Background": "backgroundimage", "head": "head", "body": "body",
            "hairback": "hairback", "tuming": "clear", "tumingcheckimage": "tumingcheck",
            "skick": "skick")" +
           outfitLists + R"(}]})" + overlays + R"(],
      "templates": [{"name": "skick", "position": [1, 2],
                     "components": [{"type": "StickerProbe"}]}]})";
}

std::vector<CostumeCategory> allCategories() {
    std::vector<CostumeCategory> out;
    for (const CategoryInfo& c : categories())
        out.push_back(c.category);
    return out;
}

std::vector<CostumeCategory> lockableCategories() {
    std::vector<CostumeCategory> out;
    for (const CategoryInfo& c : categories())
        if (c.lockable()) out.push_back(c.category);
    return out;
}

std::string layerSprite(const TestWorld& tw, const std::string& object) {
    const auto* r = tw.component<SpriteRenderer>(object);
    return r ? r->sprite.name() : "";
}

std::string imageSprite(const TestWorld& tw, const std::string& object) {
    const auto* i = tw.component<Image>(object);
    return i ? i->sprite.name() : "";
}

// Reads the setting at the moment of enabling, so a value stored only after the copy is enabled
// would be recorded as the old one.
void StickerProbe::onEnable() {
    seen.push_back(DataController::Instance().Sticker());
}

// The picture root and the probe type are set before the load because the scene text names both.
void WardrobeTest::SetUp() {
    tw.setResourceRoot(tinyArtRoot());
    tw.registry.add<StickerProbe>("StickerProbe");
    StickerProbe::seen.clear();
    ASSERT_EQ(tw.load(wardrobeScene()), "");
    tw.frames();
}

std::vector<int> WardrobeTest::shownOverlays(CostumeCategory c) const {
    const CategoryInfo& info = categoryInfo(c);
    std::vector<int> shown;
    for (int n = 1; n <= overlayCount(info); ++n)
        if (tw.active(stem(info) + "lock" + std::to_string(n))) shown.push_back(n);
    return shown;
}

// Comparing sizes is enough: shownOverlays adds each number at most once, so a full count means
// none is hidden.
void WardrobeTest::expectOtherOverlaysShown(CostumeCategory except) const {
    for (const CategoryInfo& c : categories()) {
        if (!c.lockable() || c.category == except) continue;
        EXPECT_EQ(shownOverlays(c.category).size(), std::size_t(overlayCount(c))) << c.name;
    }
}

// A failed look-up comes back as text, so a test expecting "" fails with the reason. The component
// is found by type first and its object checked afterwards, so the scene keeps one of each type
// called this way.
std::string WardrobeTest::call(const std::string& object, const std::string& component,
                               std::string_view operation, const std::int32_t* arg) {
    Component* c = tw.world->findComponent(component);
    if (!c || c->object().name() != object) return "no " + component + " on " + object;
    return tw.world->call(*c, operation, nullptr, arg);
}

} // namespace dressup::testing
