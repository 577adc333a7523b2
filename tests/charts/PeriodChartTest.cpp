/*
 * Loads a scene with one PeriodChart and the children it draws through, then checks its axis,
 * bars, labels and taps from outside. Week builds the input, SetData applies it, and the tests
 * read the renderer's lists straight afterwards without another frame. Taps take the real path:
 * the dispatcher receives a press and a release, and Frame processes each before it steps the
 * loop. The grid's rectangles come first in the renderer's list, so the indices of bars and ranges
 * start at Grid().
 */
#include "charts/PeriodChart.h"
#include "charts/UICustomRender.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/ui/InputDispatcher.h"
#include "engine/ui/Text.h"
#include "platform/Format.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace nv;

namespace {

constexpr float W = 720;
constexpr float H = 400;
// The middle of the chart in pointer coordinates, from which taps are measured.
constexpr Vector2 CENTRE_DRAW { 540, 960 };

// Builds one point per value, where nullopt stands for a day without data. Its value becomes 0, so
// only hasData tells it from a day that really measured 0.
PeriodChartInput Week(std::vector<std::optional<float>> values, std::optional<float> goal = std::nullopt)
{
    PeriodChartInput in;
    in.goal = goal;
    // Keeps the axis at least 100 wide, which decides its top when no day has data.
    in.minSpan = 100;
    in.axisLabel = [](float tick) { return Format("{0:F0}", tick); };
    for (std::size_t i = 0; i < values.size(); ++i) {
        PeriodChartPoint p;
        p.hasData = values[i].has_value();
        p.value = values[i].value_or(0);
        p.label = Format("d{0}", i);
        // Filled for a day without data too ("day 1: 0"), so an empty readout in a test shows that
        // the chart went by hasData.
        p.readout = Format("day {0}: {1:F0}", i, p.value);
        in.points.push_back(p);
    }
    return in;
}

class PeriodChartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The builder fills in chart, bar and readout while the scene loads; before LoadSceneNow
        // they are null.
        loop.Scenes().Register("Charts", [this](GameObject& root) {
            GameObject& object = root.AddChild("PeriodChart");
            object.GetRectTransform().SetSizeDelta({ W, H });
            chart = &object.AddComponent<PeriodChart>();
            bar = &object.AddChild("BarRender").AddComponent<UICustomRender>();
            object.AddChild("LabelText").AddComponent<Text>();
            readout = &object.AddChild("ReadoutText").AddComponent<Text>();
        });
        loop.Scenes().LoadSceneNow("Charts");
        Frame();
    }
    void Frame()
    {
        // Input goes first, so a press or release is handled before the step of the same frame.
        input.Process(loop.Scenes());
        loop.Step(1.0f / 60);
    }
    // PointX is a share of the width, turned here into an offset from the middle: 0.75 becomes 540
    // + 0.25 * 720 = 720. Press and release fall in separate frames at the same place.
    void TapPoint(std::size_t index)
    {
        const Vector2 at { CENTRE_DRAW.x + (chart->PointX(index) - 0.5f) * W, CENTRE_DRAW.y };
        input.PointerDown(at);
        Frame();
        input.PointerUp(at);
        Frame();
    }
    // The bars and ranges, after the grid's rectangles.
    std::size_t Rects() const { return bar->RectList().size() - Grid(); }
    // Both ends of the axis have a grid line, hence one more than the steps. The axis changes with
    // the data, so call this after SetData.
    std::size_t Grid() const { return static_cast<std::size_t>(chart->GetValueAxis().steps) + 1; }

    FrameLoop loop;
    InputDispatcher input;
    // The scene owns these three objects; the fixture only looks at them.
    PeriodChart* chart = nullptr;
    UICustomRender* bar = nullptr;
    Text* readout = nullptr;
};

TEST_F(PeriodChartTest, TheAxisHoldsThePointsAndTheGoalFromZero)
{
    const struct {
        std::vector<std::optional<float>> values;
        std::optional<float> goal;
        // The expected top, rounded up where needed: 990 goes to 1000, while 12000 is round
        // already.
        float high;
    } cases[] = {
        { { 4000, std::nullopt, 12000 }, 8000, 12000 },
        { { 3000, 5000 }, 8000, 8000 },     // the goal above every day stays in view
        { { std::nullopt, std::nullopt }, std::nullopt, 100 }, // no data: the smallest span
        { { 260, 990 }, std::nullopt, 1000 },
    };
    for (const auto& c : cases) {
        chart->SetData(Week(c.values, c.goal));
        SCOPED_TRACE(testing::PrintToString(c.high));
        EXPECT_FLOAT_EQ(chart->GetValueAxis().low, 0);
        EXPECT_FLOAT_EQ(chart->GetValueAxis().high, c.high);
    }
}

