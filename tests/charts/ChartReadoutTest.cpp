/*
 * Checks the arithmetic behind the day charts without a scene: axis ticks, the choice of a point
 * under a finger, the goal line with the added-up steps, and the readout texts. Positions are
 * normalised, with x from 0 to 1 across the chart and y from 0 to 1 up it. A readout is given its
 * points first, a position then selects one of them, and the cursor is drawn from that selection.
 * Expected texts are built with the current display format, so they do not fix one language's
 * number style.
 */
#include "charts/ChartReadout.h"
#include "charts/GraphGeometry.h"
#include "charts/ValueAxis.h"
#include "platform/display/DisplayFormat.h"
#include "ui/localization/StringTable.h"

#include <gtest/gtest.h>

#include <vector>

using namespace nv;
using namespace nv::GraphGeometry;

namespace {

const DateTime DAY(2024, 5, 10);

DateTime At(int h, int m) { return DAY.AddMinutes(h * 60 + m); }

// In these cases the step is the finest round one that keeps to the limit. Up to 4941 with at most
// 3 ticks, steps of 1000 would give five, so 2000 is used; up to 1.18 with 5 ticks, 0.2 would give
// six, so 0.25 is used.
TEST(ValueAxisTest, TicksWithinARangeAreRoundAndAtMostTheAskedNumber)
{
    const struct {
        float low, high;
        int maxTicks;
        std::vector<float> ticks;
    } cases[] = {
        { 0, 222.2f, 5, { 0, 50, 100, 150, 200 } },       // the heart-rate chart's fixed scale
        { 0, 4941, 5, { 0, 1000, 2000, 3000, 4000 } },    // a step chart's top edge
        { 0, 4941, 3, { 0, 2000, 4000 } },
        { 0, 1.18f, 5, { 0, 0.25f, 0.5f, 0.75f, 1 } },   // kilometres
        { 0, 1, 2, { 0, 1 } },
        { 12, 38, 4, { 20, 30 } },                        // not from 0: the first multiple inside
        { 0, 0, 5, {} },                                  // an empty range
        { 5, 1, 5, {} },                                  // a reversed one
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.low << "-" << c.high);
        const std::vector<float> ticks = ValueAxis::TicksWithin(c.low, c.high, c.maxTicks);
        // A differing size must stop the test here, because the loop indexes both lists with the
        // same i.
        ASSERT_EQ(ticks.size(), c.ticks.size());
        for (std::size_t i = 0; i < ticks.size(); ++i)
            EXPECT_NEAR(ticks[i], c.ticks[i], 1e-4f) << i;
    }
}

TEST(ChartReadoutTest, PicksTheNearestPointAlongXOrTheStretchUnderIt)
{
    ChartReadout r;
    r.SetPoints({ { 0.1f, 0.5f, "a" }, { 0.3f, 0.2f, "b" }, { 0.9f, 0.7f, "c" } });
    // The border between two points is halfway: 0.2 still goes to the point at 0.1, and 0.6
    // separates 0.3 from 0.9. An x outside 0 to 1 picks nothing, however near the first or last
    // point is.
    const struct {
        float x;
        std::optional<std::size_t> index;
    } cases[] = { { 0.0f, 0 }, { 0.19f, 0 }, { 0.2f, 0 }, { 0.21f, 1 }, { 0.59f, 1 }, { 0.61f, 2 }, { 1.0f, 2 },
        { -0.01f, std::nullopt }, { 1.01f, std::nullopt } };
    for (const auto& c : cases)
        EXPECT_EQ(r.PointAt(c.x), c.index) << c.x;
    // The nearest points are 0.3 away on either side, more than the 0.1 passed.
    EXPECT_EQ(r.PointAt(0.6f, 0.1f), std::nullopt) << "farther than the gap allowed";

    // A share of a bar is picked anywhere within it, even nearer another share's centre.
    r.SetPoints({ { 0.4f, 0.5f, "wide", 0.4f }, { 0.9f, 0.5f, "narrow", 0.1f } });
    // The wide share covers 0.4 - 0.4 to 0.4 + 0.4. At 0.75 its centre is 0.35 away and the narrow
    // one's only 0.15, yet the wide share is picked.
    EXPECT_EQ(r.PointAt(0.75f), 0u);
    EXPECT_EQ(r.PointAt(0.81f), 1u);
    EXPECT_EQ(ChartReadout {}.PointAt(0.5f), std::nullopt);
}

