/*
 * Checks the counts and percentages that Stress::Stats works out from its shared list of points.
 * The first two tests build the list by hand, so only the arithmetic is at stake; the last one
 * sends beats through StressAnalyzer and takes the statistics from Stop.
 */
#include "stress/analysis/StressAnalyzer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace Quintrel::StressCheck;
using Level = Stress::StressLevel;

namespace {

// Sets nothing but the level of each point and the list of the statistics, because the counts and
// percentages depend on nothing else.
Stress::Stats StatsOf(const std::vector<Level>& levels)
{
    auto list = std::make_shared<Stress::StressList>();
    for (Level level : levels) {
        auto point = std::make_shared<Stress>();
        point->Level = level;
        list->push_back(point);
    }
    Stress::Stats stats;
    stats.Stresses = list;
    return stats;
}

} // namespace

TEST(StressStatsTest, CountsAndPercentagesPerLevel)
{
    struct Case {
        std::vector<Level> levels;
        int counts[4]; // Relax, Lo, Mid, Hi
        double percents[4];
    };
    const Level R = Level::Relax, L = Level::Lo, M = Level::Mid, H = Level::Hi;
    // The row of thirds can be compared exactly because 1 x 100 / 3 and 2 x 100 / 3 are the same
    // divisions as in the expected values; dividing first could change the last bit.
    const Case cases[] = {
        { { H, R, R, H, L, R, M, H, R, L }, { 4, 2, 1, 3 }, { 40, 20, 10, 30 } },
        { { M, M, M, M, M }, { 0, 0, 5, 0 }, { 0, 0, 100, 0 } },
        { { R, L, M, H }, { 1, 1, 1, 1 }, { 25, 25, 25, 25 } },
        { { R, L, L }, { 1, 2, 0, 0 }, { 100.0 / 3, 200.0 / 3, 0, 0 } },
        { { H }, { 0, 0, 0, 1 }, { 0, 0, 0, 100 } },
    };
    for (const Case& c : cases) {
        Stress::Stats stats = StatsOf(c.levels);
        SCOPED_TRACE(testing::Message() << c.levels.size() << " points");
        EXPECT_EQ(stats.Count(), static_cast<int>(c.levels.size()));
        EXPECT_EQ(stats.RelaxCount(), c.counts[0]);
        EXPECT_EQ(stats.LoCount(), c.counts[1]);
        EXPECT_EQ(stats.MidCount(), c.counts[2]);
        EXPECT_EQ(stats.HiCount(), c.counts[3]);
        // Plain count x 100 / Count, not rounded: 3 of 10 is exactly 30.
        EXPECT_EQ(stats.RelaxPercent(), c.percents[0]);
        EXPECT_EQ(stats.LoPercent(), c.percents[1]);
        EXPECT_EQ(stats.MidPercent(), c.percents[2]);
        EXPECT_EQ(stats.HiPercent(), c.percents[3]);
    }
}

TEST(StressStatsTest, EmptyListGivesNoCountsAndUndefinedShares)
{
    Stress::Stats stats = StatsOf({});
    EXPECT_EQ(stats.Count(), 0);
    EXPECT_EQ(stats.HiCount(), 0);
    // Zero points make the share 0.0 / 0, which is NaN and not 0, so a caller has to expect it.
    EXPECT_TRUE(std::isnan(stats.RelaxPercent()));
    EXPECT_TRUE(std::isnan(stats.HiPercent()));
}

TEST(StressStatsTest, SharesOfAMeasurementAddUpToHundred)
{
    StressAnalyzer analyzer(28, Gender::Male);
    analyzer.Start();
    // Resting rate 63: steady 60 is Relax, steady 72 Lo, 70/73 alternating Mid, steady 100 Hi.
    std::vector<double> bpms;
    for (int k = 0; k < 30; ++k)
        bpms.push_back(60);
    for (int k = 0; k < 30; ++k)
        bpms.push_back(72);
    // The variability decides here: 3 / 143 x 100 is about 2.1, which is Mid, while the mean of
    // 71.5 lies between 69.3 and 75.6 and would give Lo.
    for (int k = 0; k < 30; ++k)
        bpms.push_back(k % 2 ? 73 : 70);
    for (int k = 0; k < 30; ++k)
        bpms.push_back(100);
    for (std::size_t k = 0; k < bpms.size(); ++k)
        analyzer.Add(HR { std::chrono::local_days {} + std::chrono::milliseconds { 850 * k }, bpms[k] });
    auto stats = analyzer.Stop();
    ASSERT_TRUE(stats.has_value());
    // The first seven of the 120 beats only fill the window, which leaves 113 points.
    EXPECT_EQ(stats->Count(), 113);
    EXPECT_EQ(stats->RelaxCount() + stats->LoCount() + stats->MidCount() + stats->HiCount(), stats->Count());
    EXPECT_NEAR(stats->RelaxPercent() + stats->LoPercent() + stats->MidPercent() + stats->HiPercent(), 100.0, 1e-9);
    for (int count : { stats->RelaxCount(), stats->LoCount(), stats->MidCount(), stats->HiCount() })
        EXPECT_GT(count, 0);
}
