/*
 * Tests the weight graph in two layers: the geometry functions, called directly with mesh buffers,
 * and the WeightGraphDrawer, run in a scene and tapped through the input dispatcher. Readings
 * first give an axis; DrawWeightGraph then places them on it and returns one optional point per
 * reading, in the same order, which the hit test searches for the nearest dot. A point is empty
 * when its reading has no weight or is not yet reached by the growth. Positions count days back
 * from today, so the drawer tests pin the clock to NOW.
 */
#include "charts/UICustomRender.h"
#include "charts/WeightGraphDrawer.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/ui/InputDispatcher.h"
#include "engine/ui/Text.h"
#include "platform/Clock.h"
#include "platform/Format.h"
#include "platform/display/DisplayFormat.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace nv;
namespace G = nv::WeightGraphGeometry;

namespace {

constexpr float W = 480;
constexpr float H = 240;
constexpr Vector2 CENTRE_DRAW { 540, 960 };
// A time in the middle of the morning, so that counting calendar days and counting periods of 24
// hours give different results.
const DateTime NOW(2024, 5, 20, 9, 30, 0);

G::Record At(DateTime t, float weight)
{
    G::Record r;
    r.time = t;
    r.kg = weight;
    return r;
}

// Sits on the panel around the chart and counts the clicks arriving there, which shows that the
// chart does not keep a tap to itself.
struct ClickCatcher : ComponentT<ClickCatcher>, IPointerClickHandler {
    int clicks = 0;
    void OnPointerClick(PointerEvent&) override { ++clicks; }
};

TEST(WeightGraphGeometryTest, TheValueRangeFollowsTheReadingsAtLeastTenKilogramsWide)
{
    // The range has four equal steps, and the readings decide their size: 60 to 71 fits into four
    // steps of 5 from 55, while 48 to 112 needs steps of 20 from 40. The smallest window, 10 kg,
    // has steps of 2.5.
    const struct {
        std::vector<float> kg;
        float low, high;
    } cases[] = {
        { { 60, 62, 65, 71 }, 55, 75 },     // four weeks from 60 to 71 kg: 5 kg steps
        { { 65.3f }, 60, 70 },              // one reading: a 10 kg window around it
        { { 70, 70.4f }, 65, 75 },
        { { 64.9f, 65.1f }, 60, 70 },
        { { 48, 112 }, 40, 120 },           // a wide spread: 20 kg steps
        { { 3 }, 0, 10 },                   // never below 0
        { { 0, 66 }, 60, 70 },              // a reading without a weight is left out
        { {}, 0, 10 },                      // no readings
    };
    for (const auto& c : cases) {
        // All readings share one time, because the range depends on the weights alone.
        std::vector<G::Record> data;
        for (float kg : c.kg)
            data.push_back(At(NOW, kg));
        const ValueAxis axis = G::WeightAxis(data);
        SCOPED_TRACE(testing::PrintToString(c.kg));
        EXPECT_FLOAT_EQ(axis.low, c.low);
        EXPECT_FLOAT_EQ(axis.high, c.high);
        EXPECT_EQ(axis.steps, G::AXIS_STEPS);
        EXPECT_GE(axis.high - axis.low, G::MIN_WEIGHT_SPAN);
    }
    // In pounds the range is rounded in pounds.
    const ValueAxis lb = G::WeightAxis(std::vector<G::Record> { At(NOW, 60), At(NOW, 71) }, 2.20462262f);
    // The factor puts the axis itself into pounds: 60 and 71 kg are about 132.3 and 156.5 lb, and
    // both must lie within it.
    EXPECT_LE(lb.low, 60 * 2.20462262f);
    EXPECT_GE(lb.high, 71 * 2.20462262f);
    // The steps stay multiples of 5 in the displayed unit; converting a range rounded in kilograms
    // would give uneven labels.
    EXPECT_FLOAT_EQ(std::fmod(lb.Tick(1) - lb.Tick(0), 5.0f), 0.0f);
}

TEST(ValueAxisTest, RoundStepsHoldTheValues)
{
    // The range starts on a multiple of the step and must hold both values. 62 to 138 fits four
    // steps of 20 from 60. 118 to 121 is only 3 wide, so the least span of 40 applies, with steps
    // of 10 from 100.
    const struct {
        float min, max, minSpan;
        int steps;
        ValueAxis expected;
    } cases[] = {
        { 62, 138, 40, 4, { 60, 140, 4 } },   // blood pressure of a day
        { 118, 121, 40, 4, { 100, 140, 4 } }, // nearly one value
        { 0.2f, 0.9f, 1, 4, { 0, 1, 4 } },
        { 1234, 5678, 0, 5, { 1000, 6000, 5 } },
    };
    for (const auto& c : cases) {
        const ValueAxis axis = ValueAxis::Around(c.min, c.max, c.minSpan, c.steps);
        EXPECT_EQ(axis, c.expected) << c.min << "-" << c.max << ": " << axis.low << "-" << axis.high;
        EXPECT_FLOAT_EQ(axis.Normalised(axis.low), 0);
        EXPECT_FLOAT_EQ(axis.Normalised(axis.high), 1);
    }
}

TEST(WeightGraphGeometryTest, DaysPlaceDotsFromTodayOnTheRightAndKilogramsWithinTheRange)
{
    // 65 is the middle of this axis, so it lands halfway between the bottom margin and the top
    // rate.
    const ValueAxis axis { 55, 75, 4 };
    const float bottom = G::BOTTOM_MARGIN, top = G::GRAPH_MAX_RATE;
    const struct {
        DateTime time;
        float weight;
        // x falls by 1/28 a day from 1 at today. The second reading is 14 days and 3 hours old but
        // lands on exactly 0.5, since only the date counts; with the hours it would be about
        // 0.4955.
        Vector2 expected;
    } cases[] = {
        { NOW, 65, { 1.0f, (bottom + top) / 2 } },
        { NOW.AddDays(-14).AddHours(-3), 75, { 0.5f, top } },
        { NOW.AddDays(-30), 55, { 1 - 30.0f / 28, bottom } }, // left of the chart
        { NOW.AddDays(-2), 90, { 1 - 2.0f / 28, top } },      // beyond the range: at its edge
    };
    CustomMeshBuffer circle;
    std::vector<G::Record> data;
    for (const auto& c : cases)
        data.push_back(At(c.time, c.weight));
    // Without a bar buffer the lines are left out, and the points are still computed and returned.
    const auto points = G::DrawWeightGraph(nullptr, &circle, data, NOW, 1, H, axis);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        // A reading left of the chart keeps its point with a negative x; only the height is held
        // within the range.
        ASSERT_TRUE(points[i].has_value());
        EXPECT_NEAR(points[i]->mPoint.x, cases[i].expected.x, 1e-5);
        EXPECT_NEAR(points[i]->mPoint.y, cases[i].expected.y, 1e-5);
    }
    EXPECT_NEAR(points[2]->mPoint.x, -0.0714f, 1e-4);
    // Every reading of the four weeks lies inside the chart's height, apart from each other.
    const std::vector<G::Record> month { At(NOW, 60), At(NOW, 71) };
    const ValueAxis own = G::WeightAxis(month);
    // The range for these two is 55 to 75, so they lie 11/20 of the plotted height apart.
    EXPECT_GT(G::DaysAndWeightToGraphPosition(0, 71, own).y - G::DaysAndWeightToGraphPosition(0, 60, own).y, 0.4f)
        << "an 11 kg change fills half the height, not a flat line";
}

