#pragma once
// Private to the engine: the contact pairs remembered between physics steps.
#include <compare>
#include <cstdint>
#include <map>
#include <unordered_map>

#include "platform/core/world.h"

namespace dressup {

struct ColliderKey {
    std::uint32_t index, generation, epoch;
    auto operator<=>(const ColliderKey&) const = default;
};

struct World::PhysicsState {
    double accumulator = 0;
    std::map<std::pair<ColliderKey, ColliderKey>, bool> contacts;
    std::unordered_map<std::uint64_t, std::uint32_t> epochs; // per collider slot
};

} // namespace dressup
