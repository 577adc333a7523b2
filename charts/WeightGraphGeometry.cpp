/*
 * Turns weight records into positions in a unit square and draws them as lines and dots on two
 * mesh buffers, keeping no state between calls. WeightAxis settles the value range first; the same
 * axis and unitPerKg must then go to DrawWeightGraph and AddGoalLine, or the dots and the goal
 * would stand at different scales. DrawWeightGraph returns the placed dots by record index, and
 * GetNearestPointData searches that result for the one a tap means.
 */
#include "charts/WeightGraphGeometry.h"

#include "charts/GraphGeometry.h"

#include <algorithm>
#include <cmath>

namespace nv::WeightGraphGeometry {

Color GraphColor() { return Color { 1.0f / 255, 156.0f / 255, 223.0f / 255, 1 }; }

ValueAxis WeightAxis(std::span<const Record> data, float unitPerKg, std::optional<float> goalKg)
{
    std::vector<float> weights;
    for (const Record& r : data)
        if (r.kg > 0 && std::isfinite(r.kg))
            weights.push_back(r.kg * unitPerKg);
    // The goal is shown only beside readings: alone it would set the range of an empty chart.
    if (goalKg && !weights.empty())
        weights.push_back(*goalKg * unitPerKg);
    // The minimum span is converted too, so the range covers the same real width in any unit: at 2
    // units to the kilogram it is 20.
    return ValueAxis::Around(weights, MIN_WEIGHT_SPAN * unitPerKg, AXIS_STEPS);
}

Vector2 DaysAndWeightToGraphPosition(float days, float weight, const ValueAxis& axis, float unitPerKg)
{
    const float shown = std::clamp(axis.Normalised(weight * unitPerKg), 0.0f, 1.0f);
    // With 7 days and a weight halfway up the axis, x is 1 - 7/28 = 0.75 and y is 0.05 + 0.5 *
    // 0.85 = 0.475. The clamp holds the height alone; more than 28 days gives an x below 0.
    return { days * (-1.0f / GRPAH_DAYS) + 1.0f, BOTTOM_MARGIN + shown * (GRAPH_MAX_RATE - BOTTOM_MARGIN) };
}

std::optional<int> DaysBefore(const Record& record, DateTime baseDate)
{
    if (!record.time)
        return std::nullopt;
    return (baseDate - *record.time).Days();
}

std::vector<std::optional<GraphPointData>> DrawWeightGraph(CustomMeshBuffer* bar, CustomMeshBuffer* circle,
    std::span<const Record> data, DateTime baseDate, float animRate, float height, const ValueAxis& axis,
    float unitPerKg)
{
    const Color color = GraphColor();
    const Color lineColor = color.WithAlpha(0.5f);
    if (bar)
        bar->BeginBufferUpdate();
    if (circle)
        circle->BeginBufferUpdate();
    std::vector<std::optional<GraphPointData>> points(data.size());
    std::optional<Vector2> previous;
    // A rate of 0.5 over five records gives 2.5, so records 0, 1 and 2 are drawn. The second loop
    // test holds the index in range when the rate exceeds 1.
    const float shown = animRate * static_cast<float>(data.size());
    for (std::size_t i = 0; static_cast<float>(i) < shown && i < data.size(); ++i) {
        const Record& r = data[i];
        // Not-a-number fails this test too.
        if (!(r.kg > 0))
            continue;
        const std::optional<int> days = DaysBefore(r, baseDate);
        if (!days)
            continue;
        const Vector2 p = DaysAndWeightToGraphPosition(static_cast<float>(*days), r.kg, axis, unitPerKg);
        points[i] = GraphPointData { p, r };
        // A skipped record does not break the line: it joins the points around it.
        if (previous && bar)
            bar->AddLine(*previous, p, lineColor, LINE_WIDTH);
        if (circle)
            circle->AddQuad(p, { DOT_SIZE, DOT_SIZE }, color);
        previous = p;
    }
    if (bar)
        bar->EndBufferUpdate();
    if (circle) {
        // The four dots stand at the middle of each week. The offset is turned into a share of the
        // height, -40 of 400 being -0.1, which lies below the chart; without a height there is
        // nothing to divide by.
        if (height > 0)
            for (float x : { 0.125f, 0.375f, 0.625f, 0.875f })
                circle->AddQuad({ x, TEXT_OFFSET_Y / height }, { AXIS_DOT_SIZE, AXIS_DOT_SIZE }, color);
        circle->EndBufferUpdate();
    }
    return points;
}

void AddGoalLine(CustomMeshBuffer& bar, float goalKg, const ValueAxis& axis, float unitPerKg, float width, Color color)
{
    // The height does not depend on the day, so 0 merely fills the argument.
    GraphGeometry::AddDashedLine(bar, DaysAndWeightToGraphPosition(0, goalKg, axis, unitPerKg).y, width, color);
}

std::optional<std::size_t> GetNearestPointData(std::span<const std::optional<GraphPointData>> points, Vector2 point)
{
    std::optional<std::size_t> nearest;
    // Squared distances are compared, which spares the root: the limit of 0.25 becomes 0.0625.
    float best = CLICK_HIT_LENGTH * CLICK_HIT_LENGTH;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (!points[i])
            continue;
        const Vector2 d = points[i]->mPoint - point;
        const float sq = d.x * d.x + d.y * d.y;
        // Strictly nearer: on a tie the earlier dot stays.
        if (sq < best || (!nearest && sq <= best)) {
            best = sq;
            nearest = i;
        }
    }
    return nearest;
}

} // namespace nv::WeightGraphGeometry