TEST(WeightGraphGeometryTest, AZeroWeightIsSkippedAndTheLineJoinsItsNeighbours)
{
    CustomMeshBuffer bar, circle;
    bar.SetPositionAndSize({ -W / 2, -H / 2 }, W, H);
    circle.SetPositionAndSize({ -W / 2, -H / 2 }, W, H);
    const std::vector<G::Record> data { At(NOW.AddDays(-3), 60), At(NOW.AddDays(-2), 0), At(NOW.AddDays(-1), 61),
        At(NOW, 62) };
    // The result has an entry for each record, also for the skipped one, so its indices match
    // those of the data.
    const auto points = G::DrawWeightGraph(&bar, &circle, data, NOW, 1, H, G::WeightAxis(data));
    EXPECT_FALSE(points[1].has_value());
    // Three drawn readings need two lines, and the first one runs from record 0 straight to record
    // 2.
    ASSERT_EQ(bar.LineList().size(), 2u);
    EXPECT_EQ(bar.LineList()[0].mST, points[0]->mPoint);
    EXPECT_EQ(bar.LineList()[0].mED, points[2]->mPoint);
    EXPECT_FLOAT_EQ(bar.LineList()[0].mWidth, 6);
    EXPECT_FLOAT_EQ(bar.LineList()[0].mColor.a, 128);
    // Three dots of 14 and the four axis dots of 10 under the chart.
    ASSERT_EQ(circle.QuadList().size(), 7u);
    EXPECT_EQ(circle.QuadList()[0].mSize, (Vector2 { 14, 14 }));
    // The axis dots follow the three data dots, so index 3 is the first of them.
    EXPECT_EQ(circle.QuadList()[3].mCenter, (Vector2 { 0.125f, -40 / H }));
    EXPECT_EQ(circle.QuadList()[3].mSize, (Vector2 { 10, 10 }));
    EXPECT_EQ(circle.QuadList()[0].mColor.r, 1);
    EXPECT_EQ(circle.QuadList()[0].mColor.g, 156);
    EXPECT_EQ(circle.QuadList()[0].mColor.b, 223);
    // Growing: half of the records from the oldest.
    const auto half = G::DrawWeightGraph(&bar, &circle, data, NOW, 0.5f, H, G::WeightAxis(data));
    EXPECT_TRUE(half[0].has_value());
    EXPECT_FALSE(half[2].has_value());
}

