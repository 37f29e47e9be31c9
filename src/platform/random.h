// The game's one random source: PCG32, so that a seed (--seed) gives the same run on every
// platform and standard library.
#pragma once

#include <cstdint>

namespace engine {

class Random {
public:
    explicit Random(uint64_t seed = 0x5EED) { Seed(seed); }
    void Seed(uint64_t seed);
    uint32_t NextU32();
    // A whole number in [min, maxExclusive), each with equal chance; min when the range is empty.
    int Range(int min, int maxExclusive);
    // A float in [0, 1).
    float Value();
    // A float in [min, max].
    float Range(float min, float max) { return min + (max - min) * Value(); }

private:
    uint64_t state_ = 0;
    uint64_t inc_ = 0;
};

}  // namespace engine
