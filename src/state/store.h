#pragma once
// The find-or-create accessor that every store of saved state shares.
//
// Rules:
// - A store is a component that keeps no values: each property reads or writes
//   the preference store at once, under a key named after the property, and a
//   default is applied on reading only, never written.
// - Instance() gives the cached component while its object exists and is
//   active; otherwise the first component of the type on an active object of the
//   current world; otherwise a new object named after the class, carrying a new
//   component. It is never absent.
// - When a scene ends its stores end with it; the next Instance() finds or makes
//   another, which sees the same stored values.
// - These accessors are the only code that reaches World::current(). Without a
//   current world a store still answers, from a memory store, with a log line.
#include <string>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/world.h"
#include "platform/store/preference_store.h"

namespace dressup {

// The preference store a store component reads: its world's, or the fallback of
// a store that lives in no world.
PreferenceStore& storePrefs(const Component& store);
// The store handed out when no world is current.
void logDetachedStore(std::string_view storeName);

template <class T> class Store : public Component {
  public:
    static T& Instance();

  protected:
    PreferenceStore& prefs() const { return storePrefs(*this); }

  private:
    static inline Ref<T> instance;
    static inline World* instanceWorld = nullptr;
};

template <class T> T& Store<T>::Instance() {
    World* w = World::current();
    if (!w) {
        static T detached;
        logDetachedStore(T::kObjectName);
        return detached;
    }
    // The cached store must also sit on an active object: a world made where a
    // destroyed one lived may hold another component under the same handle.
    if (instanceWorld == w) {
        T* cached = w->get(instance);
        if (cached && cached->object().activeInHierarchy()) return *cached;
    }
    T* found = w->findComponent<T>();
    if (!found) found = &w->addComponent<T>(w->createObject(std::string(T::kObjectName)));
    instance = found->template self<T>();
    instanceWorld = w;
    return *found;
}

} // namespace dressup