TEST(WeightGraphGeometryTest, NearestDotWithinTheHitLengthAndTheEarlierOnATie)
{
    // The empty entry in the middle is passed over but keeps its place, so the last dot is still
    // found as index 2.
    std::vector<std::optional<G::GraphPointData>> points {
        G::GraphPointData { { 0.4f, 0.5f }, At(NOW, 60) }, std::nullopt, G::GraphPointData { { 0.6f, 0.5f }, At(NOW, 61) } };
    EXPECT_EQ(G::GetNearestPointData(points, { 0.5f, 0.5f }), 0u) << "equal distances: the earlier";
    EXPECT_EQ(G::GetNearestPointData(points, { 0.58f, 0.52f }), 2u);
    // The reach lies between 0.24 and 0.3, measured in shares of the chart and not in screen
    // units.
    EXPECT_EQ(G::GetNearestPointData(points, { 0.4f, 0.8f }), std::nullopt) << "0.3 away";
    EXPECT_EQ(G::GetNearestPointData(points, { 0.4f, 0.74f }), 0u) << "0.24 away";
}

class WeightGraphDrawerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before the scene loads, so no component can see the system's time first.
        Clock::SetLocal(NOW);
        // Runs while the scene loads. The chart lies inside a larger panel, so a tap on it has a
        // parent handler to travel to.
        loop.Scenes().Register("Charts", [this](GameObject& root) {
            GameObject& panel = root.AddChild("Panel");
            panel.GetRectTransform().SetSizeDelta({ 1000, 1000 });
            catcher = &panel.AddComponent<ClickCatcher>();
            GameObject& chart = panel.AddChild("WeightGraphDrawer");
            chart.GetRectTransform().SetSizeDelta({ W, H });
            drawer = &chart.AddComponent<WeightGraphDrawer>();
            chart.AddChild("BarRender").AddComponent<UICustomRender>();
            chart.AddChild("CircleRender").AddComponent<UICustomRender>();
            chart.AddChild("DayText").AddComponent<Text>();
        });
        loop.Scenes().LoadSceneNow("Charts");
        // A first frame without any time passing.
        Frame(0);
    }
    // The clock is shared by the whole process; without this, later tests would keep running at
    // NOW.
    void TearDown() override { Clock::UseSystem(); }
    void Frame(float dt = 1.0f / 60)
    {
        input.Process(loop.Scenes());
        loop.Step(dt);
    }
    // Takes a place as a share of the chart with y upwards. (0.1, 0.9) becomes x = 540 - 192 = 348
    // and y = 960 - 96 = 864.
    void TapNormalised(Vector2 p)
    {
        // Drawing space is y down from the top-left.
        const Vector2 at { CENTRE_DRAW.x + (p.x - 0.5f) * W, CENTRE_DRAW.y - (p.y - 0.5f) * H };
        input.PointerDown(at);
        Frame();
        input.PointerUp(at);
        Frame();
    }

    FrameLoop loop;
    InputDispatcher input;
    WeightGraphDrawer* drawer = nullptr;
    ClickCatcher* catcher = nullptr;
};

