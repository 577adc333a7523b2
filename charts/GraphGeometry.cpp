/*
 * Turns a day of band data into chart geometry and into the points and texts of the tap readout.
 * Positions are normalised, x from 0 to 1 along the chart and y from 0 at the bottom, while bar
 * widths, line widths and dot sizes are in the drawer's local units. A draw function opens the
 * target's buffers, adds grid lines, data and overlay in that order, and closes them. The readout
 * functions repeat the same scaling at full growth, so a change to a chart's scale has to be made
 * in both. No state is kept between calls.
 */
#include "charts/GraphGeometry.h"

#include "platform/Format.h"
#include "platform/display/DisplayFormat.h"
#include "engine/ui/Style.h"
#include "ui/localization/ColorSet.h"
#include "ui/localization/StringTable.h"

#include <algorithm>

namespace nv::GraphGeometry {

namespace {

    constexpr float SPORT_BAR_WIDTH_RATE = 0.0125f; // of the drawer's width
    // Share of the height the largest value reaches at full growth; the rest is headroom above the
    // bars.
    constexpr float SPORT_TOP = 0.85f;
    constexpr float RATE_SCALE_MAX = 200.0f;
    constexpr float RATE_TOP = 0.9f;
    constexpr float RANGE_LINE_WIDTH = 6.0f;
    constexpr float DOT_SIZE = 14.0f;
    constexpr float AXIS_DOT_SIZE = 10.0f;
    constexpr Color32 BP_GRID_COLOR { 73, 89, 99, 255 };
    constexpr float CURSOR_TEXT_OFFSET_X = 60.0f;
    constexpr float GOAL_DASH = 18.0f; // local units
    constexpr float GOAL_GAP = 10.0f;
    constexpr float TOTAL_LINE_WIDTH = 4.0f;
    constexpr int HALF_HOUR_SLOTS = 48;

    // The slot's time is its start, so a slot at 10:00 reads as the range 10:00 to 10:30.
    std::string HalfHourText(DateTime slot)
    {
        return DisplayFormat::Current().TimeRange(slot, slot.AddMinutes(30));
    }

    std::string Joined(const std::string& a, const std::string& b) { return a + " \u00B7 " + b; }

