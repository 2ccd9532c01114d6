/*
 * Keeps a scene's objects and components in reusable slots and carries hierarchy changes to the
 * component handlers. A handle pairs a slot index with a generation, and get() and getComponent()
 * resolve it only while both match. setActive, setParent and instantiate go through refreshActive,
 * which walks down the tree and runs onCreate, onEnable and onDisable where the active state
 * changes. Changes to the hierarchy also raise hierarchyVersion_, which dates the answer
 * findObject caches. The position functions add up local positions along the parents and convert
 * between world units and screen pixels.
 */
#include "platform/core/world.h"

#include <algorithm>
#include <cassert>

#include "platform/core/components.h"
#include "platform/core/log.h"
#include "platform/core/physics_state.h"
#include "platform/core/registry.h"

namespace dressup {

namespace {
World* gCurrent = nullptr;

// Index in the high half, generation in the low half: index 3 with generation 2 gives 12884901890.
// TreeRemap::component splits the value the same way.
std::uint64_t key(ObjectRef r) {
    return (std::uint64_t(r.index) << 32) | r.generation;
}
std::uint64_t key(std::uint32_t i, std::uint32_t g) {
    return (std::uint64_t(i) << 32) | g;
}
} // namespace

// Dereferences without a check, so the component's object must still exist. It does during
// onDisable and onDestroy, because destroyNow frees the object's slot after those handlers.
Object& Component::object() const {
    return *world_->get(object_);
}

void Component::setEnabled(bool enabled) {
    world_->setComponentEnabled(*this, enabled);
}

bool Component::isActiveAndEnabled() const {
    const Object* o = world_->get(object_);
    return enabled_ && o && o->activeInHierarchy();
}

World* World::current() {
    return gCurrent;
}
// Scopes nest: each one remembers the world that was current before it and puts it back on exit,
// so they must end in the reverse order of their creation.
World::CurrentScope::CurrentScope(World& world) : previous_(gCurrent) {
    gCurrent = &world;
}
World::CurrentScope::~CurrentScope() {
    gCurrent = previous_;
}

World::World(const TypeRegistry& registry, Services services)
    : registry_(registry), services_(services) {
    objects_.emplace_back(); // slot 0 is never used
    components_.emplace_back();
}

// Defined here because deleting physics_ needs the complete PhysicsState, which world.h only
// declares.
World::~World() {
    clear();
    if (gCurrent == this) gCurrent = nullptr;
}

// --- objects -------------------------------------------------------------------

ObjectRef World::createObject(std::string name, ObjectRef parent, bool active, bool isTemplate) {
    std::uint32_t index;
    // A freed slot is taken before the list grows. Its generation was raised when it was freed, so
    // handles to the former occupant do not match the new object.
    if (!freeObjects_.empty()) {
        index = freeObjects_.back();
        freeObjects_.pop_back();
    } else {
        index = std::uint32_t(objects_.size());
        objects_.emplace_back();
    }
    ObjectSlot& slot = objects_[index];
    slot.object = std::make_unique<Object>();
    Object& o = *slot.object;
    o.name_ = std::move(name);
    o.ref_ = ObjectRef{index, slot.generation};
    o.activeSelf_ = active;
    o.template_ = isTemplate;
    o.serial_ = ++serial_;
    Object* p = get(parent);
    // A child takes over its parent's ui flag and drawing order, and any child of a template is a
    // template too. The active state is set directly, so no handler runs here.
    if (p) {
        o.parent_ = parent;
        o.ui = p->ui;
        o.order = p->order;
        o.template_ = o.template_ || p->template_;
        p->children_.push_back(o.ref_);
        o.activeInHierarchy_ = active && p->activeInHierarchy_ && !o.template_;
    } else {
        roots_.push_back(o.ref_);
        o.activeInHierarchy_ = active && !o.template_;
    }
    ++hierarchyVersion_;
    return o.ref_;
}

// Generation 0 marks an empty handle. After a slot at generation 1 is freed it stands at 2, so an
// old handle with 1 gives nullptr even when a new object sits there.
Object* World::get(ObjectRef ref) const {
    if (ref.generation == 0 || ref.index >= objects_.size()) return nullptr;
    const ObjectSlot& slot = objects_[ref.index];
    if (slot.generation != ref.generation || !slot.object) return nullptr;
    return slot.object.get();
}

// Registers the component with its object, its slot and the list of its type, but runs no handler;
// onCreate and onEnable come with a later activation.
void World::attach(ObjectRef ref, std::unique_ptr<Component> c, std::type_index type) {
    Object* o = get(ref);
    assert(o && "component attached to a missing object");
    std::uint32_t index;
    if (!freeComponents_.empty()) {
        index = freeComponents_.back();
        freeComponents_.pop_back();
    } else {
        index = std::uint32_t(components_.size());
        components_.emplace_back();
    }
    ComponentSlot& slot = components_[index];
    c->world_ = this;
    c->object_ = ref;
    c->index_ = index;
    c->generation_ = slot.generation;
    c->type_ = type;
    // The object holds a plain pointer while the slot owns the component. The pointer survives
    // growth of components_, since only the owning unique_ptr moves.
    o->components_.push_back(c.get());
    // A loader makes many components of one type in a row.
    if (!lastTypeList_ || lastType_ != type) {
        lastTypeList_ = &byType_[type];
        lastType_ = type;
    }
    lastTypeList_->push_back(index);
    slot.component = std::move(c);
}

Component* World::addComponent(ObjectRef ref, const TypeInfo& type) {
    auto owned = type.make();
    Component* c = owned.get();
    attach(ref, std::move(owned), type.type);
    return c;
}

Component* World::getComponent(std::uint32_t index, std::uint32_t generation) const {
    if (generation == 0 || index >= components_.size()) return nullptr;
    const ComponentSlot& slot = components_[index];
    if (slot.generation != generation) return nullptr;
    return slot.component.get();
}

// Among objects active in the hierarchy and not queued for destruction, the one created first
// wins, whatever the order of the type's list. A disabled component still counts.
Component* World::findComponent(std::type_index type) const {
    auto it = byType_.find(type);
    if (it == byType_.end()) return nullptr;
    Component* best = nullptr;
    std::uint64_t bestSerial = UINT64_MAX;
    for (std::uint32_t index : it->second) {
        Component* c = components_[index].component.get();
        if (!c) continue;
        const Object* o = get(c->object_);
        if (o && o->activeInHierarchy_ && !o->destroyQueued_ && o->serial_ < bestSerial) {
            best = c;
            bestSerial = o->serial_;
        }
    }
    return best;
}

Component* World::findComponent(std::string_view typeName) const {
    const TypeInfo* info = registry_.find(typeName);
    return info ? findComponent(info->type) : nullptr;
}

void World::setComponentEnabled(Component& c, bool enabled) {
    if (c.enabled_ == enabled) return;
    c.enabled_ = enabled;
    const Object* o = get(c.object_);
    // On an inactive object only the flag changes; activateComponents reads it when the object
    // becomes active.
    if (!o || !o->activeInHierarchy_) return;
    if (enabled) {
        if (!c.created_) {
            c.created_ = true;
            c.onCreate();
        }
        // Tested again because onCreate may have disabled the component, or enabled it by a nested
        // call that already ran onEnable.
        if (!c.live_ && c.enabled_) {
            c.live_ = true;
            markLive(c, true);
            c.onEnable();
            if (!c.started_) startQueue_.push_back(c.self<Component>());
        }
    } else if (c.live_) {
        c.live_ = false;
        markLive(c, false);
        c.onDisable();
    }
}

void World::markLive(Component& c, bool live) {
    if (live) {
        c.livePosition_ = live_.size();
        live_.push_back(c.index_);
        return;
    }
    // Removal in constant time: the last entry fills the gap and learns its new position. With
    // live_ holding 4, 7, 9, removing 4 leaves 9, 7. The component must be in the list, and live_
    // keeps no particular order.
    const std::uint32_t moved = live_.back();
    live_[c.livePosition_] = moved;
    components_[moved].component->livePosition_ = c.livePosition_;
    live_.pop_back();
}

void World::activateComponents(Object& o) {
    // Copy: a handler may add components or objects.
    const std::vector<Component*> list = o.components_;
    // Two passes, so that every onCreate of the object has run before its first onEnable. onCreate
    // also runs for disabled components, onEnable does not.
    for (Component* c : list) {
        if (!c->created_) {
            c->created_ = true;
            c->onCreate();
        }
    }
    for (Component* c : list) {
        if (!o.activeInHierarchy_) return; // a handler deactivated the object
        if (c->enabled_ && !c->live_) {
            c->live_ = true;
            markLive(*c, true);
            c->onEnable();
            if (!c->started_) startQueue_.push_back(c->self<Component>());
        }
    }
}

void World::deactivateComponents(Object& o) {
    const std::vector<Component*> list = o.components_;
    for (Component* c : list) {
        if (c->live_) {
            c->live_ = false;
            markLive(*c, false);
            c->onDisable();
        }
    }
}

// Stops where the state does not change, as the children's state then cannot change either. A
// parent's handlers run before its children's, both when activating and when deactivating.
void World::refreshActive(Object& o, bool parentActive, bool notify) {
    const bool now = parentActive && o.activeSelf_ && !o.template_;
    if (now == o.activeInHierarchy_) return;
    o.activeInHierarchy_ = now;
    if (notify) {
        if (now)
            activateComponents(o);
        else
            deactivateComponents(o);
    }
    const std::vector<ObjectRef> kids = o.children_;
    // A handler may have switched this object back, in which case the nested call has already
    // dealt with the children; the test on activeInHierarchy_ then keeps this outdated pass away
    // from them.
    for (ObjectRef k : kids)
        if (Object* child = get(k); child && o.activeInHierarchy_ == now)
            refreshActive(*child, now, notify);
}

void World::setActive(ObjectRef ref, bool active) {
    Object* o = get(ref);
    if (!o || o->activeSelf_ == active) return;
    o->activeSelf_ = active;
    const Object* p = get(o->parent_);
    // A root counts as having an active parent. Under an inactive parent only activeSelf_ changes,
    // and it takes effect once the parent is activated.
    const bool parentActive = p ? p->activeInHierarchy_ : true;
    ++hierarchyVersion_;
    refreshActive(*o, parentActive, true);
}

// The local position is kept, so the object moves on screen or in the world when the new parent
// lies elsewhere. A parent handle that resolves to nothing makes the child a root; either way it
// goes last among its siblings.
void World::setParent(ObjectRef child, ObjectRef parent) {
    Object* c = get(child);
    if (!c) return;
    if (Object* old = get(c->parent_))
        std::erase(old->children_, child);
    else
        std::erase(roots_, child);
    Object* p = get(parent);
    c->parent_ = p ? parent : ObjectRef{};
    if (p)
        p->children_.push_back(child);
    else
        roots_.push_back(child);
    ++hierarchyVersion_;
    refreshActive(*c, p ? p->activeInHierarchy_ : true, true);
}

// Until the queue is applied the object still resolves through get(), but findObject and
// findComponent pass over it. A second call for the same object does nothing.
void World::destroy(ObjectRef ref) {
    Object* o = get(ref);
    if (!o || o->destroyQueued_) return;
    o->destroyQueued_ = true;
    destroyQueue_.push_back(ref);
}

void World::destroyNow(ObjectRef ref) {
    Object* o = get(ref);
    if (!o) return;
    // Children go first, from a copy of the list, because each destroyNow erases its object from
    // the parent's children_.
    const std::vector<ObjectRef> kids = o->children_;
    for (ObjectRef k : kids)
        destroyNow(k);
    deactivateComponents(*o);
    // All onDestroy calls come before any component is freed, so a handler can still reach its
    // sibling components. A component that never had onCreate gets no onDestroy.
    for (Component* c : o->components_)
        if (c->created_) c->onDestroy();
    for (Component* c : o->components_) {
        ComponentSlot& slot = components_[c->index_];
        if (!clearing_) std::erase(byType_[c->type_], c->index_);
        // Raising the generation is what makes the remaining handles to this component resolve to
        // nullptr; only then may the slot be reused.
        ++slot.generation;
        freeComponents_.push_back(c->index_);
        slot.component.reset();
    }
    if (Object* p = get(o->parent_)) {
        if (!clearing_) std::erase(p->children_, ref);
    } else if (!clearing_) {
        std::erase(roots_, ref);
    }
    ObjectSlot& slot = objects_[ref.index];
    ++slot.generation;
    slot.object.reset();
    freeObjects_.push_back(ref.index);
    ++hierarchyVersion_;
}

namespace {
class TreeRemap : public Remap {
  public:
    TreeRemap(const std::unordered_map<std::uint64_t, ObjectRef>& objects,
              const std::unordered_map<std::uint64_t, std::uint64_t>& components)
        : objects_(objects), components_(components) {}
    // A reference to something outside the copied tree is not in the map and stays as it is, so
    // the copy shares that target with the original.
    ObjectRef object(ObjectRef original) const override {
        auto it = objects_.find(key(original));
        return it == objects_.end() ? original : it->second;
    }
    void component(std::uint32_t& index, std::uint32_t& generation) const override {
        auto it = components_.find(key(index, generation));
        if (it == components_.end()) return;
        index = std::uint32_t(it->second >> 32);
        generation = std::uint32_t(it->second);
    }

