#pragma once
// The world: the loaded scene's objects and components, game time, scheduled
// calls and the services the game reaches the machine through.
//
// Rules:
// - Objects and components live in slots with generations; handles to a
//   destroyed object or component resolve to nullptr from the moment the
//   destruction is applied.
// - Destruction and scene changes are queued and applied at one point of the
//   frame, after every update, physics step and scheduled call of that frame.
// - Template objects (the scene's "templates") are never updated, drawn or found
//   by look-ups; they exist to be copied by instantiate().
// - Scheduled calls name a public operation of a component and count game time:
//   they wait while the time scale is 0 and vanish with their component.
// - One frame runs input, update, physics, scheduled calls, service reports and
//   the queued changes, in that order (step()); drawing is the renderer's.
// - Loading a scene runs no handler: a world that no other thread touches may
//   be loaded on a thread of its own; waking it (wakeScene) is the frame's.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/video/resources.h"

namespace dressup {

class PreferenceStore;
class AdService;
class AudioDevice;
class Display;
class LookKeeper;
class Random;
class LanguageTexts;
class TypeRegistry;
struct TypeInfo;
class World;

class Object {
  public:
    const std::string& name() const { return name_; }
    ObjectRef ref() const { return ref_; }
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    bool isTemplate() const { return template_; }
    // Goes when the frame's queued changes are applied.
    bool destroyQueued() const { return destroyQueued_; }
    // Objects made later have larger serials.
    std::uint64_t serial() const { return serial_; }
    ObjectRef parent() const { return parent_; }
    const std::vector<ObjectRef>& children() const { return children_; }
    const std::vector<Component*>& components() const { return components_; }

    std::string tag;
    // World objects: position relative to the parent in world units, y up.
    // Interface objects: top-left of the rect relative to the parent's, in
    // logical pixels, y down.
    Vec3 localPosition;
    bool ui = false;
    Vec2 size;     // interface rect size in pixels
    int order = 0; // drawing order; ties keep hierarchy order

    template <class T> T* get() const {
        for (Component* c : components_)
            if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }

  private:
    friend class World;
    std::string name_;
    ObjectRef ref_;
    ObjectRef parent_;
    std::vector<ObjectRef> children_;
    std::vector<Component*> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool template_ = false;
    bool destroyQueued_ = false;
    std::uint64_t serial_ = 0; // creation order
};

struct Time {
    double realTime = 0; // seconds since the world started
    double gameTime = 0; // scaled by timeScale
    float realDelta = 0; // of the current frame
    float gameDelta = 0; // realDelta * timeScale
    float timeScale = 1;
    std::uint64_t frame = 0;
};

// Pointer state of the current frame, in logical screen pixels.
struct PointerState {
    Vec2 position;
    bool down = false;     // held this frame
    bool pressed = false;  // went down this frame
    bool released = false; // went up this frame
    // The mouse wheel's turn this frame (notches, up positive), and whether
    // Shift was held with it.
    float wheel = 0;
    bool shift = false;
    // Two fingers on a touch screen: where they are (the pointer follows the
    // first).
    bool twoFingers = false;
    std::array<Vec2, 2> fingers{};
};

struct Services {
    PreferenceStore* prefs = nullptr;
    Resources* resources = nullptr;
    AudioDevice* audio = nullptr;
    AdService* ads = nullptr;
    Display* display = nullptr;
    Random* random = nullptr;
    LookKeeper* looks = nullptr;          // what keeps the player's look, when the game keeps it
    const LanguageTexts* texts = nullptr; // what the player reads, in every language
};

// Loads a scene by name into an empty world; returns an error message or "".
using SceneSource = std::function<std::string(World&, const std::string& name)>;

class World {
  public:
    World(const TypeRegistry& registry, Services services);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world that the static store accessors reach; set by whoever runs one.
    static World* current();
    class CurrentScope {
      public:
        explicit CurrentScope(World& world);
        ~CurrentScope();

      private:
        World* previous_;
    };

    const TypeRegistry& registry() const { return registry_; }
    PreferenceStore& prefs() const { return *services_.prefs; }
    Resources& resources() const { return *services_.resources; }
    AudioDevice* audio() const { return services_.audio; }
    AdService* ads() const { return services_.ads; }
    Display* display() const { return services_.display; }
    Random* random() const { return services_.random; }
    LookKeeper* looks() const { return services_.looks; }
    const LanguageTexts* texts() const { return services_.texts; }
    void setServices(Services services) { services_ = services; }

