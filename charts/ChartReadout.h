#pragma once

#include "charts/CustomMeshBuffer.h"
#include "engine/math/Geometry.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace nv {

class Text;

// One thing a chart shows that a finger can pick: where it is in the chart's normalised space
// ((0, 0) lower-left, (1, 1) upper-right) and what it reads, time and value ("12:30 · 845 steps").
struct ReadoutPoint {
    float x = 0;
    float y = 0;
    std::string text;
    // A point that stands for a stretch (a share of a bar) is picked anywhere within this of x.
    float halfWidth = 0;
};

// The value and time under the finger, one for every chart: the chart lists its points, forwards
// the pointer, and the readout picks the point nearest the finger along x, marks it with a line
// through the whole height and shows its text in a label.
//
// To use it in a chart: call SetPoints whenever the data changes (this clears the choice); on a
// press or drag call SelectAt with the pointer in the chart's local units; while drawing, add
// AddCursor to the line buffer's update; after drawing, call ShowIn with the label. A tap on the
// chosen point again clears it (Toggle).
class ChartReadout {
public:
    static constexpr float LINE_WIDTH = 3.0f;
    static constexpr float MARK_SIZE = 22.0f;

    void SetPoints(std::vector<ReadoutPoint> points);
    const std::vector<ReadoutPoint>& Points() const { return mPoints; }

    // The point whose stretch holds the normalised `x`, else the one nearest it within `maxGap`;
    // none outside 0..1 or without points. On a tie the earlier point.
    std::optional<std::size_t> PointAt(float x, float maxGap = 1.0f) const;
    // Picks the point under a pointer given in local units of a chart of `size` whose origin is its
    // centre; true when the choice changed.
    bool SelectAt(Vector2 local, Vector2 size, float maxGap = 1.0f);
    // As SelectAt, but a tap on the chosen point clears the choice.
    bool Toggle(Vector2 local, Vector2 size, float maxGap = 1.0f);
    void Select(std::optional<std::size_t> index);
    void Clear() { Select(std::nullopt); }
    std::optional<std::size_t> Selected() const { return mSelected; }
    const ReadoutPoint* Current() const;

    // The cursor line from the bottom to the top at the chosen point, and a mark at the point on
    // `marks` if given; nothing without a choice. Inside both buffers' updates.
    void AddCursor(CustomMeshBuffer& lines, CustomMeshBuffer* marks, Color color) const;
    // Shows the chosen point's text in `label`, or hides the label without a choice.
    void ShowIn(Text* label) const;

private:
    std::vector<ReadoutPoint> mPoints;
    std::optional<std::size_t> mSelected;
};

} // namespace nv
