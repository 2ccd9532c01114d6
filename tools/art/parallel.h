#pragma once
// Running independent jobs on every core.
//
// parallelFor calls `job(i)` once for every i in [0, count), on up to
// `threads` worker threads (0 means one per core), and returns when all are
// done. Jobs must not share mutable state except through their own locks.
#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace dressup::art {

inline void parallelFor(int count, unsigned threads, const std::function<void(int)>& job) {
    if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
    threads = std::min<unsigned>(threads, static_cast<unsigned>(std::max(count, 1)));
    std::atomic<int> next{0};
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            for (int i = next++; i < count; i = next++)
                job(i);
        });
    for (auto& t : pool)
        t.join();
}

} // namespace dressup::art
