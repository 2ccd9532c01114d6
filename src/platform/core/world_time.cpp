// The world's time: operations called by name, scheduled calls, the frame's
// steps, and changing scenes.
#include <algorithm>

#include "platform/core/components.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"

namespace dressup {

// --- operations and time -----------------------------------------------------

std::string World::call(Component& c, std::string_view operation, const std::string* textArg,
                        const std::int32_t* intArg) {
    // The returned text is the error, and an empty one means the operation ran. An operation
    // without an argument refuses both pointers, while the other two kinds look only at the
    // pointer they need.
    const TypeInfo* info = registry_.find(c.type_);
    if (!info) return "unregistered component";
    const OperationInfo* op = info->operation(operation);
    if (!op) return info->name + " has no operation " + std::string(operation);
    switch (op->arg) {
    case ArgKind::None:
        if (textArg || intArg) return info->name + "." + op->name + " takes no argument";
        op->invoke(c, {});
        break;
    case ArgKind::Int:
        if (!intArg) return info->name + "." + op->name + " takes an integer";
        op->invoke(c, *intArg);
        break;
    case ArgKind::Text:
        if (!textArg) return info->name + "." + op->name + " takes a text";
        op->invoke(c, *textArg);
        break;
    }
    return "";
}

// A negative scale counts as 0, so game time can stand still but not run back. At 0 the calls not
// yet due keep waiting while real time goes on.
void World::setTimeScale(float scale) {
    time_.timeScale = scale < 0 ? 0 : scale;
}

// The due time is fixed here in game time: a delay of 0.5 asked for at 12.0 gives 12.5, whatever
// the scale becomes later.
void World::schedule(const Component& c, std::string operation, float gameSeconds) {
    scheduled_.push_back(
        {c.index_, c.generation_, std::move(operation), time_.gameTime + gameSeconds, ++serial_});
}

void World::cancel(const Component& c, std::string_view operation) {
    std::erase_if(scheduled_, [&](const Scheduled& s) {
        return s.index == c.index_ && s.generation == c.generation_ && s.operation == operation;
    });
}

// Runs due calls one by one, earliest first and by serial on a tie. The search starts over after
// each, because a call may schedule or cancel others.
void World::runScheduled() {
    for (;;) {
        auto due = scheduled_.end();
        for (auto it = scheduled_.begin(); it != scheduled_.end(); ++it)
            if (it->due <= time_.gameTime && (due == scheduled_.end() || it->due < due->due ||
                                              (it->due == due->due && it->serial < due->serial)))
                due = it;
        if (due == scheduled_.end()) return;
        // Copied and erased before the call, which may itself change scheduled_ and invalidate the
        // iterator.
        const Scheduled s = *due;
        scheduled_.erase(due);
        Component* c = getComponent(s.index, s.generation);
        if (!c) continue;
        const std::string error = call(*c, s.operation, nullptr, nullptr);
        if (!error.empty()) logLine("time", "scheduled call failed: " + error);
    }
}

// --- frame ---------------------------------------------------------------------

void World::runStarts() {
    // Swapping gives components queued by onStart a fresh queue, so they wait for the next
    // runStarts.
    std::vector<Ref<Component>> queue;
    queue.swap(startQueue_);
    for (Ref<Component> r : queue) {
        Component* c = get(r);
        if (!c || c->started_ || !c->live_) continue;
        // Set before onStart, so a second queue entry for the same component is skipped.
        c->started_ = true;
        c->onStart();
    }
}

void World::step(float realDelta, const PointerState& pointer) {
    time_.realDelta = realDelta;
    time_.gameDelta = realDelta * time_.timeScale;
    time_.realTime += realDelta;
    time_.gameTime += time_.gameDelta;
    ++time_.frame;
    pointer_ = pointer;

    // Starts run before the pointer so handlers meet started components, and again after it so
    // that what the handlers made can update in this frame.
    runStarts();
    dispatchPointer();
    runStarts();
    // Updates: the components live at the start of the frame; hidden ones cost nothing.
    std::vector<Ref<Component>> live;
    // References are kept instead of pointers because an update may destroy or hide a component
    // whose turn is still to come.
    live.reserve(live_.size());
    for (std::uint32_t index : live_) {
        Component* c = components_[index].component.get();
        if (c && c->started_) live.push_back(c->self<Component>());
    }
    for (Ref<Component> r : live)
        if (Component* c = get(r); c && c->live_) c->onUpdate();
    runPhysics();
    runScheduled();
    for (auto& hook : frameHooks_)
        hook();
    applyQueued();
}

void World::applyQueued() {
    // Destroying can queue further objects, so the loop runs until a round adds none.
    while (!destroyQueue_.empty()) {
        std::vector<ObjectRef> queue;
        queue.swap(destroyQueue_);
        for (ObjectRef r : queue)
            destroyNow(r);
    }
    if (scenePending_) {
        // Reset before loading, so a scene requested during the load stays pending for the next
        // applyQueued. The name is copied because such a request overwrites pendingScene_.
        scenePending_ = false;
        const std::string name = pendingScene_;
        const std::string error = loadScene(name);
        if (!error.empty()) logLine("scene", error);
    }
}

// Of several requests made before applyQueued runs, the last one wins.
void World::requestScene(std::string name) {
    pendingScene_ = std::move(name);
    scenePending_ = true;
}

void World::clear() {
    // Works on a copy, since destroying changes roots_. Whole trees are switched off first, while
    // the other roots still exist, and destroyed afterwards.
    const std::vector<ObjectRef> roots = roots_;
    for (ObjectRef r : roots) {
        if (Object* o = get(r); o && o->activeInHierarchy_) setActive(r, false);
    }
    clearing_ = true;
    for (ObjectRef r : roots)
        destroyNow(r);
    clearing_ = false;
    // Whatever a handler made while the world went stays listed.
    for (auto& [type, list] : byType_)
        std::erase_if(list, [&, t = type](std::uint32_t i) {
            // An index is stale when its slot is empty or now holds a component of another type.
            const Component* c = components_[i].component.get();
            return !c || c->type_ != t;
        });
    std::erase_if(roots_, [&](ObjectRef r) { return !get(r); });
    for (const ObjectSlot& slot : objects_)
        if (Object* o = slot.object.get())
            std::erase_if(o->children_, [&](ObjectRef r) { return !get(r); });
    destroyQueue_.clear();
    startQueue_.clear();
    scheduled_.clear();
    // Keeps a later hold or release from reaching for an object of the old scene.
    pressedObject_ = {};
}

std::string World::loadScene(const std::string& name) {
    if (!sceneSource_) return "no scene source to load \"" + name + "\" from";
    clear();
    // The old world is already gone here: if the source fails, the scene name stays as it was and
    // nothing is woken.
    std::string error = sceneSource_(*this, name);
    if (!error.empty()) return error;
    wakeScene(name);
    return "";
}

void World::wakeScene(std::string name) {
    sceneName_ = std::move(name);
    awakeAll();
}

void World::awakeAll() {
    // Two passes: onCreate runs across the collected objects before the first of them is
    // activated. Objects made meanwhile are not in this list.
    std::vector<ObjectRef> active;
    collectActive(active);
    for (ObjectRef r : active)
        if (Object* o = get(r))
            for (Component* c : std::vector<Component*>(o->components_))
                if (!c->created_ && o->activeInHierarchy_) {
                    c->created_ = true;
                    c->onCreate();
                }
    for (ObjectRef r : active)
        if (Object* o = get(r); o && o->activeInHierarchy_) activateComponents(*o);
}

void World::collectActive(std::vector<ObjectRef>& out) const {
    // Walks depth first with parents before children. Pushing in reverse keeps sibling order:
    // roots A and B, with A holding A1 and A2, come out as A, A1, A2, B. An inactive object hides
    // its whole subtree.
    std::vector<ObjectRef> stack(roots_.rbegin(), roots_.rend());
    while (!stack.empty()) {
        const ObjectRef r = stack.back();
        stack.pop_back();
        const Object* o = get(r);
        if (!o || !o->activeInHierarchy_) continue;
        out.push_back(r);
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it)
            stack.push_back(*it);
    }
}

} // namespace dressup
