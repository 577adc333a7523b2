/*
 * Runs the chart drawing functions on plain mesh buffers and reads back the lines, rectangles and
 * quads they leave there, so no scene is needed. A Chart supplies one buffer for bars and lines,
 * one for dots, and the Target that points to both; a test fills input records, makes a draw call
 * and inspects the buffers. Expected positions are shares of the chart, with 0 at the left and
 * bottom edges and 1 at the right and top, while widths and dot sizes are in the chart's own
 * units. Order within a buffer matters: data dots come before the four axis dots, and grid lines
 * before the data's lines.
 */
#include "charts/GraphGeometry.h"
#include "ui/localization/ColorSet.h"

#include <gtest/gtest.h>

#include <vector>

using namespace nv;
using namespace nv::GraphGeometry;

namespace {

// Times are written as minutes from this midnight; a negative offset reaches the evening before,
// as in the sleep cursor test.
const DateTime DAY(2024, 5, 10);

DateTime At(int hour, int minute) { return DAY.AddMinutes(hour * 60 + minute); }
// The day has 48 half-hour slots, each 1/48 of the width, and 1/96 moves from a slot's left edge
// to its centre. 2:00 is slot 4: 4/48 + 1/96 = 0.09375.
float SlotX(int hour, int minute) { return (hour * 60 + minute) / 30.0f / 48.0f + 1.0f / 96.0f; }
Color32 C32(const char* label) { return Color32::FromColor(ColorSet::GetColor(label)); }

// Two renderers sized like a 400 x 200 chart, as SyncChildSize leaves them.
struct Chart {
    CustomMeshBuffer bar;
    CustomMeshBuffer circle;
    // Holds pointers to this object's own two buffers, so a copied Chart would still draw into the
    // buffers of the first one.
    Target target;

    explicit Chart(float anim = 1, float w = 400, float h = 200)
    {
        // The origin is the middle of the chart, so a 400 x 200 chart starts at (-200, -100).
        bar.SetPositionAndSize({ -w / 2, -h / 2 }, w, h);
        circle.SetPositionAndSize({ -w / 2, -h / 2 }, w, h);
        target = { &bar, &circle, anim, w, h };
    }
};

// Expects exactly four dots after the first `from` quads, so `from` must be the number of data
// dots and a surplus dot fails too. The ASSERT leaves only this helper; the calling test carries
// on after it.
void ExpectAxisDots(const std::vector<CustomMeshBuffer::QuadInfo>& quads, std::size_t from, float h, Color32 color)
{
    ASSERT_EQ(quads.size(), from + 4);
    // The centres of four equal quarters of the width: 1/8, 3/8, 5/8 and 7/8.
    const float xs[] = { 0.125f, 0.375f, 0.625f, 0.875f };
    for (std::size_t i = 0; i < 4; ++i) {
        const auto& q = quads[from + i];
        EXPECT_FLOAT_EQ(q.mCenter.x, xs[i]);
        // The dots lie 40 units under the bottom edge; divided by the height this is -0.2 for a
        // chart 200 high.
        EXPECT_FLOAT_EQ(q.mCenter.y, -40.0f / h);
        EXPECT_EQ(q.mSize, (Vector2 { 10, 10 }));
        EXPECT_EQ(q.mColor, color);
    }
}

// The stage text is stored as given, and its length need not match the time between down and up:
// some tests give a whole hour only four characters.
ChartInput::Sleep Sleep(DateTime down, DateTime up, std::string line)
{
    ChartInput::Sleep s;
    s.down = down;
    s.up = up;
    s.stages = std::move(line);
    return s;
}

} // namespace

