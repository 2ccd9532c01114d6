#pragma once
// A world for tests: the game as it is put together (every game component,
// the looks, sound kept silent, the built resources), on an in-memory
// preference store (or a given one) that the test keeps, without a host or an
// advertising service unless asked for, and helpers to load a scene from a
// JSON text, run frames and press things.
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "game/game.h"
#include "game/scene_options.h"
#include "platform/core/components.h"
#include "platform/scene/scene_loader.h"

namespace dressup::testing {

// The game's options for a test: the built resources and no scene of the
// game's (a test loads its own).
inline GameOptions testGameOptions() {
    GameOptions options;
    options.headless = true;
    options.root = DRESSUP_BINARY_DIR;
    options.scene = "";
    return options;
}

struct TestWorld {
    std::unique_ptr<PreferenceStore> store;
    std::unique_ptr<Game> game;
    TypeRegistry& registry;
    Resources& resources;
    World* world;
    // The game's scene folder and wardrobe, without the game's checks: tests
    // load screens of their own.
    SceneLoadOptions options = [] {
        SceneLoadOptions o;
        o.scenesDir = std::string(DRESSUP_SOURCE_DIR) + "/data/scenes";
        o.categories = &wardrobeCategories();
        return o;
    }();

    // The game's parts a test lends (the store is always the test's own).
    explicit TestWorld(std::unique_ptr<PreferenceStore> prefs = makeMemoryStore(),
                       GameParts parts = {.advertising = false},
                       const GameOptions& gameOptions = testGameOptions(),
                       HostKind host = HostKind::none)
        : store(std::move(prefs)), game(build(*store, std::move(parts), gameOptions, host)),
          registry(game->registry()), resources(game->resources()), world(&game->world()) {
        world->setSceneSource([this](World& w, const std::string& name) {
            auto it = inlineScenes.find(name);
            if (it != inlineScenes.end()) return loadSceneText(w, options, it->second, name);
            return loadSceneFile(w, options, name);
        });
    }
    ~TestWorld() {
        // The world ends before the store lent to it.
        game.reset();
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

  private:
    static std::unique_ptr<Game> build(PreferenceStore& store, GameParts parts,
                                       const GameOptions& options, HostKind host) {
        parts.store = &store;
        GameBuild built = buildGame(options, host, StoreKind::memory, std::move(parts));
        if (!built.game) throw std::runtime_error("the test's game: " + built.error);
        return std::move(built.game);
    }
};

} // namespace dressup::testing
