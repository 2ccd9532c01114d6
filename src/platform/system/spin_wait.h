#pragma once
// Short waits between threads of the start.
//
// Rules:
// - A wait that should end within about a millisecond first checks without
//   sleeping, yielding the processor between checks: waking a sleeping thread
//   can take a third of a millisecond on a virtual machine, about as long as
//   such a wait lasts. Past the given time it falls back to sleeping.
#include <chrono>
#include <thread>

namespace dressup {

// Checks `done` until it holds or `most` has passed; returns whether it held.
template <class Done> bool spinFor(std::chrono::microseconds most, Done done) {
    const auto until = std::chrono::steady_clock::now() + most;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::yield();
    }
    return true;
}

} // namespace dressup
