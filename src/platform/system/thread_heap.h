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
// - The pages of that room are still faulted in one by one as they are first
//   written, 2–3 µs each on a virtual machine. Another thread, idle meanwhile,
//   may fault them in ahead (populateHeap): it changes nothing they hold, so
//   it may run while the heap's own thread allocates there.
#include <cstddef>

namespace dressup {

constexpr std::size_t kOwnMappingBytes = 256 << 10;

// The room a heap grew by.
struct HeapRoom {
    char* begin = nullptr;
    std::size_t bytes = 0;
};

// Grows the calling thread's heap by about bytes, then frees what it took.
HeapRoom growThreadHeap(std::size_t bytes);

// Faults in the pages of room, on any thread. Where the system cannot, the
// pages are faulted in as they are first written, as without it.
void populateHeap(const HeapRoom& room);

} // namespace dressup