TEST(GraphGeometryTest, TimeAxisPutsTimesAtTheirSlotCentres)
{
    // Midnight lies in the middle of the first slot, not on the left edge of the chart.
    EXPECT_FLOAT_EQ(TimeAxisX(At(0, 0)), 1.0f / 96.0f);
    EXPECT_NEAR(TimeAxisX(At(12, 0)), 24.0f / 48.0f + 1.0f / 96.0f, 1e-6f);
    EXPECT_NEAR(TimeAxisX(At(12, 0)), 0.5104f, 1e-4f);
    // Slot 47 is the last one: 47/48 + 1/96 = 95/96, half a slot short of the right edge.
    EXPECT_FLOAT_EQ(TimeAxisX(At(23, 30)), 95.0f / 96.0f);
    // 10:15 lies halfway between the 10:00 and 10:30 slots.
    EXPECT_NEAR(TimeAxisX(At(10, 15)), (TimeAxisX(At(10, 0)) + TimeAxisX(At(10, 30))) / 2, 1e-6f);
}

TEST(GraphGeometryTest, SportDayWithoutStepsHasOnlyTheAxisDots)
{
    // Both inputs give the day a maximum of 0, which cannot serve as a divisor when bars are
    // scaled.
    for (bool empty : { true, false }) {
        SCOPED_TRACE(empty ? "no records" : "records of 0 steps");
        Chart c;
        std::vector<ChartInput::SportSlot> data;
        if (!empty)
            data = { { At(8, 0), 0, 0, 0 }, { At(8, 30), 0, 0, 0 } };
        DrawSportGraph(c.target, data);
        EXPECT_TRUE(c.bar.LineList().empty());
        ExpectAxisDots(c.circle.QuadList(), 0, 200, C32("GRAPH_STEP"));
        // Drawing nothing still counts as one update of each buffer.
        EXPECT_EQ(c.bar.UpdateCount(), 1u);
        EXPECT_EQ(c.circle.UpdateCount(), 1u);
    }
}

