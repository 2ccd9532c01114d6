#pragma once
// A world for tests: every game component registered, an in-memory preference
// store (or a given one), the built resources, and helpers to load a scene
// from a JSON text, run frames and press things.
#include <map>
#include <memory>
#include <string>

#include "game/game_components.h"
#include "game/scene_options.h"
#include "platform/core/components.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/scene/scene_loader.h"
#include "platform/store/preference_store.h"
#include "platform/video/resources.h"

namespace dressup::testing {

struct TestWorld {
    TypeRegistry registry;
    std::unique_ptr<PreferenceStore> store;
    Resources resources{DRESSUP_BINARY_DIR};
    std::unique_ptr<World> world;
    std::unique_ptr<World::CurrentScope> scope;
    // The game's scene folder and wardrobe, without the game's checks: tests
    // load screens of their own.
    SceneLoadOptions options = [] {
        SceneLoadOptions o;
        o.scenesDir = std::string(DRESSUP_SOURCE_DIR) + "/data/scenes";
        o.categories = &wardrobeCategories();
        return o;
    }();

    explicit TestWorld(std::unique_ptr<PreferenceStore> prefs = makeMemoryStore(),
                       AdService* ads = nullptr, AudioDevice* audio = nullptr)
        : store(std::move(prefs)) {
        registerGameComponents(registry);
        world = std::make_unique<World>(registry, Services{store.get(), &resources, audio, ads});
        scope = std::make_unique<World::CurrentScope>(*world);
        world->setSceneSource([this](World& w, const std::string& name) {
            auto it = inlineScenes.find(name);
            if (it != inlineScenes.end()) return loadSceneText(w, options, it->second, name);
            return loadSceneFile(w, options, name);
        });
    }

    // Reads sprites and sounds from another folder holding res/ (tests that make
    // their own art); call before loading a scene.
    void setResourceRoot(std::string root) { resources = Resources(std::move(root)); }

    // Scenes given as JSON text, loaded by name before the scene files.
    std::map<std::string, std::string> inlineScenes;

    // Loads a scene from JSON text and wakes it; returns "" or the error.
    std::string load(const std::string& sceneJson, const std::string& name = "test") {
        inlineScenes[name] = sceneJson;
        return world->loadScene(name);
    }

    void frames(int n = 1, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i)
            world->step(dt, pointer());
    }
    // Runs frames until the given real seconds have passed.
    void wait(float seconds) { frames(int(seconds * 60 + 0.5f)); }

    PointerState pointer() {
        PointerState p = next;
        next.pressed = next.released = false;
        return p;
    }
    void down(float x, float y) {
        next = {{x, y}, true, true, false};
        frames();
    }
    void move(float x, float y) {
        next = {{x, y}, true, false, false};
        frames();
    }
    void up() {
        next.down = false;
        next.pressed = false;
        next.released = true;
        frames();
    }
    void tap(float x, float y) {
        down(x, y);
        up();
    }

    ObjectRef find(const std::string& name) const { return world->lookup(name); }
    Object* object(const std::string& name) const { return world->get(find(name)); }
    template <class T> T* component(const std::string& objectName) const {
        return world->componentOn<T>(find(objectName));
    }
    bool active(const std::string& name) const {
        const Object* o = object(name);
        return o && o->activeInHierarchy();
    }

    PointerState next;
};

} // namespace dressup::testing
