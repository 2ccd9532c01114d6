#pragma once
// How the game's threads get their memory from glibc's allocator.
//
// Rules:
// - An allocation of kOwnMappingBytes or more is a mapping of its own, given
//   back to the system when it is freed (main sets this): decoded pictures
//   come and go on several threads and leave no holes in the heaps.
// - Every thread but the main one allocates from a heap of its own, which
//   glibc grows by the page as allocations reach its end, each step a system
//   call. A thread about to make thousands of small allocations (the scene's
//   objects and components) grows its heap first, in a few large steps; the
//   room stays reserved when it is freed, so those allocations find it.
#include <cstddef>

namespace dressup {

constexpr std::size_t kOwnMappingBytes = 256 << 10;

// Grows the calling thread's heap by about bytes, then frees what it took.
void growThreadHeap(std::size_t bytes);

} // namespace dressup