    // --- objects -------------------------------------------------------------
    // Room for this many more objects and components, for a loader that knows.
    void reserve(std::size_t objects, std::size_t components) {
        objects_.reserve(objects_.size() + objects);
        components_.reserve(components_.size() + components);
    }
    ObjectRef createObject(std::string name, ObjectRef parent = {}, bool active = true,
                           bool isTemplate = false);
    Object* get(ObjectRef ref) const;
    bool exists(ObjectRef ref) const { return get(ref) != nullptr; }
    void setActive(ObjectRef ref, bool active);
    void setParent(ObjectRef child, ObjectRef parent);
    // Queued: applied at the end of the frame (or by applyQueued()).
    void destroy(ObjectRef ref);
    // A copy of the object, its children and their components with their fields;
    // references that point inside the original point inside the copy. The copy
    // has no parent, the template's world position, and is active.
    ObjectRef instantiate(ObjectRef original);
    ObjectRef findObject(std::string_view name) const; // active in hierarchy only
    ObjectRef findChild(ObjectRef parent, std::string_view name) const;
    // Any object of the scene or its templates by name or "a/b/c" path.
    ObjectRef lookup(std::string_view nameOrPath) const;
    std::string pathOf(ObjectRef ref) const;
    const std::vector<ObjectRef>& roots() const { return roots_; }
    std::vector<ObjectRef> allObjects() const; // in creation order

    Vec3 worldPosition(ObjectRef ref) const;
    void setWorldPosition(ObjectRef ref, Vec3 position);
    Rect screenRect(ObjectRef ref) const; // interface objects

    // --- components ----------------------------------------------------------
    template <class T> T& addComponent(ObjectRef ref) {
        auto owned = std::make_unique<T>();
        T& c = *owned;
        attach(ref, std::move(owned), typeid(T));
        return c;
    }
    Component* addComponent(ObjectRef ref, const TypeInfo& type);
    Component* getComponent(std::uint32_t index, std::uint32_t generation) const;
    template <class T> T* get(Ref<T> ref) const {
        return dynamic_cast<T*>(getComponent(ref.index, ref.generation));
    }
    template <class T> T* componentOn(ObjectRef ref) const {
        const Object* o = get(ref);
        return o ? o->get<T>() : nullptr;
    }
    // The first component of the type on an object active in the hierarchy.
    template <class T> T* findComponent() const {
        return dynamic_cast<T*>(findComponent(std::type_index(typeid(T))));
    }
    Component* findComponent(std::type_index type) const;
    Component* findComponent(std::string_view typeName) const;
    // Every component of the type, on shown and hidden objects alike.
    template <class T, class F> void forEachComponent(F&& f) const {
        const auto it = byType_.find(std::type_index(typeid(T)));
        if (it == byType_.end()) return;
        for (std::uint32_t index : it->second)
            if (const Component* c = components_[index].component.get())
                f(static_cast<const T&>(*c));
    }
    void setComponentEnabled(Component& c, bool enabled);
    // A disabled collider's contacts are forgotten without ending them.
    void forgetContacts(const Component& collider);

    // Calls a public operation by name, as a button or a script does. Returns an
    // error message or "".
    std::string call(Component& c, std::string_view operation, const std::string* textArg,
                     const std::int32_t* intArg);

    // --- time ----------------------------------------------------------------
    const Time& time() const { return time_; }
    float timeScale() const { return time_.timeScale; }
    void setTimeScale(float scale);
    void schedule(const Component& c, std::string operation, float gameSeconds);
    void cancel(const Component& c, std::string_view operation);
    std::size_t pendingCalls() const { return scheduled_.size(); }

    // --- frame ---------------------------------------------------------------
    const PointerState& pointer() const { return pointer_; }
    // Runs one frame of game logic with the given real time step and pointer.
    void step(float realDelta, const PointerState& pointer);
    // Hooks run once per frame after the scheduled calls (service reports).
    void addFrameHook(std::function<void()> hook) { frameHooks_.push_back(std::move(hook)); }
    // Applies queued destruction and the queued scene change now.
    void applyQueued();

