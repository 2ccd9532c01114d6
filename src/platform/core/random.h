#pragma once
// The game's random numbers: one seedable generator (--seed), so that a run can
// be repeated exactly.
#include <cstdint>
#include <random>

namespace dressup {

class Random {
  public:
    explicit Random(std::uint64_t seed) : engine_(seed) {}
    // A whole number from lo to hi, both included; lo when hi < lo.
    int range(int lo, int hi) {
        if (hi <= lo) return lo;
        return std::uniform_int_distribution<int>(lo, hi)(engine_);
    }
    void reseed(std::uint64_t seed) { engine_.seed(seed); }

  private:
    std::mt19937_64 engine_;
};

} // namespace dressup