TEST_F(WeightGraphDrawerTest, FiveDateLabelsAWeekApartHoweverOftenTheDataIsSet)
{
    // Setting the data four times would show labels piling up if each call made new ones.
    for (int i = 0; i < 4; ++i)
        drawer->Set4WeekWeight({ At(NOW, 60) });
    const auto& labels = drawer->GetDayTexts();
    ASSERT_EQ(labels.size(), 5u);
    // Three children come from the scene. DayText serves as the first date label, so only four
    // more are made, and then the three value labels.
    EXPECT_EQ(drawer->Owner().Children().size(), 3u + 4u + 3u) << "and the three value labels, made once";
    // From 28 days before NOW up to today, seven days apart.
    const char* texts[] = { "4/22", "4/29", "5/6", "5/13", "5/20" };
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(labels[i]->GetText(), texts[i]);
        // From the left edge to the right edge in quarters of the width: -240, -120, 0, 120 and
        // 240.
        EXPECT_FLOAT_EQ(labels[i]->GetRectTransform().LocalPosition().x, W * 0.25f * i - W * 0.5f);
        EXPECT_FLOAT_EQ(labels[i]->GetRectTransform().LocalPosition().y, -40 - H * 0.5f);
    }
    // The value labels at the bottom, middle and top of the range around 60 kg, rising.
    const auto& values = drawer->GetValueTexts();
    ASSERT_EQ(values.size(), 3u);
    // A single reading of 60 kg gets the smallest window, 55 to 65.
    const float kg[] = { 55, 60, 65 };
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(values[i]->GetText(), DisplayFormat::Current().Weight(kg[i], WeightUnit::KG, 0)) << i;
    EXPECT_LT(values[0]->GetRectTransform().LocalPosition().y, values[2]->GetRectTransform().LocalPosition().y);
    // The labels are read only after the data is set again, which applies the new unit.
    drawer->SetValueUnit(WeightUnit::LB);
    drawer->Set4WeekWeight({ At(NOW, 60) });
    // The middle of 110 to 150 lb is 130 lb, divided back because Weight takes kilograms.
    EXPECT_EQ(values[1]->GetText(), DisplayFormat::Current().Weight(130 / 2.20462262, WeightUnit::LB, 0))
        << "rounded in pounds: 132.3 lb in a 110-150 lb range";
}

TEST_F(WeightGraphDrawerTest, GrowsInHalfASecondAndATapSelectsTheNearestDotOnce)
{
    const std::vector<G::Record> data { At(NOW.AddDays(-14), 60), At(NOW, 75) };
    drawer->Set4WeekWeight(data);
    // New data starts the growth again from 0.
    EXPECT_EQ(drawer->GetAnimRate(), 0.0f);
    // 30 frames of 1/60 s make the half second; one more covers the rounding of the sum.
    for (int i = 0; i < 31; ++i)
        Frame();
    // The rate stops at exactly 1 although 31 frames are slightly more than the growth needs.
    EXPECT_EQ(drawer->GetAnimRate(), 1.0f);
    ASSERT_TRUE(drawer->GetGraphPointData()[0].has_value());
    ASSERT_TRUE(drawer->GetGraphPointData()[1].has_value());
    // Copies of the final positions, so the taps below aim at where the dots have come to rest.
    const Vector2 older = drawer->GetGraphPointData()[0]->mPoint, newer = drawer->GetGraphPointData()[1]->mPoint;

    TapNormalised(newer + Vector2 { -0.02f, -0.02f });
    EXPECT_EQ(catcher->clicks, 1) << "the click reaches the enclosing handler first";
    // A tap raises this flag, which stays up until the caller lowers it; until then further taps
    // do not change the selection.
    ASSERT_TRUE(drawer->GetIsChangeDate());
    EXPECT_FLOAT_EQ(data[*drawer->GetSelectedIndex()].kg, 75);
    TapNormalised(older + Vector2 { 0, 0.01f });
    EXPECT_FLOAT_EQ(data[*drawer->GetSelectedIndex()].kg, 75) << "the first tap still waits";
    // Lowering the flag is what lets the next tap select again.
    drawer->SetIsChangeDate(false);
    TapNormalised(older + Vector2 { 0, 0.01f });
    EXPECT_FLOAT_EQ(data[*drawer->GetSelectedIndex()].kg, 60);
    drawer->SetIsChangeDate(false);
    // The dots are at x = 0.5 and x = 1, so this tap is at least 0.4 from both.
    TapNormalised({ 0.1f, 0.9f });
    EXPECT_FALSE(drawer->GetIsChangeDate()) << "far from every dot";
}

} // namespace

