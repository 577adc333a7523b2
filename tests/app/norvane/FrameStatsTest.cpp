/*
 * Feeds frame times in milliseconds to FrameStats and checks the counts, quantiles and summary
 * line it derives from them. A quantile is the sample at the nearest rank, the fraction times the
 * count rounded up, so it is a time that was really added and not an interpolated one.
 */
#include "app/norvane/FrameStats.h"

#include <gtest/gtest.h>

namespace nv {
namespace {

TEST(FrameStatsTest, EmptyRunReportsZeros)
{
    FrameStats stats;
    EXPECT_EQ(stats.Summary(), "frame-stats: 0 frames, 0 over 16.7 ms, 0 over 8.3 ms, median 0.00 ms, p99 0.00 ms, max 0.00 ms; 0 drawn, p99 0.00 ms");
}

TEST(FrameStatsTest, CountsFramesOverBothBudgetsAndTakesNearestRanks)
{
    FrameStats stats;
    for (int i = 1; i <= 100; ++i)
        stats.Add(i * 0.1); // 0.1 .. 10.0 ms
    stats.Add(16.6);
    stats.Add(16.66); // just within 1000 / 60
    stats.Add(16.7);  // over
    stats.Add(40.0);
    EXPECT_EQ(stats.Count(), 104u);
    EXPECT_EQ(stats.CountOver(FrameStats::BUDGET_MS), 2u);
    // 8.4 .. 10.0 and the four long frames
    EXPECT_EQ(stats.CountOver(FrameStats::HALF_BUDGET_MS), 21u);
    // With 104 samples the median is rank 52, which is 5.2, and p99 is rank 103 (102.96 rounded
    // up), the 16.7 just below the maximum.
    EXPECT_DOUBLE_EQ(stats.Quantile(0.5), 5.2);
    EXPECT_DOUBLE_EQ(stats.Quantile(0.99), 16.7);
    EXPECT_DOUBLE_EQ(stats.Max(), 40.0);
    EXPECT_EQ(stats.Summary(),
        "frame-stats: 104 frames, 2 over 16.7 ms, 21 over 8.3 ms, median 5.20 ms, p99 16.70 ms, max 40.00 ms; 104 drawn, p99 16.70 ms");
}

// The frames that drew nothing count in the run, not in the drawn frames' quantile.
TEST(FrameStatsTest, DrawnFramesHaveTheirOwnQuantile)
{
    FrameStats stats;
    for (int i = 0; i < 990; ++i)
        stats.Add(0.01, false);
    for (int i = 1; i <= 10; ++i)
        stats.Add(i * 0.5); // 0.5 .. 5.0 ms
    EXPECT_EQ(stats.DrawnCount(), 10u);
    // Rank 990 of 1000 is the last undrawn frame; among the ten drawn ones, p99 is rank 10 and the
    // median rank 5.
    EXPECT_DOUBLE_EQ(stats.Quantile(0.99), 0.01);
    EXPECT_DOUBLE_EQ(stats.DrawnQuantile(0.99), 5.0);
    EXPECT_DOUBLE_EQ(stats.DrawnQuantile(0.5), 2.5);
    EXPECT_NE(stats.Summary().find("; 10 drawn, p99 5.00 ms"), std::string::npos) << stats.Summary();
}

TEST(FrameStatsTest, OneFrameIsItsOwnMedianAndMaximum)
{
    FrameStats stats;
    stats.Add(3.25);
    EXPECT_DOUBLE_EQ(stats.Quantile(0.5), 3.25);
    EXPECT_DOUBLE_EQ(stats.Quantile(0.99), 3.25);
    EXPECT_DOUBLE_EQ(stats.Max(), 3.25);
}

} // namespace
} // namespace nv
