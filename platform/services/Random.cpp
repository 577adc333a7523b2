/*
 * Produces repeatable pseudo-random numbers from four words of state. Next() is the one source:
 * both Range() forms and Value() draw from it, so each call moves the sequence on for later
 * callers. The static functions share a single generator, which Seed() replaces whole.
 */
#include "platform/services/Random.h"

#include <random>

namespace nv {
namespace {

uint64_t SplitMix(uint64_t& x)
{
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

} // namespace

RandomGenerator::RandomGenerator(uint64_t seed)
{
    // SplitMix advances seed by reference, so the four words come from different steps and cannot
    // all be zero, a state the generator would never leave.
    for (uint64_t& s : mState)
        s = SplitMix(seed);
}

uint64_t RandomGenerator::Next()
{
    const uint64_t result = Rotl(mState[1] * 5, 7) * 9;
    const uint64_t t = mState[1] << 17;
    mState[2] ^= mState[0];
    mState[3] ^= mState[1];
    mState[1] ^= mState[2];
    mState[0] ^= mState[3];
    mState[2] ^= t;
    mState[3] = Rotl(mState[3], 45);
    return result;
}

int RandomGenerator::Range(int minInclusive, int maxExclusive)
{
    if (maxExclusive <= minInclusive)
        return minInclusive;
    // Widened first, because INT_MAX - INT_MIN overflows an int.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Rejection keeps every value equally likely.
    const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    // For a span of 10 the limit ends in 610, a multiple of ten; the six draws from there up are
    // repeated.
    uint64_t x = Next();
    while (x >= limit)
        x = Next();
    return static_cast<int>(minInclusive + static_cast<int64_t>(x % span));
}

// The top 24 bits over 2^24 - 1, so the largest draw gives exactly 1.
float RandomGenerator::Value() { return static_cast<float>(static_cast<double>(Next() >> 40) / static_cast<double>((1ull << 24) - 1)); }

float RandomGenerator::Range(float minInclusive, float maxInclusive)
{
    return minInclusive + (maxInclusive - minInclusive) * Value();
}

RandomGenerator& Random::Generator()
{
    static RandomGenerator generator { std::random_device {}() ^ (static_cast<uint64_t>(std::random_device {}()) << 32) };
    return generator;
}

void Random::Seed(uint64_t seed) { Generator() = RandomGenerator(seed); }
int Random::Range(int minInclusive, int maxExclusive) { return Generator().Range(minInclusive, maxExclusive); }
float Random::Range(float minInclusive, float maxInclusive) { return Generator().Range(minInclusive, maxInclusive); }
float Random::Value() { return Generator().Value(); }

} // namespace nv