TEST_F(PeriodChartTest, ABarPerDayWithDataTickLabelsAndAGoalLine)
{
    chart->SetData(Week({ 4000, std::nullopt, 12000, 9000, std::nullopt, std::nullopt, 100 }, 8000));
    EXPECT_EQ(Rects(), 4u) << "days without data draw no bar";
    const auto& lines = bar->LineList();
    const std::size_t gridLines = Grid();
    ASSERT_EQ(lines.size(), 1u) << "the goal line over the bars; the grid lies under them";
    const auto& goal = lines.back();
    const PeriodChart::Area a = chart->PlotArea();
    // 8000 on an axis up to 12000 lies at two thirds of the plot area, measured from its bottom
    // and not from the chart's edge.
    EXPECT_FLOAT_EQ(goal.mST.y, a.bottom + (a.top - a.bottom) * (8000.0f / 12000.0f));
    EXPECT_FLOAT_EQ(goal.mST.y, goal.mED.y);

    const auto& values = chart->GetValueTexts();
    ASSERT_EQ(values.size(), gridLines);
    EXPECT_EQ(values.front()->GetText(), "0");
    EXPECT_EQ(values.back()->GetText(), "12000");
    // Kept as a reference, so the count after the next SetData sees the chart's current list.
    const auto& days = chart->GetPointTexts();
    ASSERT_EQ(days.size(), 7u);
    EXPECT_EQ(days[6]->GetText(), "d6");
    EXPECT_LT(days[0]->GetRectTransform().LocalPosition().x, days[6]->GetRectTransform().LocalPosition().x);

    // A new period with fewer labels hides the rest and makes no new objects.
    const std::size_t children = chart->Owner().Children().size();
    chart->SetData(Week({ 1, 2, 3 }));
    EXPECT_EQ(chart->Owner().Children().size(), children);
    // All seven texts still exist, and only the first period's surplus ones are switched off.
    EXPECT_EQ(std::count_if(days.begin(), days.end(), [](Text* t) { return t->Owner().ActiveSelf(); }), 3);
    EXPECT_TRUE(bar->LineList().empty()) << "no goal, no goal line";
}

TEST_F(PeriodChartTest, ATapShowsThePointsValueAndASecondTapPutsItAway)
{
    chart->SetData(Week({ 4000, std::nullopt, 12000 }));
    // There is no goal, so the one line found after the tap can only be the cursor.
    EXPECT_TRUE(bar->LineList().empty());
    TapPoint(2);
    EXPECT_EQ(chart->GetSelected(), 2u);
    EXPECT_EQ(readout->GetText(), "day 2: 12000");
    ASSERT_EQ(bar->LineList().size(), 1u) << "the kit's cursor through the chosen day";
    EXPECT_FLOAT_EQ(bar->LineList()[0].mST.x, chart->PointX(2));
    // Tapping a day without data also clears the choice made before.
    TapPoint(1);
    EXPECT_EQ(chart->GetSelected(), std::nullopt) << "a day without data has no value to show";
    EXPECT_EQ(readout->GetText(), "");
    TapPoint(0);
    EXPECT_EQ(readout->GetText(), "day 0: 4000");
    TapPoint(0);
    EXPECT_EQ(readout->GetText(), "");
    // Selects a day again, so that SetData has a choice to drop.
    TapPoint(0);
    chart->SetData(Week({ 5 }));
    EXPECT_EQ(chart->GetSelected(), std::nullopt) << "new data drops the choice";
    EXPECT_EQ(readout->GetText(), "");
}

TEST_F(PeriodChartTest, LinesBreakAtDaysWithoutDataAndRangesSpanBothEnds)
{
    PeriodChartInput line = Week({ 60, 62, std::nullopt, 58, 57 });
    line.style = PeriodChartInput::STYLE::LINE;
    chart->SetData(line);
    EXPECT_EQ(bar->LineList().size(), 2u) << "0-1 and 3-4, nothing across the gap";
    // Each of the four days with data has its dot, also next to the gap.
    EXPECT_EQ(bar->QuadList().size(), 4u);

    // A bar's part (deep sleep) at its foot, never above the bar.
    PeriodChartInput sleep = Week({ 7, 6 });
    sleep.points[0].part = 2;
    // More than the bar's own value of 6, to test the clipping.
    sleep.points[1].part = 9;
    chart->SetData(sleep);
    // Each bar is followed at once by its part: bar 0, part 0, bar 1, part 1.
    ASSERT_EQ(Rects(), 4u);
    const auto& r = bar->RectList();
    EXPECT_FLOAT_EQ(r[Grid() + 1].mRD.y, r[Grid()].mRD.y) << "from the floor";
    EXPECT_LT(r[Grid() + 1].mLU.y, r[Grid()].mLU.y);
    EXPECT_FLOAT_EQ(r[Grid() + 3].mLU.y, r[Grid() + 2].mLU.y) << "clipped to its bar";

    PeriodChartInput range = Week({ 130, 140 });
    range.style = PeriodChartInput::STYLE::RANGE;
    range.points[0].low = 80;
    range.points[1].low = 90;
    // The axis may not start below this value, and it must still reach down to the lowest reading,
    // 80.
    range.floor = 40;
    chart->SetData(range);
    EXPECT_GE(chart->GetValueAxis().low, 40);
    EXPECT_LE(chart->GetValueAxis().low, 80);
    ASSERT_EQ(Rects(), 2u);
    const ValueAxis& axis = chart->GetValueAxis();
    const PeriodChart::Area a = chart->PlotArea();
    // A range starts at its own low value and not at the floor as a bar does.
    EXPECT_FLOAT_EQ(bar->RectList()[Grid()].mRD.y, a.bottom + (a.top - a.bottom) * axis.Normalised(80));
}

} // namespace
