#include "platform/system/thread_heap.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace dressup {

HeapRoom growThreadHeap(std::size_t bytes) {
    // Each step is one block, below the size that would be a mapping of its own.
    constexpr std::size_t kStep = kOwnMappingBytes - (16 << 10);
    std::vector<char*> blocks;
    blocks.reserve(bytes / kStep + 1);
    for (std::size_t grown = 0; grown < bytes; grown += kStep)
        if (void* block = std::malloc(kStep)) blocks.push_back(static_cast<char*>(block));
    HeapRoom room;
    if (!blocks.empty()) {
        const auto [low, high] = std::minmax_element(blocks.begin(), blocks.end());
        room = {*low, std::size_t(*high + kStep - *low)};
    }
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it)
        std::free(*it);
    return room;
}

void populateHeap(const HeapRoom& room) {
#ifdef MADV_POPULATE_WRITE
    if (!room.begin) return;
    const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const std::uintptr_t begin = std::uintptr_t(room.begin) & ~(page - 1);
    const std::uintptr_t end = std::uintptr_t(room.begin) + room.bytes;
    // A page the heap gave back since fails the call, which then does no more.
    madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#else
    (void)room;
#endif
}

} // namespace dressup
