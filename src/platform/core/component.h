#pragma once
// Components: the behaviour attached to scene objects.
//
// Rules:
// - The world creates, enables, starts, updates, disables and destroys
//   components; game code never calls the lifecycle handlers itself.
// - Lifecycle: onCreate (once, the first time the object is active in the
//   hierarchy), onEnable (each time it becomes active and enabled), onStart
//   (once, before its first onUpdate), onUpdate (each frame), onDisable,
//   onDestroy. The order among components is the engine's; nothing may rely on
//   it.
// - Pointer handlers run for the object whose collider the press began on; they
//   return whether they handled the event (a press goes top-down until one does).
// - Contact handlers receive the tag of the other collider's object.
// - A component reaches other objects only through handles resolved by its world.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <typeindex>

#include "platform/core/handle.h"

namespace dressup {

class World;
class Object;

class Component {
  public:
    virtual ~Component() = default;
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    World& world() const { return *world_; }
    ObjectRef objectRef() const { return object_; }
    Object& object() const;
    template <class T> Ref<T> self() const { return Ref<T>{index_, generation_}; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Enabled and on an object active in the hierarchy.
    bool isActiveAndEnabled() const;

    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onStart() {}
    virtual void onUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

    // A button whose click will call `operation` of this component was pressed:
    // a chance to get ready (decode a picture) before the click arrives.
    virtual void onPressPreview(std::string_view /*operation*/, std::int32_t /*arg*/) {}

    virtual bool onPointerDown() { return false; }
    virtual void onPointerHeld() {}
    virtual void onPointerUp() {}

    virtual void onContactBegin(const std::string& /*otherTag*/) {}
    virtual void onContactStay(const std::string& /*otherTag*/) {}
    virtual void onContactEnd(const std::string& /*otherTag*/) {}

  private:
    friend class World;
    World* world_ = nullptr;
    ObjectRef object_;
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
    std::type_index type_ = typeid(void);
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool live_ = false; // onEnable has run without a matching onDisable
    std::size_t livePosition_ = 0;
};

} // namespace dressup