    // A chart's update: grid lines first, under the data; the overlay last, over it.
    void BeginBar(const Target& t)
    {
        t.bar->BeginBufferUpdate();
        AddGridLines(*t.bar, t.grid);
    }
    void EndBar(const Target& t)
    {
        // The overlay may also add to the circle buffer, which can be null, so it has to run while
        // both buffers are still open.
        if (t.overlay)
            t.overlay(*t.bar, t.circle);
        t.bar->EndBufferUpdate();
    }
    void Begin(const Target& t)
    {
        if (t.bar)
            BeginBar(t);
        if (t.circle)
            t.circle->BeginBufferUpdate();
    }
    // Closes the bar before the circle, because the overlay run by EndBar may still add dots to
    // the circle. Without a bar the overlay is not run.
    void EndWithAxisDots(const Target& t, Color color)
    {
        if (t.bar)
            EndBar(t);
        if (t.circle) {
            AddAxisDots(*t.circle, t.height, color);
            t.circle->EndBufferUpdate();
        }
    }

} // namespace

// Maps a time of day to the middle of its half-hour: the added 1/96 is half of a 1/48 slot. 00:00
// gives 1/96, 12:00 gives 0.5 + 1/96 and 23:30 gives 95/96. Minutes are not rounded down to the
// slot, so 12:15 lies half a slot further right than 12:00.
float TimeAxisX(const DateTime& time)
{
    float minutes = static_cast<float>(time.Hour() * 60 + time.Minute());
    return minutes / 30.0f * (1.0f / 48.0f) + 1.0f / 96.0f;
}

void AddAxisDots(CustomMeshBuffer& circle, float height, Color color)
{
    // A chart without height collapses onto its origin anyway; keep the dots finite there.
    float y = height > 0 ? TEXT_OFFSET_Y / height : 0.0f;
    // Eighths of the day: 03:00, 09:00, 15:00 and 21:00, without the half-slot shift of TimeAxisX.
    for (float x : { 0.125f, 0.375f, 0.625f, 0.875f })
        circle.AddQuad({ x, y }, { AXIS_DOT_SIZE, AXIS_DOT_SIZE }, color);
}

float SportValue(const ChartInput::SportSlot& d, SPORT_VALUE kind)
{
    switch (kind) {
    case SPORT_VALUE::STEP:
        return static_cast<float>(d.steps);
    case SPORT_VALUE::DISTANCE:
        return d.distance;
    case SPORT_VALUE::CALORIE:
        return d.calories;
    }
    // Reached only by a value outside the enum; such a measure counts as nothing.
    return 0;
}

// Largest value of the measure, and the divisor of the chart's scale, so the result has to stay
// above zero: an empty day or one without activity gives 1.
float SportMax(std::span<const ChartInput::SportSlot> data, SPORT_VALUE kind)
{
    float max = 0;
    for (const auto& d : data)
        max = std::max(max, SportValue(d, kind));
    // Steps keep their whole-step scale; a day of fractions of a kilometre is drawn to its own top.
    if (kind == SPORT_VALUE::STEP)
        max = std::max(max, 1.0f);
    if (!(max > 0))
        max = 1;
    return max;
}

// The value that would stand at height 1, before the bottom margin, for labelling the vertical
// axis. A largest slot of 850 steps gives 850 / 0.85 = 1000.
float SportValueAtTop(std::span<const ChartInput::SportSlot> data, SPORT_VALUE kind)
{
    return SportMax(data, kind) / SPORT_TOP;
}

void DrawSportGraph(const Target& t, std::span<const ChartInput::SportSlot> data, SPORT_VALUE kind)
{
    Color color = ColorSet::GetColor("GRAPH_STEP");
    const float max = SportMax(data, kind);

    Begin(t);
    float barWidth = t.width * SPORT_BAR_WIDTH_RATE;
    // With a maximum of 400 steps, a slot of 200 stands at 0.425 plus the margin at full growth,
    // and at half of 0.425 plus the margin when animRate is 0.5.
    float k = SPORT_TOP / max;
    for (const auto& d : data) {
        const float value = SportValue(d, kind);
        // An empty slot is skipped, since the bottom margin would otherwise leave a stub and a dot
        // for it.
        if (!(value > 0))
            continue;
        float x = TimeAxisX(d.time);
        float y = t.animRate * k * value + BOTTOM_MARGIN;
        if (t.bar)
            t.bar->AddLine({ x, 0 }, { x, y }, color, barWidth);
        // The dot rounds the bar's top.
        if (t.circle)
            t.circle->AddQuad({ x, y }, { barWidth, barWidth }, color);
    }
    EndWithAxisDots(t, color);
}

void AddDashedLine(CustomMeshBuffer& bar, float y, float width, Color color)
{
    // Dashed, so that a goal does not read as an axis.
    if (!(width > 0))
        return;
    // Converts local units to shares of the width, so dashes keep their length on charts of
    // different widths. At a width of 560, the period is 28 / 560 = 0.05, about twenty dashes; the
    // last one is cut off at the right edge.
    const float dash = GOAL_DASH / width, period = (GOAL_DASH + GOAL_GAP) / width;
    for (float x = 0; x < 1; x += period)
        bar.AddLine({ x, y }, { std::min(x + dash, 1.0f), y }, color, GOAL_LINE_WIDTH);
}

StepGoalLines StepGoal(std::span<const ChartInput::SportSlot> data, int goal)
{
    StepGoalLines lines;
    std::array<double, HALF_HOUR_SLOTS> perSlot {};
    for (const auto& d : data) {
        // Entries are sorted into slots by time, so their order does not matter and several in one
        // half-hour add up. Negative steps count as zero, which keeps the total from falling.
        const int slot = std::clamp((d.time.Hour() * 60 + d.time.Minute()) / 30, 0, HALF_HOUR_SLOTS - 1);
        perSlot[static_cast<std::size_t>(slot)] += std::max(d.steps, 0);
    }
    double total = 0;
    for (double v : perSlot)
        total += v;
    const double top = std::max(total, static_cast<double>(std::max(goal, 0)));
    if (!(top > 0))
        return lines;
    const double k = SPORT_TOP / top;
    double sum = 0;
    lines.total.push_back({ 0, 0 });
    for (int i = 0; i < HALF_HOUR_SLOTS; ++i) {
        sum += perSlot[static_cast<std::size_t>(i)];
        // The sum is placed at the slot's end, where its steps are complete: the slot from 00:00
        // ends at 1/48. With the starting point this makes 49 points.
        lines.total.push_back({ static_cast<float>(i + 1) / HALF_HOUR_SLOTS, static_cast<float>(sum * k) });
    }
    if (goal > 0)
        lines.goalY = static_cast<float>(goal * k);
    return lines;
}

void AddStepGoal(CustomMeshBuffer& bar, const StepGoalLines& lines, float animRate, float width, Color totalColor, Color goalColor)
{
    // The goal does not take part in the growth; it is there in full from the first frame.
    if (lines.goalY)
        AddDashedLine(bar, *lines.goalY, width, goalColor);
    // The line is drawn up to the grown share of the day, as the bars grow.
    for (std::size_t i = 1; i < lines.total.size(); ++i) {
        // At an animRate of 0.5 the last segment drawn ends at 24/48, noon. The final one ends at
        // exactly 1, so it appears when growth is complete.
        if (lines.total[i].x > animRate)
            break;
        bar.AddLine(lines.total[i - 1], lines.total[i], totalColor, TOTAL_LINE_WIDTH);
    }
}

// Heart rate has a fixed scale, so days can be compared: 200 bpm stands at 0.9, which puts 200 /
// 0.9, about 222 bpm, at height 1.
float RateValueAtTop() { return RATE_SCALE_MAX / RATE_TOP; }

// Grows by revealing entries from the first on instead of scaling heights. Consecutive readings
// are joined as they come, so the data has to be in time order.
void DrawRateGraph(const Target& t, std::span<const ChartInput::RateSlot> data)
{
    Color color = ColorSet::GetColor("GRAPH_HEART");
    Color lineColor = color.WithAlpha(0.5f);
    Begin(t);
    std::optional<Vector2> previous;
    // Entries without a reading count too: of 48 slots, an animRate of 0.5 reveals the first 24,
    // however many are valid. The size check in the loop covers a rate above 1.
    float shown = t.animRate * static_cast<float>(data.size());
    for (std::size_t i = 0; static_cast<float>(i) < shown && i < data.size(); ++i) {
        const auto& d = data[i];
        if (!(d.bpm > 0))
            continue;
        Vector2 p { TimeAxisX(d.time),
            static_cast<float>(d.bpm) / RATE_SCALE_MAX * RATE_TOP + BOTTOM_MARGIN };
        // A skipped half-hour does not break the line: it joins the valid points around it.
        if (previous && t.bar)
            t.bar->AddLine(*previous, p, lineColor, RANGE_LINE_WIDTH);
        if (t.circle)
            t.circle->AddQuad(p, { DOT_SIZE, DOT_SIZE }, color);
        previous = p;
    }
    EndWithAxisDots(t, color);
}

// Chooses the vertical range from the data, or the fixed default range for an empty day. The same
// axis has to go to DrawBPGraph and BpReadout, or the marked point would leave its dot.
ValueAxis BpAxis(std::span<const ChartInput::BpSlot> data)
{
    if (data.empty())
        return { static_cast<float>(GRAPH_BP_LOW), static_cast<float>(GRAPH_BP_MAX), 4 };
    // Starts from the first entry, because starting from zero would stretch the range down to
    // zero. Both values are compared at both ends, so a pair with high and low swapped still fits.
    float low = static_cast<float>(data.front().low), high = static_cast<float>(data.front().high);
    for (const auto& d : data) {
        low = std::min({ low, static_cast<float>(d.low), static_cast<float>(d.high) });
        high = std::max({ high, static_cast<float>(d.high), static_cast<float>(d.low) });
    }
    return ValueAxis::Around(low, high, MIN_BP_SPAN, 4);
}

void DrawBPGraph(const Target& t, std::span<const ChartInput::BpSlot> data, bool isDetail, const ValueAxis& axis)
{
    Color color = ColorSet::GetColor("GRAPH_BP");
    Color lineColor = color.WithAlpha(0.5f);
    Begin(t);
    // Quarter lines come before the ranges so that they lie beneath them.
    if (isDetail && t.bar) {
        for (float y : { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f })
            t.bar->AddLine({ 0, y }, { 1, y }, BP_GRID_COLOR, 1.0f);
    }
    float shown = t.animRate * static_cast<float>(data.size());
    for (std::size_t i = 0; static_cast<float>(i) < shown && i < data.size(); ++i) {
        const auto& d = data[i];
        float x = TimeAxisX(d.time);
        float yHigh = axis.Normalised(static_cast<float>(d.high)) + BOTTOM_MARGIN;
        float yLow = axis.Normalised(static_cast<float>(d.low)) + BOTTOM_MARGIN;
        if (t.bar)
            t.bar->AddLine({ x, yHigh }, { x, yLow }, lineColor, RANGE_LINE_WIDTH);
        if (t.circle) {
            t.circle->AddQuad({ x, yHigh }, { DOT_SIZE, DOT_SIZE }, color);
            t.circle->AddQuad({ x, yLow }, { DOT_SIZE, DOT_SIZE }, color);
        }
    }
    EndWithAxisDots(t, color);
}

// Joins the day's sleeps into one string of stage characters, with awake '2' at both ends and
// between sleeps, one for each full five minutes of gap. Stages "0011" and "10" with 12 minutes
// between them give "2001122102". A gap under five minutes, or an overlap, adds nothing. The
// sleeps have to be in time order.
std::string DaySleepStateString(std::span<const ChartInput::Sleep> data)
{
    std::string states = "2";
    for (std::size_t i = 0; i < data.size(); ++i) {
        states += data[i].stages;
        if (i + 1 < data.size()) {
            double gapMinutes = (data[i + 1].down - data[i].up).TotalMinutes();
            if (gapMinutes >= 5)
                states.append(static_cast<std::size_t>(gapMinutes / 5), '2');
        }
    }
    states += '2';
    return states;
}

// The order matters: AddSleepRuns picks stages by index. The array is static, so the returned span
// stays valid after the call.
std::span<const SleepStage> SleepStages()
{
    static constexpr std::array<SleepStage, 3> STAGES { {
        { "sleep_awake", 1.0f, "GRAPH_SLEEP_W" },
        { "light_sleep", 0.7f, "GRAPH_SLEEP_L" },
        { "deep_sleep", 0.4f, "GRAPH_SLEEP_D" },
    } };
    return STAGES;
}

// Draws one rectangle per run of equal characters, each character taking an equal share of the
// width. "200112" gives awake to 1/6, light to 3/6, deep to 5/6 and awake to 1. Heights grow with
// animRate while widths are final from the start.
void AddSleepRuns(CustomMeshBuffer& bar, std::string_view states, float animRate)
{
    struct Look {
        const char* label;
        float height;
    };
    auto lookOf = [](char c) -> Look {
        const auto stages = SleepStages();
        // '0' is light sleep and '1' deep sleep; other characters, '2' among them, are drawn as
        // awake.
        const SleepStage& stage = c == '0' ? stages[1] : c == '1' ? stages[2] : stages[0];
        return { stage.colour, stage.height };
    };
    const std::size_t length = states.size();
    // Position `length` is an end marker that differs from every character, so the last run is
    // closed too; -1 stands for it.
    int current = -1;
    float runStart = 0;
    for (std::size_t i = 0; i <= length; ++i) {
        // The cast to unsigned char keeps a character from equalling the -1 marker. For an empty
        // string the marker matches at once, so the division by length below is not reached.
        int c = i < length ? static_cast<unsigned char>(states[i]) : -1;
        if (c == current)
            continue;
        float x = static_cast<float>(i) / static_cast<float>(length);
        // At position 0 there is no earlier run to close; the first character just opens one.
        if (i != 0) {
            Look look = lookOf(static_cast<char>(current));
            bar.AddRect({ runStart, look.height * animRate }, { x, 0 }, ColorSet::GetColor(look.label));
        }
        runStart = x;
        current = c;
    }
}

void DrawSleepGraph(const Target& t, std::span<const ChartInput::Sleep> data)
{
    if (!t.bar)
        return;
    BeginBar(t);
    if (!data.empty())
        AddSleepRuns(*t.bar, DaySleepStateString(data), t.animRate);
    EndBar(t);
}

// Finds the time under a pointer whose x is measured from the chart's centre. Returns nothing when
// the pointer is beside the chart or the chart has no size.
std::optional<SleepCursor> FindSleepCursor(const ChartInput::Sleep& sleep, Vector2 pointer, float width, float height)
{
    if (!(width > 0) || !(height > 0))
        return std::nullopt;
    float px = pointer.x / width + 0.5f;
    if (!(px >= 0 && px <= 1))
        return std::nullopt;
    // The whole width, the two added awake ends included, maps onto the sleep's duration.
    double total = (sleep.up - sleep.down).TotalMinutes();
    // Cuts down to whole five-minute steps. For a sleep of 480 minutes, a px of 0.76 is 364.8
    // minutes, so 72 steps, and the cursor shows 360 minutes after lying down.
    int steps = static_cast<int>(static_cast<double>(px) * total / 5.0);
    SleepCursor cursor;
    cursor.px = px;
    cursor.time = sleep.down.AddMinutes(steps * 5.0);
    cursor.text = DisplayFormat::Current().Time(cursor.time);
    // Back in local units from the centre: right of the cursor line, at nine tenths of the upper
    // half.
    cursor.textPosition = { (px - 0.5f) * width + CURSOR_TEXT_OFFSET_X, height * 0.5f * 0.9f };
    return cursor;
}

// Both pointers may be null: without a sleep the grid and overlay remain, and without a cursor no
// line is drawn.
void DrawSleepSingleGraph(const Target& t, const ChartInput::Sleep* sleep, const SleepCursor* cursor)
{
    if (!t.bar)
        return;
    BeginBar(t);
    // The added awake characters frame the sleep as in the day chart, and keep the string from
    // being empty.
    if (sleep)
        AddSleepRuns(*t.bar, "2" + sleep->stages + "2", t.animRate);
    if (cursor)
        t.bar->AddLine({ cursor->px, 0 }, { cursor->px, 1 }, Color::Black(), 2.0f);
    EndBar(t);
}

std::array<int, SPORT_CLASS_NUM> CountSportClasses(std::span<const ChartInput::RateSlot> data)
{
    std::array<int, SPORT_CLASS_NUM> counts {};
    for (const auto& d : data) {
        int c = d.activityClass;
        // Entries with a class out of range are left out, so the shares drawn later refer to the
        // classified half-hours alone.
        if (c >= 0 && c < SPORT_CLASS_NUM)
            ++counts[static_cast<std::size_t>(c)];
    }
    return counts;
}

Color32 SportClassColor(int sportClass)
{
    static constexpr std::array<Color32, SPORT_CLASS_NUM> COLORS { {
        { 0, 255, 255, 255 },
        { 0, 183, 238, 255 },
        { 0, 104, 183, 255 },
        { 228, 0, 127, 255 },
        { 229, 0, 79, 255 },
    } };
    // A class out of range takes the colour of the nearest valid one; SportClassKey clamps the
    // same way, so name and colour agree.
    return COLORS[static_cast<std::size_t>(std::clamp(sportClass, 0, SPORT_CLASS_NUM - 1))];
}

std::string SportClassKey(int sportClass) { return "intensity_" + std::to_string(std::clamp(sportClass, 0, SPORT_CLASS_NUM - 1)); }

// Heights are normalised, and the lines span the full width.
void AddGridLines(CustomMeshBuffer& bar, std::span<const float> heights)
{
    for (float y : heights)
        bar.AddLine({ 0, y }, { 1, y }, Style::Colors().DIVIDER, 2.0f);
}

// Makes a point for each slot, including those without activity, which the chart skips; these rest
// on the bottom margin. The running total follows the order of the data, so slots have to be in
// time order: 200, 0 and 300 steps show totals of 200, 200 and 500.
std::vector<ReadoutPoint> SportReadout(std::span<const ChartInput::SportSlot> data, SPORT_VALUE kind)
{
    const DisplayFormat& format = DisplayFormat::Current();
    const float k = SPORT_TOP / SportMax(data, kind);
    std::vector<ReadoutPoint> points;
    long long total = 0;
    for (const auto& d : data) {
        const float value = SportValue(d, kind);
        std::string text;
        switch (kind) {
        case SPORT_VALUE::STEP:
            total += std::max(d.steps, 0);
            text = Joined(format.Integer(d.steps) + " " + StringTable::GetString("step"),
                Format(StringTable::GetString("chart_total_so_far"), format.Integer(total)));
            break;
        case SPORT_VALUE::DISTANCE:
            text = format.Kilometres(d.distance, 2);
            break;
        case SPORT_VALUE::CALORIE:
            text = format.Kilocalories(d.calories);
            break;
        }
        points.push_back({ TimeAxisX(d.time), std::max(value, 0.0f) * k + BOTTOM_MARGIN, Joined(HalfHourText(d.time), text) });
    }
    return points;
}

std::vector<ReadoutPoint> RateReadout(std::span<const ChartInput::RateSlot> data)
{
    std::vector<ReadoutPoint> points;
    // Skips the same slots as DrawRateGraph, so a tap finds only points that have a dot.
    for (const auto& d : data)
        if (d.bpm > 0)
            points.push_back({ TimeAxisX(d.time), static_cast<float>(d.bpm) / RATE_SCALE_MAX * RATE_TOP + BOTTOM_MARGIN,
                Joined(HalfHourText(d.time), DisplayFormat::Current().BeatsPerMinute(d.bpm)) });
    return points;
}

// The point sits on the upper dot of the range, while its text gives both values.
std::vector<ReadoutPoint> BpReadout(std::span<const ChartInput::BpSlot> data, const ValueAxis& axis)
{
    std::vector<ReadoutPoint> points;
    for (const auto& d : data)
        points.push_back({ TimeAxisX(d.time), axis.Normalised(static_cast<float>(d.high)) + BOTTOM_MARGIN,
            Joined(DisplayFormat::Current().Time(d.time), DisplayFormat::Current().BloodPressure(d.high, d.low)) });
    return points;
}

// One point per class that occurs, in the middle of its section and with half the section's width
// as its reach. Counts of 2, 0 and 6 give the first a share of 0.25, centred at 0.125, and the
// third 0.75, centred at 0.625. Each count is a half-hour, so 2 reads as 60 minutes.
std::vector<ReadoutPoint> RateSportReadout(const std::array<int, SPORT_CLASS_NUM>& counts)
{
    std::vector<ReadoutPoint> points;
    int sum = 0;
    for (int c : counts)
        sum += c;
    if (sum <= 0)
        return points;
    float start = 0;
    for (int i = 0; i < SPORT_CLASS_NUM; ++i) {
        const int count = counts[static_cast<std::size_t>(i)];
        const float share = static_cast<float>(count) / static_cast<float>(sum);
        if (count > 0)
            points.push_back({ start + share / 2, 0.5f,
                Joined(StringTable::GetString(SportClassKey(i)), DisplayFormat::Current().Duration(count * 30)), share / 2 });
        start += share;
    }
    return points;
}

// Sections lie side by side in class order at full height and do not grow with animRate.
// RateSportReadout adds up the same shares, so both have to keep this order.
void DrawRateSportGraph(const Target& t, const std::array<int, SPORT_CLASS_NUM>& counts)
{
    if (!t.bar)
        return;
    BeginBar(t);
    int sum = 0;
    for (int c : counts)
        sum += c;
    // With no half-hours at all the shares are undefined; the bar stays empty.
    if (sum > 0) {
        float start = 0;
        for (int i = 0; i < SPORT_CLASS_NUM; ++i) {
            float share = static_cast<float>(counts[static_cast<std::size_t>(i)]) / static_cast<float>(sum);
            t.bar->AddRect({ start, 1 }, { start + share, 0 }, SportClassColor(i));
            start += share;
        }
    }
    EndBar(t);
}

} // namespace nv::GraphGeometry
