/*
 * Checks that seeded random numbers repeat and stay within their bounds, and that the application
 * settings for frame rate and status bar keep what they are given.
 */
#include "platform/services/AppServices.h"
#include "platform/services/Random.h"

#include <gtest/gtest.h>

#include <set>

namespace nv {
namespace {

TEST(RandomTest, SameSeedSameSequence)
{
    RandomGenerator a(42), b(42), c(43);
    // Single draws of different seeds may coincide; one difference in 100 is enough.
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const uint64_t x = a.Next();
        EXPECT_EQ(x, b.Next());
        differs = differs || x != c.Next();
    }
    EXPECT_TRUE(differs);

    Random::Seed(7);
    const int first = Random::Range(0, 1000000);
    Random::Seed(7);
    EXPECT_EQ(Random::Range(0, 1000000), first);
}

TEST(RandomTest, RangesStayInsideTheirBounds)
{
    RandomGenerator g(1);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        // Integer ranges leave out the upper bound, while float ranges may reach it.
        const int v = g.Range(-3, 4);
        ASSERT_GE(v, -3);
        ASSERT_LT(v, 4);
        seen.insert(v);
        const float f = g.Range(2.5f, 3.0f);
        ASSERT_GE(f, 2.5f);
        ASSERT_LE(f, 3.0f);
        const float u = g.Value();
        ASSERT_GE(u, 0.0f);
        ASSERT_LE(u, 1.0f);
    }
    // The values -3 to 3 make seven; 2000 draws make it practically certain that each turns up.
    EXPECT_EQ(seen.size(), 7u);
    EXPECT_EQ(g.Range(5, 5), 5);
    // An empty or reversed range gives the lower bound.
    EXPECT_EQ(g.Range(5, 2), 5);
    // The width of this range, 4294967295, does not fit a signed 32-bit integer.
    const int full = g.Range(INT32_MIN, INT32_MAX);
    EXPECT_LT(full, INT32_MAX);
}

TEST(AppServicesTest, FrameRateDefaultsToSixty)
{
    AppServices::SetTargetFrameRate(30);
    EXPECT_EQ(AppServices::TargetFrameRate(), 30);
    AppServices::SetTargetFrameRate(-1);
    EXPECT_EQ(AppServices::TargetFrameRate(), AppServices::DEFAULT_FRAME_RATE);
    AppServices::SetStatusBarVisible(false);
    EXPECT_FALSE(AppServices::IsStatusBarVisible());
    AppServices::SetStatusBarVisible(true);
}

} // namespace
} // namespace nv
