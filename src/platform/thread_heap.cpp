#include "platform/thread_heap.h"

#include <cstdlib>
#include <vector>

namespace dressup {

void growThreadHeap(std::size_t bytes) {
    // Each step is one block, below the size that would be a mapping of its own.
    constexpr std::size_t kStep = kOwnMappingBytes - (16 << 10);
    std::vector<void*> blocks;
    blocks.reserve(bytes / kStep + 1);
    for (std::size_t grown = 0; grown < bytes; grown += kStep)
        blocks.push_back(std::malloc(kStep));
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it)
        std::free(*it);
}

} // namespace dressup
