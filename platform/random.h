// Random integers, for drawing exam papers.
#pragma once

#include <cstdint>

namespace platform {

class Random {
public:
    virtual ~Random() = default;

    // Restarts the sequence from `seed`: the same seed gives the same sequence.
    virtual void seed(std::uint32_t seed) = 0;

    // Restarts the sequence from the current time, so that each run differs.
    virtual void seedFromClock() = 0;

    // A uniformly drawn integer in [low, high], both ends included. When
    // low > high the two are swapped.
    virtual int between(int low, int high) = 0;
};

}  // namespace platform
