/*
 * Checks the arithmetic behind the result screens: the score bar with its stored value and level,
 * box heights, the text of beat records, and the scaling of the heart-rate graph. The graph tests
 * follow the data's path: beats update a BpmRange one at a time, DisplayRange turns that into a
 * range fit for drawing, and HeartBeatGraphMetrics maps time and rate to plot coordinates. The
 * range carries over from beat to beat, so the order of the beats matters.
 */
#include "stress/screens/HeartBeatGraph.h"
#include "stress/screens/HeartBeatMeasurementCtrl.h"
#include "stress/screens/HeartDataWithTimeStamp.h"
#include "stress/screens/PieGraphController.h"
#include "stress/screens/StressBoxController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace nv {
namespace {

using Status = HeartDataWithTimeStamp::HeartStatus;
using Level = StressBoxController::StressLevel;

// The shares are percentages ordered Relax, Lo, Mid, Hi and weigh 0.25, 0.5, 0.75 and 1. For the
// first case that is 3.75 + 22.5 + 22.5 + 10 = 58.75, a bar of 0.5875.
TEST(PieScoreTest, SharesGiveTheStoredValueInTenths)
{
    struct Case {
        std::array<double, 4> shares;
        float bar;
        int stored;
    };
    const Case cases[] = {
        { { 15, 45, 30, 10 }, 0.5875f, 587 }, // not 588: the product stays below 587.5 in 32 bits
        { { 100, 0, 0, 0 }, 0.25f, 250 },
        { { 0, 0, 0, 100 }, 1.0f, 1000 },
        { { 0, 0, 100, 0 }, 0.75f, 750 },
    };
    for (const Case& c : cases) {
        const float bar = PieGraphController::BarLength(c.shares);
        EXPECT_FLOAT_EQ(bar, c.bar);
        EXPECT_EQ(PieGraphController::StressValue(bar), c.stored) << c.shares[0] << "/" << c.shares[1];
    }
}

// Level scores lie 0.25 apart, so the limits are the midpoints 0.375, 0.625 and 0.875, and a score
// on a midpoint takes the higher level. 0.5875 is nearer 0.5 than 0.75, hence Lo.
TEST(PieScoreTest, TheBarTakesTheColourOfTheLevelNearestItsScore)
{
    using L = PieGraphController::StressLevel;
    const struct {
        float bar;
        L level;
    } cases[] = {
        { 0.25f, L::Relax }, { 0.374f, L::Relax }, { 0.375f, L::Lo }, { 0.5875f, L::Lo }, { 0.625f, L::Mid },
        { 0.75f, L::Mid }, { 0.875f, L::Hi }, { 1.0f, L::Hi },
    };
    for (const auto& c : cases)
        EXPECT_EQ(PieGraphController::LevelOfScore(c.bar), c.level) << c.bar;
}

TEST(StressBoxHeightTest, LevelsAreQuartersOfThePlot)
{
    EXPECT_EQ(StressBoxController::StressHeight(Level::Relax), 25);
    EXPECT_EQ(StressBoxController::StressHeight(Level::Lo), 50);
    EXPECT_EQ(StressBoxController::StressHeight(Level::Mid), 75);
    EXPECT_EQ(StressBoxController::StressHeight(Level::Hi), 100);
    // A missing level still gets a height of 1, not 0.
    EXPECT_EQ(StressBoxController::StressHeight(Level::NotAvailable), 1);
}

TEST(HeartDataWithTimeStampTest, CsvLineHasTimeBpmAndStatusName)
{
    EXPECT_EQ(HeartDataWithTimeStamp(Status::STATE_HEART_NORMAL, 72, 0).ToCSV(), "0 ,72 ,STATE_HEART_NORMAL");
    EXPECT_EQ(HeartDataWithTimeStamp(Status::STATE_HEART_DETECT, 65, 1.5f).ToCSV(), "1.5 ,65 ,STATE_HEART_DETECT");
    // Times are cut to seven significant digits, with no trailing zeros. The space before each
    // comma is part of the format.
    EXPECT_EQ(HeartDataWithTimeStamp(Status::STATE_HEART_DETECT, 60, 12.3456789f).ToCSV(), "12.34568 ,60 ,STATE_HEART_DETECT");
}

TEST(HeartDataWithTimeStampTest, BeatFileEndsEachLineWithLineFeedCarriageReturn)
{
    const std::vector<HeartDataWithTimeStamp> beats { { Status::STATE_HEART_DETECT, 61, 0 }, { Status::STATE_HEART_DETECT, 62, 2 } };
    // One more line feed follows the last line's own ending, so the text closes with three control
    // characters.
    EXPECT_EQ(HeartBeatMeasurementCtrl::BeatFileText(beats), "0 ,61 ,STATE_HEART_DETECT\n\r2 ,62 ,STATE_HEART_DETECT\n\r\n");
}

std::vector<HeartDataWithTimeStamp> Beats(std::initializer_list<int> bpms)
{
    std::vector<HeartDataWithTimeStamp> beats;
    float t = 0;
    for (int bpm : bpms)
        beats.emplace_back(Status::STATE_HEART_DETECT, bpm, t += 1);
    return beats;
}

// The range after each beat of a run, starting from 50-70.
std::vector<BpmRange> RangesOf(std::initializer_list<int> bpms)
{
    std::vector<HeartDataWithTimeStamp> all = Beats(bpms);
    std::vector<HeartDataWithTimeStamp> sofar;
    std::vector<BpmRange> ranges;
    // One range lives through the whole run, since each update starts from the limits the last one
    // left.
    BpmRange range;
    for (const HeartDataWithTimeStamp& beat : all) {
        sofar.push_back(beat);
        range.Update(sofar);
        ranges.push_back(range);
    }
    return ranges;
}

TEST(BpmRangeTest, TopClimbsByTenAndTheBottomIsRefitted)
{
    // 72 lifts the top from 70 to 80 and the bottom to 70; 65 then pulls the bottom down to 60
    // while the top stays.
    EXPECT_EQ(RangesOf({ 72, 75, 65 }), (std::vector<BpmRange> { { 70, 80 }, { 70, 80 }, { 60, 80 } }));
    // A beat under the starting range brings the top down as well, from 70 to 50.
    EXPECT_EQ(RangesOf({ 48 }), (std::vector<BpmRange> { { 40, 50 } }));
    EXPECT_EQ(RangesOf({ 60, 61, 59 }), (std::vector<BpmRange> { { 50, 70 }, { 50, 70 }, { 50, 70 } }));
    // Well above the start the rule's range is upside down until the top has climbed.
    EXPECT_EQ(RangesOf({ 95, 96, 95 }), (std::vector<BpmRange> { { 90, 80 }, { 90, 90 }, { 90, 100 } }));
}

TEST(BpmRangeTest, AnEmptyOrInvertedRangeIsDrawnOverTheDataWithFiniteCoordinates)
{
    // One beat of 95 leaves the range at 90 to 80, and a second at 90 to 90, whose zero height
    // would otherwise end up as the divisor of the vertical step.
    for (std::initializer_list<int> run : { std::initializer_list<int> { 95 }, { 95, 96 }, { 150 }, { 150, 152, 151 } }) {
        const std::vector<HeartDataWithTimeStamp> beats = Beats(run);
        BpmRange range;
        std::vector<HeartDataWithTimeStamp> sofar;
        for (const HeartDataWithTimeStamp& beat : beats) {
            sofar.push_back(beat);
            range.Update(sofar);
            // The drawable range is a separate value; the next update goes on from the unaltered
            // one.
            const BpmRange shown = range.DisplayRange(sofar);
            ASSERT_LT(shown.min, shown.max);
            const HeartBeatGraphMetrics m = HeartBeatGraphMetrics::Compute(900, 500, 90, shown.min, shown.max);
            for (const HeartDataWithTimeStamp& b : sofar) {
                const Vector2 p = m.Position(b.time, b.data);
                ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
                // The plot is centred on zero, so its top edge is the negated graphY0. The 0.01
                // leaves room for float rounding.
                EXPECT_GE(p.y, m.graphY0 - 0.01f) << b.data << " below the plot";
                EXPECT_LE(p.y, -m.graphY0 + 0.01f) << b.data << " above the plot";
            }
        }
    }
    // A range the rule keeps is drawn as it is.
    EXPECT_EQ((BpmRange { 60, 80 }).DisplayRange(Beats({ 65, 75 })), (BpmRange { 60, 80 }));
}

TEST(HeartBeatGraphMetricsTest, MapsTheMeasurementOntoTheInnerPlot)
{
    // Margins of 100 and 50 on each side leave a plot of 1000 by 400. At 20 units per beat per
    // minute, a rate of 70 lands at -200 + 20 x 20 = 200, the top edge.
    const HeartBeatGraphMetrics m = HeartBeatGraphMetrics::Compute(1200, 500, 90, 50, 70);
    EXPECT_FLOAT_EQ(m.graphX0, 100 - 600);
    EXPECT_FLOAT_EQ(m.graphY0, 50 - 250);
    EXPECT_FLOAT_EQ(m.graphHorizontalStep, 1000.0f / 90);
    EXPECT_FLOAT_EQ(m.graphVerticalStep, 400.0f / 20);
    EXPECT_FLOAT_EQ(m.Position(0, 50).x, -500);
    EXPECT_FLOAT_EQ(m.Position(90, 70).x, 500);
    EXPECT_FLOAT_EQ(m.Position(90, 70).y, 200);
}

} // namespace
} // namespace nv
