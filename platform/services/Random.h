#pragma once

#include <cstdint>

namespace nv {

// A pseudo-random generator (xoshiro256**). Its numbers depend only on the seed, so a test that
// seeds it sees the same sequence on every machine.
class RandomGenerator {
public:
    explicit RandomGenerator(uint64_t seed);

    uint64_t Next();
    // An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    // A float in [minInclusive, maxInclusive].
    float Range(float minInclusive, float maxInclusive);
    // A float in [0, 1].
    float Value();

private:
    uint64_t mState[4];
};

// The application's generator, seeded from the operating system unless a test seeds it.
class Random {
public:
    static void Seed(uint64_t seed);
    static int Range(int minInclusive, int maxExclusive);
    static float Range(float minInclusive, float maxInclusive);
    static float Value();
    static RandomGenerator& Generator();
};

} // namespace nv