TEST(ChartReadoutTest, ATapChoosesAndASecondTapOnTheSamePointClearsAndNewPointsClearToo)
{
    ChartReadout r;
    r.SetPoints({ { 0.25f, 0.5f, "left" }, { 0.75f, 0.8f, "right" } });
    const Vector2 size { 400, 200 };
    EXPECT_TRUE(r.Toggle({ -100, 0 }, size)); // local x -100 of 400: normalised 0.25
    ASSERT_NE(r.Current(), nullptr);
    EXPECT_EQ(r.Current()->text, "left");
    EXPECT_TRUE(r.Toggle({ 100, 30 }, size));
    EXPECT_EQ(r.Current()->text, "right");
    // An x of 110 in 400 is normalised 0.775, still nearest to the point at 0.75, so this counts
    // as a second tap on it. Toggle returns true when it clears, too.
    EXPECT_TRUE(r.Toggle({ 110, -50 }, size));
    EXPECT_EQ(r.Current(), nullptr);
    EXPECT_FALSE(r.SelectAt({ 0, 0 }, { 0, 0 })) << "a chart without size picks nothing";

    r.SelectAt({ 100, 0 }, size);
    CustomMeshBuffer lines, marks;
    r.AddCursor(lines, &marks, Color::Black());
    ASSERT_EQ(lines.LineList().size(), 1u);
    EXPECT_EQ(lines.LineList()[0].mST, (Vector2 { 0.75f, 0 }));
    EXPECT_EQ(lines.LineList()[0].mED, (Vector2 { 0.75f, 1 }));
    ASSERT_EQ(marks.QuadList().size(), 1u);
    EXPECT_EQ(marks.QuadList()[0].mCenter, (Vector2 { 0.75f, 0.8f }));

    r.SetPoints({ { 0.5f, 0.5f, "new" } });
    EXPECT_EQ(r.Selected(), std::nullopt);
}

// Both lines share one scale, whose top is the larger of the goal and the day's total and is drawn
// at 0.85. With 10000 steps and a goal of 20000 the line ends at 0.85 * 10000 / 20000 = 0.425;
// with a goal of 5000 it ends at 0.85 and the goal line drops to 0.425.
TEST(StepGoalTest, TheAddedUpStepsMeetTheGoalLineWhenTheGoalIsReached)
{
    const std::vector<ChartInput::SportSlot> day = { { At(8, 0), 3000, 0, 0 }, { At(12, 30), 5000, 0, 0 },
        { At(18, 0), 2000, 0, 0 } };
    const struct {
        int goal;
        std::optional<float> goalY;
        float endY; // the line's height at 24:00
    } cases[] = {
        { 20000, 0.85f, 0.85f * 10000 / 20000 }, // short of the goal: the goal is the scale's top
        { 10000, 0.85f, 0.85f },                 // reached exactly at the end
        { 5000, 0.85f * 5000 / 10000, 0.85f },   // passed: the total is the top
        { 0, std::nullopt, 0.85f },              // no goal: only the line
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.goal);
        const StepGoalLines lines = StepGoal(day, c.goal);
        // The 48 half hours give 49 points, because the line starts with a zero at midnight.
        ASSERT_EQ(lines.total.size(), 49u);
        EXPECT_EQ(lines.total.front(), (Vector2 { 0, 0 }));
        EXPECT_NEAR(lines.total.back().x, 1.0f, 1e-6f);
        EXPECT_NEAR(lines.total.back().y, c.endY, 1e-5f);
        // The 08:00 half hour's steps count from its end, 08:30 (point 17).
        EXPECT_FLOAT_EQ(lines.total[16].y, 0);
        EXPECT_GT(lines.total[17].y, 0);
        ASSERT_EQ(lines.goalY.has_value(), c.goalY.has_value());
        if (c.goalY) {
            EXPECT_NEAR(*lines.goalY, *c.goalY, 1e-5f);
        }
    }
    EXPECT_TRUE(StepGoal({}, 0).total.empty()) << "nothing to scale";

    CustomMeshBuffer bar;
    const StepGoalLines lines = StepGoal(day, 20000);
    AddStepGoal(bar, lines, 1, 280, Color::Black(), Color::White());
    // A dash is known by both ends lying exactly at goalY; the step line stays below it, ending at
    // 0.425 against 0.85. A dash and its gap take 28 units, so 280 units hold ten.
    std::size_t dashes = 0;
    for (const auto& l : bar.LineList())
        dashes += l.mST.y == *lines.goalY && l.mED.y == *lines.goalY;
    EXPECT_EQ(dashes, 10u) << "dashes of 18 with gaps of 10 over 280 units";
    EXPECT_EQ(bar.LineList().size(), dashes + 48);
    // Beginning an update empties the buffer, otherwise the second drawing would add to the first.
    // At half growth 24 of the 48 segments are drawn, while the dashes stay complete.
    bar.BeginBufferUpdate();
    AddStepGoal(bar, lines, 0.5f, 280, Color::Black(), Color::White());
    EXPECT_EQ(bar.LineList().size(), dashes + 24) << "the line grows with the chart";
}