    // --- scenes --------------------------------------------------------------
    void setSceneSource(SceneSource source) { sceneSource_ = std::move(source); }
    // Queued: the current scene ends (every object disabled and destroyed) and
    // the named one is loaded at the end of the frame.
    void requestScene(std::string name);
    // Loads at once, replacing the current scene; returns an error message or "".
    std::string loadScene(const std::string& name);
    // What loadScene does once the scene is in: names it and wakes it (awakeAll).
    // For a scene put into the world away from the frame, e.g. on a thread.
    void wakeScene(std::string name);
    const std::string& sceneName() const { return sceneName_; }
    void setSceneName(std::string name) { sceneName_ = std::move(name); }
    // Runs onCreate and onEnable for every active component created by a loader.
    void awakeAll();
    // Destroys every object of the scene, templates included, at once.
    void clear();

    // Screen-to-world by the main camera (or the named one).
    Vec3 screenToWorld(Vec2 screen, std::string_view cameraObject = "Main Camera") const;
    Vec2 worldToScreen(Vec3 world) const;

    // The interface object or collider under a point is decided by the input
    // dispatcher; these are its hooks into the hierarchy.
    void collectActive(std::vector<ObjectRef>& out) const; // preorder, active only
    std::uint64_t hierarchyVersion() const { return hierarchyVersion_; }

  private:
    struct ObjectSlot {
        std::uint32_t generation = 1;
        std::unique_ptr<Object> object;
    };
    struct ComponentSlot {
        std::uint32_t generation = 1;
        std::unique_ptr<Component> component;
    };
    struct Scheduled {
        std::uint32_t index, generation;
        std::string operation;
        double due;
        std::uint64_t serial;
    };

    void attach(ObjectRef ref, std::unique_ptr<Component> c, std::type_index type);
    void refreshActive(Object& o, bool parentActive, bool notify);
    void markLive(Component& c, bool live);
    void activateComponents(Object& o);
    void deactivateComponents(Object& o);
    void destroyNow(ObjectRef ref);
    void runStarts();
    void dispatchPointer();
    void runPhysics();
    void runScheduled();
    ObjectRef copyTree(ObjectRef original, ObjectRef parent,
                       std::unordered_map<std::uint64_t, ObjectRef>& objectMap,
                       std::vector<std::pair<Component*, const Component*>>& pairs,
                       std::unordered_map<std::uint64_t, std::uint64_t>& componentMap);

    const TypeRegistry& registry_;
    Services services_;
    std::vector<ObjectSlot> objects_;
    std::vector<std::uint32_t> freeObjects_;
    std::vector<ComponentSlot> components_;
    std::vector<std::uint32_t> freeComponents_;
    std::unordered_map<std::type_index, std::vector<std::uint32_t>> byType_;
    // attach's last type and its list (the map's entries stay where they are).
    std::type_index lastType_ = typeid(void);
    std::vector<std::uint32_t>* lastTypeList_ = nullptr;
    std::vector<ObjectRef> roots_;
    std::vector<std::uint32_t> live_; // component slots whose onEnable ran without onDisable
    std::vector<ObjectRef> destroyQueue_;
    std::vector<Ref<Component>> startQueue_;
    std::vector<Scheduled> scheduled_;
    std::uint64_t serial_ = 0;
    std::uint64_t hierarchyVersion_ = 0;
    // While the whole world goes, the look-up lists are pruned once at the end
    // instead of once for every object and component.
    bool clearing_ = false;
    // findObject's last answer and the hierarchy it was found in.
    struct Found {
        std::uint64_t version = ~std::uint64_t(0);
        std::string name;
        ObjectRef ref;
    };
    mutable Found found_;
    Time time_;
    PointerState pointer_;
    std::string sceneName_;
    std::string pendingScene_;
    bool scenePending_ = false;
    SceneSource sceneSource_;
    std::vector<std::function<void()>> frameHooks_;

    // Pointer capture: the object a press began on.
    ObjectRef pressedObject_;
    bool pressedIsButton_ = false;
    friend class PointerDispatch;
    friend class Physics;
    struct PhysicsState;
    std::unique_ptr<PhysicsState> physics_;
};

} // namespace dressup
