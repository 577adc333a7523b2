#include "stress/analysis/BeatFigures.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Quintrel::StressCheck;

namespace {

// Worked by hand from the intervals 60000 / bpm:
//   60, 50, 75, 60 bpm -> 1000, 1200, 800, 1000 ms; mean 1000.
//   successive differences 200, -400, 200 -> squares 40000, 160000, 40000, mean 80000,
//   RMSSD = sqrt(80000) = 282.842712...; deviations 0, 200, -200, 0 -> 80000 / (4 - 1),
//   SDNN = sqrt(26666.67) = 163.299316...; mean HR 60000 / 1000 = 60.
struct FigureCase {
    const char* name;
    std::vector<double> bpm;
    int intervals;
    double rmssd, sdnn, meanHr;
};

const FigureCase CASES[] = {
    { "four beats", { 60, 50, 75, 60 }, 4, 282.842712474619, 163.299316185545, 60 },
    { "steady rate has no spread", { 60, 60, 60 }, 3, 0, 0, 60 },
    { "two beats", { 50, 75 }, 2, 400, 282.842712474619, 60 },
    // 80 bpm -> 750 ms, 40 -> 1500: differences 750, -750 -> RMSSD 750; mean 1000,
    // deviations -250, 500, -250 -> 375000 / 2 -> SDNN 433.012701...
    { "slow and fast", { 80, 40, 80 }, 3, 750, 433.012701892219, 60 },
    // Samples without a beat (0, negative) are no intervals and are left out.
    { "non-beats left out", { 60, 0, 50, -1, 75, 60 }, 4, 282.842712474619, 163.299316185545, 60 },
};

TEST(BeatFiguresTest, MatchTheHandWorkedTable)
{
    for (const FigureCase& c : CASES) {
        const auto f = BeatFigures::FromBpm(c.bpm);
        ASSERT_TRUE(f) << c.name;
        EXPECT_EQ(f->Intervals, c.intervals) << c.name;
        EXPECT_NEAR(f->RMSSD, c.rmssd, 1e-9) << c.name;
        EXPECT_NEAR(f->SDNN, c.sdnn, 1e-9) << c.name;
        EXPECT_NEAR(f->MeanHR, c.meanHr, 1e-9) << c.name;
    }
}

TEST(BeatFiguresTest, FewerThanTwoIntervalsGiveNoFigures)
{
    EXPECT_FALSE(BeatFigures::FromBpm({}));
    EXPECT_FALSE(BeatFigures::FromBpm(std::vector<double> { 72 }));
    EXPECT_FALSE(BeatFigures::FromBpm(std::vector<double> { 72, 0, 0 }));
}

} // namespace