TEST(ChartReadoutsTest, EachDayChartReadsTheValueAndTimeOfWhatItDraws)
{
    // The table is shared state, so the test resets it at its end. Bare placeholders make the
    // running total appear as the number alone.
    StringTable::SetRows(std::make_shared<std::vector<loc_string>>(std::vector<loc_string> {
        { "chart_total_so_far", { "{0}", "{0}", "{0}", "{0}", "{0}", "{0}", "{0}", "{0}", "{0}", "{0}", "{0}", "{0}", "{0}", "{0}" } } }));
    const DisplayFormat& f = DisplayFormat::Current();
    const auto sport = SportReadout(std::vector<ChartInput::SportSlot> { { At(9, 0), 500, 0.4f, 20 }, { At(9, 30), 1000, 0.8f, 40 } },
        SPORT_VALUE::STEP);
    ASSERT_EQ(sport.size(), 2u);
    EXPECT_FLOAT_EQ(sport[1].x, TimeAxisX(At(9, 30)));
    // The largest slot reaches 0.85 and the other is in proportion: 500 of 1000 gives 0.425.
    EXPECT_FLOAT_EQ(sport[1].y, 0.85f);
    EXPECT_FLOAT_EQ(sport[0].y, 0.85f / 2);
    EXPECT_NE(sport[1].text.find(f.TimeRange(At(9, 30), At(10, 0))), std::string::npos) << sport[1].text;
    EXPECT_NE(sport[1].text.find(f.Integer(1000)), std::string::npos);
    EXPECT_NE(sport[1].text.find(f.Integer(1500)), std::string::npos) << "the day's total so far: " << sport[1].text;
    const auto distance = SportReadout(std::vector<ChartInput::SportSlot> { { At(9, 0), 500, 0.4f, 20 } }, SPORT_VALUE::DISTANCE);
    EXPECT_NE(distance[0].text.find(f.Kilometres(0.4, 2)), std::string::npos);

    const auto rate = RateReadout(std::vector<ChartInput::RateSlot> { { At(1, 0), 0, 0 }, { At(2, 0), 100, 1 } });
    ASSERT_EQ(rate.size(), 1u) << "a half hour without a reading has nothing to read";
    EXPECT_FLOAT_EQ(rate[0].y, 0.45f);
    EXPECT_NE(rate[0].text.find(f.BeatsPerMinute(100)), std::string::npos);

    const ValueAxis axis { 30, 230, 4 };
    const auto bp = BpReadout(std::vector<ChartInput::BpSlot> { { At(9, 0), 130, 80 } }, axis);
    ASSERT_EQ(bp.size(), 1u);
    // The upper value sets the height: (130 - 30) / (230 - 30) = 0.5.
    EXPECT_FLOAT_EQ(bp[0].y, 0.5f);
    EXPECT_NE(bp[0].text.find(f.BloodPressure(130, 80)), std::string::npos);
    EXPECT_NE(bp[0].text.find(f.Time(At(9, 0))), std::string::npos);

    // The share bar: one point per class with half hours, spanning its share.
    const auto shares = RateSportReadout({ 12, 0, 36, 0, 0 });
    // Here 12 of 48 half hours fill 0 to 0.25 and 36 fill 0.25 to 1, which gives the centres 0.125
    // and 0.625. Classes without half hours are skipped, so index 1 is the third class.
    ASSERT_EQ(shares.size(), 2u);
    EXPECT_FLOAT_EQ(shares[0].x, 0.125f);
    EXPECT_FLOAT_EQ(shares[0].halfWidth, 0.125f);
    EXPECT_FLOAT_EQ(shares[1].x, 0.625f);
    EXPECT_NE(shares[1].text.find(f.Duration(36 * 30)), std::string::npos);
    EXPECT_TRUE(RateSportReadout({}).empty());
    StringTable::Reset();
}

} // namespace
