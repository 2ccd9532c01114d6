#pragma once
// Handles to scene objects and components.
//
// A handle is an index into the world's slots plus the generation the slot had
// when the handle was made. Destroying an object bumps its slot's generation, so
// every handle to it compares as absent from then on: there are no dangling
// pointers to scene objects. Generation 0 is the empty handle.
#include <compare>
#include <cstdint>

namespace dressup {

struct ObjectRef {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    bool empty() const { return generation == 0; }
    friend bool operator==(const ObjectRef&, const ObjectRef&) = default;
};

class Component;

// A typed handle to a component; T is checked when the handle is resolved.
template <class T> struct Ref {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    bool empty() const { return generation == 0; }
    friend bool operator==(const Ref&, const Ref&) = default;
    template <class U> Ref<U> as() const { return Ref<U>{index, generation}; }
};

} // namespace dressup