TEST(GraphGeometryTest, SportBarsShowTheChosenMeasureScaledToItsOwnMaximum)
{
    // Fields: time, steps, distance, calories.
    const std::vector<ChartInput::SportSlot> data = {
        { At(7, 0), 1000, 0.1f, 10.0f },
        { At(12, 0), 500, 0.4f, 40.0f },
        { At(13, 0), 200, 0.0f, 0.0f },
    };
    // The maximum is taken for each measure separately. At 7:00 the steps are the highest of the
    // day (1000 of 1000, so 1.0), but the distance is only 0.1 of 0.4, so 0.25.
    const struct {
        SPORT_VALUE kind;
        std::vector<float> tops; // bar tops over SPORT_TOP, in time order of the drawn bars
    } cases[] = {
        { SPORT_VALUE::STEP, { 1.0f, 0.5f, 0.2f } },
        { SPORT_VALUE::DISTANCE, { 0.25f, 1.0f } }, // a half hour without distance has no bar
        { SPORT_VALUE::CALORIE, { 0.25f, 1.0f } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        Chart chart;
        DrawSportGraph(chart.target, data, c.kind);
        const auto& bars = chart.bar.LineList();
        ASSERT_EQ(bars.size(), c.tops.size());
        // At full growth the tallest bar ends at 0.85 of the height, so 500 of 1000 steps end at
        // 0.425.
        for (std::size_t i = 0; i < bars.size(); ++i)
            EXPECT_NEAR(bars[i].mED.y, 0.85f * c.tops[i], 1e-5f) << i;
    }
}

TEST(GraphGeometryTest, SportBarsScaleToTheDaysMaximum)
{
    // Half grown, so each bar has half its final height while its width is already the full one.
    Chart c(0.5f);
    std::vector<ChartInput::SportSlot> data = {
        { At(7, 0), 500, 0, 0 },
        { At(12, 0), 1000, 0, 0 },
        { At(13, 0), 0, 0, 0 },
    };
    DrawSportGraph(c.target, data);
    // A bar is 1.25 % of the chart's width, here 5 units.
    const float b = 400 * 0.0125f;
    // The slot with 0 steps at 13:00 leaves no bar behind, so index 1 is the 12:00 bar.
    ASSERT_EQ(c.bar.LineList().size(), 2u);
    const auto& tallest = c.bar.LineList()[1];
    EXPECT_NEAR(tallest.mST.x, 0.5104f, 1e-4f);
    EXPECT_EQ(tallest.mST.y, 0.0f);
    EXPECT_FLOAT_EQ(tallest.mED.y, 0.5f * 0.85f);
    // 500 is half of the day's 1000 steps: 0.5 growth * 0.85 * 0.5 = 0.2125.
    EXPECT_FLOAT_EQ(c.bar.LineList()[0].mED.y, 0.5f * 0.85f / 2);
    EXPECT_FLOAT_EQ(tallest.mWidth, b);
    EXPECT_EQ(tallest.mColor, C32("GRAPH_STEP"));
    // Each bar's top is rounded by a dot of the bar's width, then come the axis dots.
    const auto& quads = c.circle.QuadList();
    // Two dots for the bars, then the four of the axis.
    ASSERT_EQ(quads.size(), 2u + 4u);
    EXPECT_EQ(quads[1].mCenter, tallest.mED);
    EXPECT_EQ(quads[1].mSize, (Vector2 { b, b }));
    ExpectAxisDots(quads, 2, 200, C32("GRAPH_STEP"));
}

TEST(GraphGeometryTest, RateLineSkipsHalfHoursWithoutAReadingWithoutBreaking)
{
    Chart c;
    std::vector<ChartInput::RateSlot> data = {
        { At(1, 0), 0, 0 }, { At(2, 0), 30, 0 }, { At(3, 0), 0, 0 }, { At(4, 0), 200, 0 }, { At(5, 0), 0, 0 },
    };
    DrawRateGraph(c.target, data);
    // Only 30 and 200 are drawn, joined by one line across the half hour without a reading.
    ASSERT_EQ(c.bar.LineList().size(), 1u);
    const auto& line = c.bar.LineList()[0];
    EXPECT_FLOAT_EQ(line.mST.x, SlotX(2, 0));
    // The highest reading of the day sits at 0.9 of the height, so 30 of 200 comes to 0.135.
    EXPECT_FLOAT_EQ(line.mST.y, 30.0f / 200 * 0.9f);
    EXPECT_FLOAT_EQ(line.mED.x, SlotX(4, 0));
    EXPECT_FLOAT_EQ(line.mED.y, 0.9f);
    EXPECT_EQ(line.mWidth, 6.0f);
    Color32 heart = C32("GRAPH_HEART");
    // The line has the dots' colour at about half opacity; the dots themselves are opaque.
    EXPECT_EQ(line.mColor, (Color32 { heart.r, heart.g, heart.b, 128 }));
    const auto& quads = c.circle.QuadList();
    ASSERT_EQ(quads.size(), 2u + 4u);
    EXPECT_EQ(quads[0].mCenter, line.mST);
    EXPECT_EQ(quads[1].mCenter, line.mED);
    EXPECT_EQ(quads[0].mSize, (Vector2 { 14, 14 }));
    EXPECT_EQ(quads[0].mColor, heart);
    ExpectAxisDots(quads, 2, 200, heart);
}

// The number of visible dots is the growth times the number of readings, with a started dot
// counted as whole: 0.25 * 4 = 1 gives one, but 0.3 * 4 = 1.2 gives two.
TEST(GraphGeometryTest, RatePointsAppearFromLeftToRightWhileGrowing)
{
    std::vector<ChartInput::RateSlot> data;
    for (int i = 0; i < 4; ++i)
        data.push_back({ At(i, 0), 60 + i, 0 });
    struct Case {
        float anim;
        std::size_t dots;
    };
    for (Case k : { Case { 0, 0 }, Case { 0.25f, 1 }, Case { 0.3f, 2 }, Case { 0.5f, 2 }, Case { 1, 4 } }) {
        SCOPED_TRACE(k.anim);
        Chart c(k.anim);
        DrawRateGraph(c.target, data);
        // The axis dots do not take part in the growth: all four are there even at 0.
        EXPECT_EQ(c.circle.QuadList().size(), k.dots + 4);
        // The count is unsigned, so 0 dots must be handled apart; 0 - 1 would wrap to a huge
        // number.
        EXPECT_EQ(c.bar.LineList().size(), k.dots > 0 ? k.dots - 1 : 0);
    }
}

TEST(GraphGeometryTest, BloodPressureRangesAndDetailGrid)
{
    std::vector<ChartInput::BpSlot> data = { { At(9, 0), 130, 80 }, { At(10, 0), 250, 20 } };
    for (bool detail : { false, true }) {
        SCOPED_TRACE(detail ? "detail" : "summary");
        Chart c;
        // The axis spans 200, so a value lies at (value - 30) / 200: 130 at 0.5, 80 at 0.25, 250
        // at 1.1 and 20 at -0.05.
        DrawBPGraph(c.target, data, detail, ValueAxis { 30, 230, 4 });
        const auto& lines = c.bar.LineList();
        // Four steps have five grid lines, since both ends of the axis get one. They come first in
        // the buffer and shift the index of the ranges.
        std::size_t grid = detail ? 5 : 0;
        ASSERT_EQ(lines.size(), grid + 2);
        for (std::size_t i = 0; i < grid; ++i) {
            EXPECT_EQ(lines[i].mST, (Vector2 { 0, 0.25f * i }));
            EXPECT_EQ(lines[i].mED, (Vector2 { 1, 0.25f * i }));
            EXPECT_EQ(lines[i].mWidth, 1.0f);
            EXPECT_EQ(lines[i].mColor, (Color32 { 73, 89, 99, 255 }));
        }
        const auto& range = lines[grid];
        EXPECT_FLOAT_EQ(range.mST.y, 0.5f);
        EXPECT_FLOAT_EQ(range.mED.y, 0.25f);
        EXPECT_FLOAT_EQ(range.mST.x, SlotX(9, 0));
        // Values are drawn whatever their range.
        EXPECT_FLOAT_EQ(lines[grid + 1].mST.y, 1.1f);
        EXPECT_FLOAT_EQ(lines[grid + 1].mED.y, -0.05f);
        const auto& quads = c.circle.QuadList();
        // Each reading brings two dots, the high end first and then the low end.
        ASSERT_EQ(quads.size(), 4u + 4u);
        EXPECT_EQ(quads[0].mCenter, range.mST);
        EXPECT_EQ(quads[1].mCenter, range.mED);
        ExpectAxisDots(quads, 4, 200, C32("GRAPH_BP"));
    }
}

TEST(GraphGeometryTest, BloodPressureRangeFollowsTheDaysReadings)
{
    const struct {
        std::vector<std::pair<int, int>> highLow;
        float low, high;
    } cases[] = {
        { {}, 30, 230 },                     // no readings: the whole scale
        { { { 130, 80 } }, 60, 140 },
        { { { 121, 79 }, { 99, 65 } }, 60, 140 },
        { { { 180, 110 }, { 95, 55 } }, 0, 200 },
        { { { 118, 76 }, { 120, 78 } }, 60, 140 },
    };
    // All readings of a day are pooled: 121/79 with 99/65 needs room for 65 to 121, which 60 to
    // 140 gives. 180/110 with 95/55 runs from 55 to 180, so the axis widens to 0 to 200.
    for (const auto& c : cases) {
        std::vector<ChartInput::BpSlot> data;
        // The pairs hold the high value first, the same order in which BpSlot takes them after the
        // time.
        for (auto [high, low] : c.highLow)
            data.push_back({ At(9, 0), high, low });
        const ValueAxis axis = BpAxis(data);
        EXPECT_FLOAT_EQ(axis.low, c.low) << testing::PrintToString(c.highLow);
        EXPECT_FLOAT_EQ(axis.high, c.high) << testing::PrintToString(c.highLow);
        // Whatever range is chosen, no reading of the day may fall outside it. Without readings
        // this loop does nothing and only the two ends are checked.
        for (const auto& d : data) {
            EXPECT_GE(axis.Normalised(static_cast<float>(d.low)), 0.0f);
            EXPECT_LE(axis.Normalised(static_cast<float>(d.high)), 1.0f);
        }
    }
}

TEST(GraphGeometryTest, DayStateStringFillsGapsWithAwakeCharacters)
{
    std::vector<ChartInput::Sleep> data = {
        Sleep(At(1, 0), At(2, 0), "0011"),
        Sleep(At(2, 17), At(3, 0), "10"),      // 17 minutes after: three '2'
        Sleep(At(3, 4), At(4, 0), "0"),        // 4 minutes: none
        Sleep(At(3, 30), At(5, 0), "1"),       // overlapping: none
    };
    // The literals are split by origin. One '2' opens and one closes the day; between records only
    // whole five minutes count, so 17 minutes give 3 characters and 4 minutes give 0. The last
    // record starts 30 minutes before the previous one ends, and that negative gap adds nothing.
    EXPECT_EQ(DaySleepStateString(data), "2" "0011" "222" "10" "0" "1" "2");
    // Without records only the opening and the closing character are left.
    EXPECT_EQ(DaySleepStateString({}), "22");
}

TEST(GraphGeometryTest, SleepRunsAreRectanglesOnTheBottomEdge)
{
    CustomMeshBuffer bar;
    // Six characters share the width, 1/6 each, and equal neighbours merge into one rectangle: 2,
    // 00, 11, 2. The height depends on the character: 1.0 for '2', 0.7 for '0' and 0.4 for '1'.
    AddSleepRuns(bar, "200112", 1);
    const auto& rects = bar.RectList();
    struct Expect {
        float from, to, height;
        const char* label;
    };
    const Expect expected[] = {
        { 0, 1 / 6.0f, 1.0f, "GRAPH_SLEEP_W" },
        { 1 / 6.0f, 3 / 6.0f, 0.7f, "GRAPH_SLEEP_L" },
        { 3 / 6.0f, 5 / 6.0f, 0.4f, "GRAPH_SLEEP_D" },
        { 5 / 6.0f, 1, 1.0f, "GRAPH_SLEEP_W" },
    };
    ASSERT_EQ(rects.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // mLU carries the left edge and the height, mRD the right edge and the floor.
        EXPECT_FLOAT_EQ(rects[i].mLU.x, expected[i].from);
        EXPECT_FLOAT_EQ(rects[i].mLU.y, expected[i].height);
        EXPECT_FLOAT_EQ(rects[i].mRD.x, expected[i].to);
        EXPECT_EQ(rects[i].mRD.y, 0.0f);
        EXPECT_EQ(rects[i].mColor, C32(expected[i].label));
    }

    CustomMeshBuffer growing;
    AddSleepRuns(growing, "2x0", 0.5f); // any other character is awake, in its own run
    // Runs are split by character and not by colour, so '2' and 'x' stay two rectangles although
    // both are awake.
    ASSERT_EQ(growing.RectList().size(), 3u);
    EXPECT_FLOAT_EQ(growing.RectList()[1].mRD.x, 2 / 3.0f);
    EXPECT_FLOAT_EQ(growing.RectList()[1].mLU.y, 0.5f);
    EXPECT_EQ(growing.RectList()[1].mColor, C32("GRAPH_SLEEP_W"));
    // Growth scales the height only: 0.7 * 0.5 = 0.35, while the left and right edges keep their
    // final places.
    EXPECT_FLOAT_EQ(growing.RectList()[2].mLU.y, 0.35f);

    CustomMeshBuffer none;
    // A character's width is a share of the text's length, and an empty text has no width to share
    // out.
    AddSleepRuns(none, "", 1);
    EXPECT_TRUE(none.RectList().empty());
}

TEST(GraphGeometryTest, SleepChartsWithoutDataAreEmptyButUpdated)
{
    Chart day;
    DrawSleepGraph(day.target, {});
    // DaySleepStateString gives "22" for an empty day, yet the chart must not show that as time
    // awake.
    EXPECT_TRUE(day.bar.RectList().empty());
    EXPECT_EQ(day.bar.UpdateCount(), 1u);

    Chart single;
    DrawSleepSingleGraph(single.target, nullptr, nullptr);
    EXPECT_TRUE(single.bar.RectList().empty());
    EXPECT_EQ(single.bar.UpdateCount(), 1u);

    Chart one;
    auto s = Sleep(At(1, 0), At(1, 20), "0011");
    DrawSleepSingleGraph(one.target, &s, nullptr);
    // The text itself has two runs; the other two fit an awake character at each end, as in
    // DaySleepStateString.
    EXPECT_EQ(one.bar.RectList().size(), 4u);
    // Without a cursor no line is drawn over the rectangles.
    EXPECT_TRUE(one.bar.LineList().empty());
}

TEST(GraphGeometryTest, SleepCursorReadsTheTimeUnderThePointer)
{
    // 400 minutes from 23:10.
    auto s = Sleep(DAY.AddMinutes(-50), DAY.AddMinutes(350), std::string(80, '0'));
    const float w = 600, h = 300;

    // The pointer is measured from the chart's middle, so x = 0 is px 0.5. Half of 400 minutes
    // after 23:10 is 2:30.
    auto centre = FindSleepCursor(s, { 0, 10 }, w, h);
    ASSERT_TRUE(centre.has_value());
    EXPECT_FLOAT_EQ(centre->px, 0.5f);
    EXPECT_EQ(centre->time, s.down.AddMinutes(200));
    // A narrow no-break space stands between the time and AM; with an ordinary space the
    // comparison would fail.
    EXPECT_EQ(centre->text, "2:30\u202FAM");
    EXPECT_FLOAT_EQ(centre->textPosition.x, 60);
    EXPECT_FLOAT_EQ(centre->textPosition.y, 135);

    // Left edge: the start; a little right of it: still the first five minutes.
    auto left = FindSleepCursor(s, { -300, 0 }, w, h);
    ASSERT_TRUE(left.has_value());
    EXPECT_EQ(left->text, "11:10\u202FPM");
    // The text keeps 60 units to the right of the pointer: -300 gives -240, just as 0 gave 60
    // above.
    EXPECT_FLOAT_EQ(left->textPosition.x, -240);
    auto early = FindSleepCursor(s, { -296, 0 }, w, h); // px = 1/150: 2.67 min
    ASSERT_TRUE(early.has_value());
    EXPECT_EQ(early->time, s.down);
    // The right edge belongs to the chart and reads as the end of the sleep.
    auto right = FindSleepCursor(s, { 300, 0 }, w, h);
    ASSERT_TRUE(right.has_value());
    EXPECT_EQ(right->time, s.up);

    // One unit beyond either edge there is no cursor, and the time is not held at the nearest end.
    EXPECT_FALSE(FindSleepCursor(s, { 301, 0 }, w, h).has_value());
    EXPECT_FALSE(FindSleepCursor(s, { -301, 0 }, w, h).has_value());
    // The pointer is divided by the chart's size, so a width or height of 0 gives no cursor.
    EXPECT_FALSE(FindSleepCursor(s, { 0, 0 }, 0, h).has_value());
    EXPECT_FALSE(FindSleepCursor(s, { 0, 0 }, w, 0).has_value());

    Chart c(1, w, h);
    // Passes the address of the value inside the optional, which must outlive the call.
    DrawSleepSingleGraph(c.target, &s, &*centre);
    ASSERT_EQ(c.bar.LineList().size(), 1u);
    const auto& line = c.bar.LineList()[0];
    EXPECT_EQ(line.mST, (Vector2 { 0.5f, 0 }));
    EXPECT_EQ(line.mED, (Vector2 { 0.5f, 1 }));
    EXPECT_EQ(line.mWidth, 2.0f);
    EXPECT_EQ(line.mColor, (Color32 { 0, 0, 0, 255 }));
}

TEST(GraphGeometryTest, RateSportBarSplitsByActivityClass)
{
    std::vector<ChartInput::RateSlot> data;
    // 48 half hours make a full day; the first 24 are in class 0 and the others in class 4.
    for (int i = 0; i < 48; ++i)
        data.push_back({ DAY.AddMinutes(30 * i), 70, i < 24 ? 0 : 4 });
    auto counts = CountSportClasses(data);
    EXPECT_EQ(counts, (std::array<int, 5> { 24, 0, 0, 0, 24 }));

    Chart c;
    DrawRateSportGraph(c.target, counts);
    const auto& rects = c.bar.RectList();
    // A class without half hours still gets its rectangle, so the index of a rectangle is its
    // class number.
    ASSERT_EQ(rects.size(), 5u);
    EXPECT_EQ(rects[0].mLU, (Vector2 { 0, 1 }));
    EXPECT_EQ(rects[0].mRD, (Vector2 { 0.5f, 0 }));
    EXPECT_EQ(rects[0].mColor, (Color32 { 0, 255, 255, 255 }));
    for (std::size_t i = 1; i < 4; ++i)
        EXPECT_EQ(rects[i].mLU.x, rects[i].mRD.x) << "empty classes have no width";
    EXPECT_EQ(rects[4].mLU, (Vector2 { 0.5f, 1 }));
    EXPECT_EQ(rects[4].mRD, (Vector2 { 1, 0 }));
    EXPECT_EQ(rects[4].mColor, (Color32 { 229, 0, 79, 255 }));
    EXPECT_TRUE(c.circle.QuadList().empty());

    // A single half hour fills the whole bar with its class. Class 4 is missing here because its
    // colour is checked above.
    const std::array<int, 5> colours[] = { { 1, 0, 0, 0, 0 }, { 0, 1, 0, 0, 0 }, { 0, 0, 1, 0, 0 }, { 0, 0, 0, 1, 0 } };
    const Color32 expected[] = { { 0, 255, 255, 255 }, { 0, 183, 238, 255 }, { 0, 104, 183, 255 }, { 228, 0, 127, 255 } };
    for (std::size_t k = 0; k < 4; ++k) {
        Chart one;
        DrawRateSportGraph(one.target, colours[k]);
        EXPECT_EQ(one.bar.RectList()[k].mColor, expected[k]);
        EXPECT_EQ(one.bar.RectList()[k].mRD.x, 1.0f);
    }
}

TEST(GraphGeometryTest, RateSportBarOfNoHalfHoursIsEmpty)
{
    Chart c;
    // Five counts of 0 have a sum of 0, and no share can be taken of that. Unlike empty classes
    // beside filled ones, they leave no rectangles at all.
    DrawRateSportGraph(c.target, CountSportClasses({}));
    EXPECT_TRUE(c.bar.RectList().empty());
    EXPECT_EQ(c.bar.UpdateCount(), 1u);
    EXPECT_TRUE(c.bar.BuildCustomMesh(false).vertices.empty());
}

TEST(GraphGeometryTest, ChartsWithoutDotRendererStillDrawTheirLines)
{
    Chart c;
    // The dot buffer is optional: only the target's pointer is cleared, so the Chart's own circle
    // buffer can show that nothing reached it.
    c.target.circle = nullptr;
    std::vector<ChartInput::SportSlot> sport = { { At(12, 0), 100, 0, 0 } };
    DrawSportGraph(c.target, sport);
    EXPECT_EQ(c.bar.LineList().size(), 1u);
    EXPECT_TRUE(c.circle.QuadList().empty());
}

TEST(GraphGeometryTest, AxisDotsOfAChartWithoutHeightStayFinite)
{
    CustomMeshBuffer circle;
    // With height 0 the usual -40 / height would be infinite, so the dots are expected on the
    // bottom edge instead.
    AddAxisDots(circle, 0, Color::White());
    ASSERT_EQ(circle.QuadList().size(), 4u);
    EXPECT_EQ(circle.QuadList()[0].mCenter.y, 0.0f);
}
