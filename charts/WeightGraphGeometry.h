#pragma once

#include "charts/ChartInputs.h"
#include "charts/CustomMeshBuffer.h"
#include "charts/ValueAxis.h"
#include "platform/DateTime.h"

#include <optional>
#include <span>
#include <vector>

namespace nv {

// The four-week weight chart of WeightGraphDrawer, free of the scene. Normalised space: (0, 0)
// the lower-left and (1, 1) the upper-right corner of the drawer; today at x = 1, 28 days ago at 0.
namespace WeightGraphGeometry {

    inline constexpr int GRPAH_DAYS = 28;
    // Weights are kilograms, as the scale reports them. The value range follows the readings,
    // at least MIN_WEIGHT_SPAN kg wide, so that a month's change reads as a slope; it is drawn
    // from BOTTOM_MARGIN up to GRAPH_MAX_RATE of the height.
    inline constexpr float MIN_WEIGHT_SPAN = 10.0f;
    inline constexpr int AXIS_STEPS = 4;
    inline constexpr float GRAPH_MAX_RATE = 0.9f;
    inline constexpr float BOTTOM_MARGIN = 0.05f;
    inline constexpr float CLICK_HIT_LENGTH = 0.25f;
    inline constexpr float TEXT_OFFSET_Y = -40.0f;
    inline constexpr float LINE_WIDTH = 6.0f;
    inline constexpr float DOT_SIZE = 14.0f;
    inline constexpr float AXIS_DOT_SIZE = 10.0f;

    using Record = ChartInput::WeightPoint;

    struct GraphPointData {
        Vector2 mPoint;
        Record mData;
    };

    Color GraphColor();

    // The value range of the readings with a weight, and of the goal if one is given, in the shown
    // unit (`unitPerKg` of it to the kilogram: 1 for kilograms).
    ValueAxis WeightAxis(std::span<const Record> data, float unitPerKg = 1.0f, std::optional<float> goalKg = std::nullopt);

    // A value outside the range is drawn at its edge.
    Vector2 DaysAndWeightToGraphPosition(float days, float weight, const ValueAxis& axis, float unitPerKg = 1.0f);

    // Whole days from the record's time to `baseDate` (the day part of the difference); none for
    // a record without a time.
    std::optional<int> DaysBefore(const Record& record, DateTime baseDate);

    // Draws the records that have grown into view (`animRate` of them, oldest first) on `bar`
    // (lines) and `circle` (dots and the four axis dots), either of which may be absent, and
    // returns the drawn dots at their records' indices (none for records not drawn). Ends both
    // updates.
    std::vector<std::optional<GraphPointData>> DrawWeightGraph(CustomMeshBuffer* bar, CustomMeshBuffer* circle,
        std::span<const Record> data, DateTime baseDate, float animRate, float height, const ValueAxis& axis,
        float unitPerKg = 1.0f);

    // The goal as a dashed line across the chart, at its weight's height.
    void AddGoalLine(CustomMeshBuffer& bar, float goalKg, const ValueAxis& axis, float unitPerKg, float width, Color color);

    // The index of the dot nearest to `point` within CLICK_HIT_LENGTH (the earlier one on a tie),
    // or none.
    std::optional<std::size_t> GetNearestPointData(std::span<const std::optional<GraphPointData>> points, Vector2 point);

} // namespace WeightGraphGeometry

} // namespace nv
