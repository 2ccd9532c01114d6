// Trigger contacts between box colliders, at a fixed step of game time.
//
// A pair that overlaps at a step and did not at the previous one begins; one
// that overlapped at both goes on; one that no longer overlaps ends. Disabling
// a collider forgets its pairs without ending them, so re-enabling it makes its
// current overlaps begin again at the next step.
#include <map>

#include "platform/core/components.h"
#include "platform/core/draw_order.h"
#include "platform/core/physics_state.h"
#include "platform/core/world.h"

namespace dressup {

namespace {
constexpr double kStep = 0.02;
constexpr int kMaxStepsPerFrame = 5;
} // namespace

class Physics {
  public:
    static void step(World& w);
};

namespace {
void tell(World& w, ObjectRef target, const std::string& tag, int kind) {
    Object* o = w.get(target);
    if (!o) return;
    for (Component* c : std::vector<Component*>(o->components())) {
        if (!w.get(target) || !c->isActiveAndEnabled()) continue;
        if (kind == 0)
            c->onContactBegin(tag);
        else if (kind == 1)
            c->onContactStay(tag);
        else
            c->onContactEnd(tag);
    }
}
} // namespace

void Physics::step(World& w) {
    auto& state = *w.physics_;
    struct Entry {
        ColliderKey key;
        ObjectRef object;
        WorldBox box;
    };
    std::vector<Entry> entries;
    std::vector<ObjectRef> active;
    w.collectActive(active);
    for (ObjectRef r : active) {
        const Object* o = w.get(r);
        if (o->ui) continue;
        for (Component* c : o->components()) {
            auto* col = dynamic_cast<BoxCollider*>(c);
            WorldBox box;
            if (!col || !col->isActiveAndEnabled() || !colliderBox(w, *col, box)) continue;
            const auto ref = col->self<BoxCollider>();
            const std::uint64_t slot = (std::uint64_t(ref.index) << 32) | ref.generation;
            entries.push_back({{ref.index, ref.generation, state.epochs[slot]}, r, box});
        }
    }
    std::map<std::pair<ColliderKey, ColliderKey>, bool> now;
    struct Event {
        ObjectRef a, b;
        int kind;
    };
    std::vector<Event> events;
    for (std::size_t i = 0; i < entries.size(); ++i)
        for (std::size_t j = i + 1; j < entries.size(); ++j) {
            if (entries[i].object == entries[j].object) continue;
            if (!entries[i].box.overlaps(entries[j].box)) continue;
            auto k = std::make_pair(entries[i].key, entries[j].key);
            if (k.second < k.first) std::swap(k.first, k.second);
            now[k] = true;
            events.push_back(
                {entries[i].object, entries[j].object, state.contacts.count(k) ? 1 : 0});
        }
    for (const auto& [k, unused] : state.contacts) {
        if (now.count(k)) continue;
        // Only pairs whose colliders are both still enabled end; the others were forgotten.
        auto* a = w.get(Ref<BoxCollider>{k.first.index, k.first.generation});
        auto* b = w.get(Ref<BoxCollider>{k.second.index, k.second.generation});
        if (!a || !b || !a->isActiveAndEnabled() || !b->isActiveAndEnabled()) continue;
        const auto epochOf = [&](const ColliderKey& c) {
            return state.epochs[(std::uint64_t(c.index) << 32) | c.generation];
        };
        if (epochOf(k.first) != k.first.epoch || epochOf(k.second) != k.second.epoch) continue;
        events.push_back({a->objectRef(), b->objectRef(), 2});
    }
    state.contacts = std::move(now);
    for (const Event& e : events) {
        const Object* a = w.get(e.a);
        const Object* b = w.get(e.b);
        if (!a || !b) continue;
        const std::string tagA = a->tag, tagB = b->tag;
        tell(w, e.a, tagB, e.kind);
        tell(w, e.b, tagA, e.kind);
    }
}

void World::runPhysics() {
    if (!physics_) physics_ = std::make_unique<PhysicsState>();
    physics_->accumulator += time_.gameDelta;
    int steps = 0;
    while (physics_->accumulator >= kStep && steps < kMaxStepsPerFrame) {
        physics_->accumulator -= kStep;
        ++steps;
        Physics::step(*this);
    }
    if (steps == kMaxStepsPerFrame) physics_->accumulator = 0;
}

void World::forgetContacts(const Component& collider) {
    if (!physics_) physics_ = std::make_unique<PhysicsState>();
    const auto ref = collider.self<Component>();
    ++physics_->epochs[(std::uint64_t(ref.index) << 32) | ref.generation];
}

} // namespace dressup