TEST(WeightGraphGeometryTest, AGoalIsHeldWithinTheRangeBesideReadings)
{
    const std::vector<G::Record> month { At(NOW, 80), At(NOW, 82) };
    const struct {
        std::optional<float> goal;
        float low, high;
    } cases[] = {
        { std::nullopt, 75, 85 },
        { 81.0f, 75, 85 }, // inside already
        { 65.0f, 65, 85 }, // far below: the range reaches down to it
        { 95.0f, 75, 95 },
    };
    // Only the side where the goal lies gives way: 65 lowers the bottom from 75 and leaves the top
    // at 85, while 95 raises the top and leaves the bottom.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.goal.value_or(0));
        const ValueAxis axis = G::WeightAxis(month, 1, c.goal);
        EXPECT_FLOAT_EQ(axis.low, c.low);
        EXPECT_FLOAT_EQ(axis.high, c.high);
    }
    // Without readings the range stays at its default, with or without a goal.
    EXPECT_EQ(G::WeightAxis({}, 1, 65.0f), G::WeightAxis({})) << "a goal alone sets no range";

    CustomMeshBuffer bar;
    const ValueAxis axis { 60, 90, 4 };
    // 75 is the middle of 60 to 90, so each dash must lie halfway up the plotted height.
    G::AddGoalLine(bar, 75, axis, 1, 280, Color::Black());
    ASSERT_FALSE(bar.LineList().empty());
    for (const auto& l : bar.LineList()) {
        EXPECT_FLOAT_EQ(l.mST.y, (G::BOTTOM_MARGIN + G::GRAPH_MAX_RATE) / 2);
        EXPECT_FLOAT_EQ(l.mED.y, l.mST.y);
    }
}

TEST_F(WeightGraphDrawerTest, TheGoalIsADashedLineWithItsValueBesideReadingsOnly)
{
    // Given before the data, since the range is worked out from both.
    drawer->SetGoal(65.0f);
    drawer->Set4WeekWeight({ At(NOW.AddDays(-7), 80), At(NOW, 78) });
    for (int i = 0; i < 31; ++i)
        Frame();
    // Calculated on the drawer's own axis, because the goal has widened the range beyond the
    // readings.
    const float y = G::DaysAndWeightToGraphPosition(0, 65, drawer->GetValueAxis()).y;
    std::size_t dashes = 0;
    // The line between the readings shares this buffer. A dash is recognised by having both ends
    // at exactly the goal's height, so the drawer must reach the same float value as the function
    // above.
    for (const auto& l : drawer->BarRender->LineList())
        dashes += l.mST.y == y && l.mED.y == y;
    // A solid goal line would be counted only once.
    EXPECT_GT(dashes, 5u);
    ASSERT_NE(drawer->GetGoalText(), nullptr);
    EXPECT_TRUE(drawer->GetGoalText()->Owner().ActiveSelf());
    EXPECT_LE(drawer->GetValueAxis().low, 65.0f);

    // The goal is still set here; it is the lack of readings that hides the text, and the object
    // itself is kept.
    drawer->Set4WeekWeight({});
    EXPECT_FALSE(drawer->GetGoalText()->Owner().ActiveSelf()) << "no readings, no goal";
    // The opposite case: there are readings but no goal, and the text stays hidden.
    drawer->SetGoal(std::nullopt);
    drawer->Set4WeekWeight({ At(NOW, 78) });
    EXPECT_FALSE(drawer->GetGoalText()->Owner().ActiveSelf());
}
