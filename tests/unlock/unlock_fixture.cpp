/*
 * Builds the unlock tests' scene as JSON and drives the game through it frame by frame. A test may
 * alter the JSON through sceneObject() before start() loads it, so changes made later have no
 * effect on the running world. After that, clicks go in through clickOverlay() and the run
 * functions advance time, while state() is sampled after each frame and its changes are kept in
 * the timeline. The hidden-overlay queries read the live objects by the same names the scene was
 * built with.
 */
#include "unlock_fixture.h"

#include <ostream>

#include "platform/core/components.h"
#include "unlock/ads.h"

namespace dressup::testing {

using nlohmann::json;

namespace {

// Both the scene builder and the queries get their names here, so the two cannot drift apart. A
// category named "Hair" would give "Hairlock3" for item 3.
std::string overlayName(const CategoryInfo& c, int item) {
    return std::string(c.name) + "lock" + std::to_string(item);
}

json uiObject(const std::string& name, std::initializer_list<float> rect, json components,
              json children = json::array()) {
    json o = {{"name", name}, {"rect", rect}, {"components", std::move(components)}};
    if (!children.empty()) o["children"] = std::move(children);
    return o;
}

json callAds(const std::string& op, std::optional<std::int32_t> arg = std::nullopt) {
    json call = {{"target", "AdsHost"}, {"component", "Ads"}, {"op", op}};
    if (arg) call["arg"] = *arg;
    return call;
}

// Searches depth first and returns the first match, or null. The pointer goes into the caller's
// JSON, so adding to or removing from the array that holds the object can invalidate it.
json* findObject(json& list, const std::string& name) {
    for (json& o : list) {
        if (o.value("name", "") == name) return &o;
        if (o.contains("children"))
            if (json* found = findObject(o["children"], name)) return found;
    }
    return nullptr;
}

} // namespace

json unlockScene() {
    json canvas = json::array();
    json outfit = {{"type", "Allcosclick"}};
    for (const CategoryInfo& c : categories()) {
        if (!c.lockable()) continue;
        // Filled in item order, so the overlay of item n stands at index n - 1.
        json& list = outfit[std::string(c.name) + "checkimage"] = json::array();
        for (int n = 1; n <= c.items; ++n) {
            const json button = {{"type", "Button"},
                                 {"onClick", {callAds("LoadRewardedAd", c.itemCodeOf(n))}}};
            canvas.push_back(uiObject(overlayName(c, n), {0, 0, 10, 10}, {button}));
            list.push_back(overlayName(c, n));
        }
    }
    json message = uiObject("Custompanel", {60, 500, 600, 200},
                            {{{"type", "Image"}}, {{"type", "PanelProbe"}}},
                            {uiObject("Custompaneltext", {0, 0, 600, 200}, {{{"type", "Text"}}})});
    // Starts switched off, so that showing the message is what enables its PanelProbe.
    message["active"] = false;
    canvas.push_back(message);
    json waiting =
        uiObject("loadingpanel", {0, 0, 720, 1280}, {{{"type", "Image"}, {"blocksPointer", true}}},
                 {uiObject("loadingtext", {0, 500, 720, 100}, {{{"type", "Text"}}}),
                  uiObject("loadingclose", {300, 700, 120, 80},
                           {{{"type", "Button"}, {"onClick", {callAds("loadingpanelclose")}}}})});
    waiting["active"] = false;
    canvas.push_back(waiting);
    return {
        {"objects",
         {{{"name", "Canvas"}, {"rect", {0, 0, 720, 1280}}, {"children", canvas}},
          {{"name", "Locks"}, {"components", {{{"type", "Lockopen"}}}}},
          {{"name", "Manager"},
           {"components",
            {{{"type", "Adsmanager"},
              {"Custompanel", "Custompanel"},
              {"Custompaneltext", "Custompaneltext"}}}}},
          {{"name", "AdsHost"},
           {"components",
            {{{"type", "Ads"}, {"loadingpanel", "loadingpanel"}, {"loadingtext", "loadingtext"}}}}},
          {{"name", "Outfit"}, {"components", {outfit}}}}}};
}

// Throws when the name is absent, so a misspelt name ends the test instead of leaving the scene
// silently unchanged.
json& sceneObject(json& scene, const std::string& name) {
    json* found = findObject(scene["objects"], name);
    if (!found) throw std::runtime_error("no object " + name + " in the test scene");
    return *found;
}

std::ostream& operator<<(std::ostream& out, const FlowState& s) {
    return out << "{time scale " << s.timeScale << ", panel "
               << (s.waitingPanel ? "shown" : "hidden") << ", \"" << s.waitingText << "\"}";
}

namespace {
GameOptions withAds(const std::string& mode) {
    GameOptions options = testGameOptions();
    options.ads = mode;
    return options;
}
} // namespace

UnlockWorld::UnlockWorld(const std::string& adMode, std::unique_ptr<PreferenceStore> prefs)
    : tw(std::move(prefs), GameParts{}, withAds(adMode)), ads(tw.game->ads()) {
    // Must come before start(), whose scene names this component type.
    tw.registry.add<PanelProbe>("PanelProbe");
}

UnlockWorld::~UnlockWorld() {
    // The callback is static and would outlive this world, along with references it holds to a
    // finished test's locals.
    PanelProbe::onShown = nullptr;
}

std::string UnlockWorld::start(const json& scene) {
    const std::string error = tw.load(scene.dump());
    if (!error.empty()) return error;
    run(1);
    // Drops the states noted during start-up, so the timeline shows only what the test causes.
    timeline.clear();
    return "";
}

FlowState UnlockWorld::state() const {
    const Text* text = tw.component<Text>("loadingtext");
    return {tw.world->timeScale(), tw.active("loadingpanel"),
            text ? text->text.str() : "<no text>"};
}

// Neighbouring timeline entries always differ: a state is added only when it is not equal to the
// last one. The state on entry is noted first, which also makes back() valid in the loop.
bool UnlockWorld::runUntil(const std::function<bool()>& done, float seconds) {
    if (timeline.empty() || !(timeline.back() == state())) timeline.push_back(state());
    // Counts 60 frames to the second, so 0.5 seconds is 30 frames. The condition is tested before
    // each frame and once more after the last, so one that already holds runs no frame.
    for (int frame = 0; frame < int(seconds * 60); ++frame) {
        if (done && done()) return true;
        tw.frames();
        if (!(timeline.back() == state())) timeline.push_back(state());
    }
    return done && done();
}

void UnlockWorld::run(float seconds) {
    runUntil(nullptr, seconds);
}

std::vector<int> UnlockWorld::hiddenOverlays(CostumeCategory c) const {
    const CategoryInfo& info = categoryInfo(c);
    std::vector<int> hidden;
    for (int n = 1; n <= info.items; ++n)
        if (!tw.active(overlayName(info, n))) hidden.push_back(n);
    return hidden;
}

std::vector<std::string> UnlockWorld::allHiddenOverlays() const {
    std::vector<std::string> hidden;
    for (const CategoryInfo& c : categories())
        if (c.lockable())
            for (int n : hiddenOverlays(c.category))
                hidden.push_back(std::string(c.name) + std::to_string(n));
    return hidden;
}

void UnlockWorld::clickOverlay(CostumeCategory c, int item) {
    Button* button = tw.component<Button>(overlayName(categoryInfo(c), item));
    // A failed ASSERT returns from this function only, which is why it has to return void; the
    // calling test goes on.
    ASSERT_NE(button, nullptr);
    button->click();
}

} // namespace dressup::testing
