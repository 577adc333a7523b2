#pragma once

#include "charts/ChartInputs.h"
#include "charts/ChartReadout.h"
#include "charts/CustomMeshBuffer.h"
#include "charts/ValueAxis.h"
#include "platform/DateTime.h"

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace nv {

// The chart meshes of GraphDrawer, free of the scene so that each chart can be built and checked
// on plain buffers. Every chart is drawn in the normalised space of the renderers: (0, 0) the
// lower-left and (1, 1) the upper-right corner of the drawer.
namespace GraphGeometry {

    inline constexpr float BOTTOM_MARGIN = 0.0f;
    inline constexpr float TEXT_OFFSET_Y = -40.0f;
    inline constexpr int GRAPH_BP_MAX = 230;
    inline constexpr int GRAPH_BP_LOW = 30;
    inline constexpr int GRAPH_BP_STEP = 50;
    // The blood-pressure range follows the day's readings, at least this wide (mmHg).
    inline constexpr float MIN_BP_SPAN = 40.0f;
    inline constexpr int SPORT_CLASS_NUM = 5;

    // What a chart is drawn on and how far it has grown. `circle` may be absent (a drawer
    // without a dot renderer); `bar` is required by every chart.
    struct Target {
        CustomMeshBuffer* bar = nullptr;
        CustomMeshBuffer* circle = nullptr;
        float animRate = 1; // 0 to 1
        float width = 0;    // the drawer's size in local units
        float height = 0;
        // Heights of grid lines drawn under the data, and what is drawn over it (a goal, the
        // readout's cursor) before the update ends.
        std::span<const float> grid = {};
        std::function<void(CustomMeshBuffer& bar, CustomMeshBuffer* circle)> overlay = {};
    };

    // The centre of a time's half-hour slot among the day's 48, from 1/96 to 95/96.
    float TimeAxisX(const DateTime& time);

    // Four dots under the chart between the time labels (03:00, 09:00, 15:00, 21:00).
    void AddAxisDots(CustomMeshBuffer& circle, float height, Color color);

    // Which measure of the half hours the activity bars show.
    enum class SPORT_VALUE { STEP = 0, DISTANCE = 1, CALORIE = 2 };
    float SportValue(const ChartInput::SportSlot& d, SPORT_VALUE kind);
    // Bars scaled to the day's largest value of `kind`.
    void DrawSportGraph(const Target& t, std::span<const ChartInput::SportSlot> data,
        SPORT_VALUE kind = SPORT_VALUE::STEP);
    // The value the bars draw at their top height (the day's largest, at least 1 step), and the
    // value at the chart's top edge, which the value labels are placed against.
    float SportMax(std::span<const ChartInput::SportSlot> data, SPORT_VALUE kind);
    float SportValueAtTop(std::span<const ChartInput::SportSlot> data, SPORT_VALUE kind);

    // The day's steps added up against the day's goal: a line from 00:00 through the end of every
    // half hour, and the goal as a horizontal line, on a scale of their own whose top (the goal or
    // the day's total, whichever is more) lies at the bars' top height. Where the line meets the
    // goal line, the goal was reached. The goal line is dashed; none for a goal of 0.
    inline constexpr float GOAL_LINE_WIDTH = 3.0f;
    // A goal's dashed line across the chart at height `y`, dashes of fixed length in local units
    // of a chart `width` wide.
    void AddDashedLine(CustomMeshBuffer& bar, float y, float width, Color color);
    struct StepGoalLines {
        std::vector<Vector2> total; // the added-up line's points
        std::optional<float> goalY; // the goal line's height
    };
    StepGoalLines StepGoal(std::span<const ChartInput::SportSlot> data, int goal);
    void AddStepGoal(CustomMeshBuffer& bar, const StepGoalLines& lines, float animRate, float width, Color totalColor,
        Color goalColor);
    // The half hours with a reading, joined by a line.
    void DrawRateGraph(const Target& t, std::span<const ChartInput::RateSlot> data);
    // The rate at the chart's top edge (the scale is fixed: 200 bpm at 0.9 of the height).
    float RateValueAtTop();
    // The value range of a day's blood pressure in four round steps; 30 to 230 mmHg without
    // readings.
    ValueAxis BpAxis(std::span<const ChartInput::BpSlot> data);
    // In detail mode, five grid lines at the range's steps under the ranges.
    void DrawBPGraph(const Target& t, std::span<const ChartInput::BpSlot> data, bool isDetail, const ValueAxis& axis);

    // The day's sleeps as one state string: the lines one after the other with one awake
    // character ('2') per whole five minutes between a sleep's end and the next one's start, and
    // one more at each end.
    std::string DaySleepStateString(std::span<const ChartInput::Sleep> data);
    // One rectangle on the bottom edge per run of equal characters: '0' light sleep (0.7 high),
    // '1' deep sleep (0.4), anything else awake (1.0); heights grow with `animRate`.
    void AddSleepRuns(CustomMeshBuffer& bar, std::string_view states, float animRate);
    void DrawSleepGraph(const Target& t, std::span<const ChartInput::Sleep> data);

    // The time under a pointer on the one-sleep chart.
    struct SleepCursor {
        float px = 0;       // normalised x of the cursor line
        DateTime time;      // the sleep's start plus the whole five minutes under the cursor
        std::string text;   // "HH:mm"
        Vector2 textPosition; // local position of the read-out
    };
    // None when the pointer lies outside the chart's width or the chart has no size.
    std::optional<SleepCursor> FindSleepCursor(const ChartInput::Sleep& sleep, Vector2 pointer, float width, float height);
    // Draws the sleep (if any) and, when `cursor` is given, the cursor line. Ends the update.
    void DrawSleepSingleGraph(const Target& t, const ChartInput::Sleep* sleep, const SleepCursor* cursor);

    // The half-hours by activity class.
    std::array<int, SPORT_CLASS_NUM> CountSportClasses(std::span<const ChartInput::RateSlot> data);
    // One full-height bar divided left to right by the shares of the five classes.
    void DrawRateSportGraph(const Target& t, const std::array<int, SPORT_CLASS_NUM>& counts);

    // The colour of an activity class, 0 to 4.
    Color32 SportClassColor(int sportClass);
    // The message key of an activity class's name, 0 to 4.
    std::string SportClassKey(int sportClass);

    // Light horizontal lines across the chart at normalised heights, under a detail chart's values.
    void AddGridLines(CustomMeshBuffer& bar, std::span<const float> heights);

    // What a finger reads on each chart: every half hour of a sport day ("12:30–13:00 · 845
    // steps", with the day's total so far for steps), every half hour with a heart rate, every
    // blood-pressure reading, and every activity class of the share bar with its time.
    std::vector<ReadoutPoint> SportReadout(std::span<const ChartInput::SportSlot> data, SPORT_VALUE kind);
    std::vector<ReadoutPoint> RateReadout(std::span<const ChartInput::RateSlot> data);
    std::vector<ReadoutPoint> BpReadout(std::span<const ChartInput::BpSlot> data, const ValueAxis& axis);
    std::vector<ReadoutPoint> RateSportReadout(const std::array<int, SPORT_CLASS_NUM>& counts);

    // The sleep stages from the top down: their message key, bar height and colour label.
    struct SleepStage {
        const char* key;
        float height;
        const char* colour;
    };
    std::span<const SleepStage> SleepStages();

} // namespace GraphGeometry

} // namespace nv