  private:
    const std::unordered_map<std::uint64_t, ObjectRef>& objects_;
    const std::unordered_map<std::uint64_t, std::uint64_t>& components_;
};
} // namespace

ObjectRef World::copyTree(ObjectRef original, ObjectRef parent,
                          std::unordered_map<std::uint64_t, ObjectRef>& objectMap,
                          std::vector<std::pair<Component*, const Component*>>& pairs,
                          std::unordered_map<std::uint64_t, std::uint64_t>& componentMap) {
    const Object* src = get(original);
    // The copy starts inactive so that no handler runs before its fields are set.
    const ObjectRef ref = createObject(src->name_, parent, false, false);
    Object& o = *get(ref);
    src = get(original); // slots may have moved
    o.activeSelf_ = src->activeSelf_;
    o.tag = src->tag;
    o.localPosition = src->localPosition;
    o.ui = src->ui;
    o.size = src->size;
    o.order = src->order;
    objectMap[key(original)] = ref;
    const std::vector<Component*> comps = src->components_;
    for (const Component* c : comps) {
        // A component whose type is not registered has no factory or field list, and is left out
        // of the copy.
        const TypeInfo* info = registry_.find(c->type_);
        if (!info) continue;
        Component* copy = addComponent(ref, *info);
        copy->enabled_ = c->enabled_;
        componentMap[key(c->index_, c->generation_)] = key(copy->index_, copy->generation_);
        // Fields are not copied yet: one may refer to an object or component further down the tree
        // whose copy does not exist until the whole walk is done.
        pairs.emplace_back(copy, c);
    }
    const std::vector<ObjectRef> kids = get(original)->children_;
    for (ObjectRef k : kids)
        copyTree(k, ref, objectMap, pairs, componentMap);
    return ref;
}

ObjectRef World::instantiate(ObjectRef original) {
    if (!get(original)) return {};
    // The copy's root has no parent, so its local position must hold the whole world position. A
    // world object at (2, 0) under a parent at (10, 5) is copied to (12, 5).
    const Vec3 position = worldPosition(original);
    std::unordered_map<std::uint64_t, ObjectRef> objectMap;
    std::unordered_map<std::uint64_t, std::uint64_t> componentMap;
    std::vector<std::pair<Component*, const Component*>> pairs;
    const ObjectRef root = copyTree(original, {}, objectMap, pairs, componentMap);
    TreeRemap remap(objectMap, componentMap);
    for (auto& [copy, src] : pairs) {
        const TypeInfo* info = registry_.find(src->type_);
        for (const FieldInfo& f : info->fields)
            f.copy(*copy, *src, remap);
    }
    Object& o = *get(root);
    o.localPosition = position;
    o.activeSelf_ = true;
    o.activeInHierarchy_ = false;
    // Mark the subtree inactive, then activate it as a whole.
    std::vector<ObjectRef> stack{root};
    while (!stack.empty()) {
        Object* cur = get(stack.back());
        stack.pop_back();
        cur->activeInHierarchy_ = false;
        for (ObjectRef k : cur->children_)
            stack.push_back(k);
    }
    // refreshActive returns early where the state already matches, so the flags must be false for
    // the handlers to run. By now all fields are set and remapped; children whose own activeSelf_
    // is off stay inactive.
    refreshActive(o, true, true);
    return root;
}

ObjectRef World::findObject(std::string_view name) const {
    // The renderer and the pointer find the camera for every sprite and collider
    // of a frame: the last answer stands while the hierarchy is unchanged.
    if (found_.version == hierarchyVersion_ && found_.name == name) {
        const Object* o = get(found_.ref);
        // An empty answer is cached as well, so repeated searches for a missing name stay cheap.
        // destroy() does not raise the version, hence the separate test for a queued object.
        if (!found_.ref.generation || (o && !o->destroyQueued_)) return found_.ref;
    }
    const Object* best = nullptr;
    for (const ObjectSlot& slot : objects_) {
        const Object* o = slot.object.get();
        if (o && o->activeInHierarchy_ && !o->destroyQueued_ && o->name_ == name &&
            (!best || o->serial_ < best->serial_))
            best = o;
    }
    // This const method writes the cache, so two threads must not search the same world at once.
    found_ = {hierarchyVersion_, std::string(name), best ? best->ref_ : ObjectRef{}};
    return found_.ref;
}

ObjectRef World::findChild(ObjectRef parent, std::string_view name) const {
    const Object* p = get(parent);
    if (!p) return {};
    for (ObjectRef k : p->children_)
        if (const Object* c = get(k); c && c->name_ == name) return k;
    return {};
}

ObjectRef World::lookup(std::string_view path) const {
    // A plain name takes the first match in slot order, hidden objects and templates included.
    // Slots are reused, so this need not be the oldest object.
    if (path.find('/') == std::string_view::npos) {
        for (const ObjectSlot& slot : objects_)
            if (slot.object && slot.object->name_ == path) return slot.object->ref_;
        return {};
    }
    ObjectRef cur;
    std::size_t start = 0;
    bool first = true;
    while (start <= path.size()) {
        // For "a/b" the parts are "a" (0 to 1) and "b" (2 to 3); start then becomes 4, past the
        // size of 3, and the loop ends. The first part is sought among the roots, later ones among
        // direct children.
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view part = path.substr(start, end - start);
        if (first) {
            cur = {};
            for (ObjectRef r : roots_)
                if (get(r)->name_ == part) cur = r;
            first = false;
        } else {
            cur = findChild(cur, part);
        }
        if (cur.empty()) return {};
        start = end + 1;
    }
    return cur;
}

std::string World::pathOf(ObjectRef ref) const {
    std::string path;
    for (const Object* o = get(ref); o; o = get(o->parent_))
        path = path.empty() ? o->name_ : o->name_ + "/" + path;
    return path;
}

std::vector<ObjectRef> World::allObjects() const {
    std::vector<const Object*> list;
    for (const ObjectSlot& slot : objects_)
        if (slot.object) list.push_back(slot.object.get());
    // Reused slots put new objects among old ones, so slot order is not creation order; the
    // serials are.
    std::sort(list.begin(), list.end(),
              [](const Object* a, const Object* b) { return a->serial_ < b->serial_; });
    std::vector<ObjectRef> out;
    out.reserve(list.size());
    for (const Object* o : list)
        out.push_back(o->ref_);
    return out;
}

Vec3 World::worldPosition(ObjectRef ref) const {
    const Object* o = get(ref);
    if (!o) return {};
    // An interface object answers with the centre of its rect in pixels. For others the sum stops
    // at the first interface ancestor, whose position is in pixels and not in world units.
    if (o->ui) {
        const Rect r = screenRect(ref);
        return {r.x + r.w / 2, r.y + r.h / 2, 0};
    }
    Vec3 p = o->localPosition;
    for (const Object* a = get(o->parent_); a && !a->ui; a = get(a->parent_))
        p = p + a->localPosition;
    return p;
}

void World::setWorldPosition(ObjectRef ref, Vec3 position) {
    Object* o = get(ref);
    if (!o) return;
    if (o->ui) {
        // Moves the rect by the distance from its present centre: with x 100 and width 40 the
        // centre is 120, so a target of 150 adds 30 to the local x.
        const Rect r = screenRect(ref);
        o->localPosition.x += position.x - (r.x + r.w / 2);
        o->localPosition.y += position.y - (r.y + r.h / 2);
        return;
    }
    Vec3 parentPos{};
    if (const Object* p = get(o->parent_); p && !p->ui) parentPos = worldPosition(o->parent_);
    o->localPosition = position - parentPos;
}

Rect World::screenRect(ObjectRef ref) const {
    const Object* o = get(ref);
    if (!o) return {};
    float x = o->localPosition.x, y = o->localPosition.y;
    // Adds the offsets of the unbroken chain of interface parents; the first parent that is not
    // one ends it.
    for (const Object* a = get(o->parent_); a && a->ui; a = get(a->parent_)) {
        x += a->localPosition.x;
        y += a->localPosition.y;
    }
    return {x, y, o->size.x, o->size.y};
}

Vec3 World::screenToWorld(Vec2 screen, std::string_view cameraObject) const {
    const ObjectRef camObj = findObject(cameraObject);
    const Camera* cam = componentOn<Camera>(camObj);
    // The camera's halfHeight spans the 640 pixels from the screen's centre (360, 640) to its
    // edge. With halfHeight 5 a unit is 128 pixels, so pixel (488, 512) lies 1 right of and 1
    // above the camera. Without a camera, 100 pixels make a unit around the origin.
    const float ppu = cam ? 640.0f / cam->halfHeight : 100.0f;
    const Vec3 c = cam ? worldPosition(camObj) : Vec3{};
    return {c.x + (screen.x - 360.0f) / ppu, c.y - (screen.y - 640.0f) / ppu, c.z};
}

Vec2 World::worldToScreen(Vec3 world) const {
    const ObjectRef camObj = findObject("Main Camera");
    const Camera* cam = componentOn<Camera>(camObj);
    const float ppu = cam ? 640.0f / cam->halfHeight : 100.0f;
    const Vec3 c = cam ? worldPosition(camObj) : Vec3{};
    // The inverse of screenToWorld for the main camera. The y term is subtracted because world y
    // grows upwards and screen y downwards.
    return {360.0f + (world.x - c.x) * ppu, 640.0f - (world.y - c.y) * ppu};
}

} // namespace dressup
