#pragma once

#include "engine/math/Geometry.h"

#include <array>
#include <string>

namespace nv {

// Where GridLinesController puts the axis and the five bpm lines of the beat graph, in the
// plotting rectangle's local space (origin at its centre).
struct GridLineLayout {
    struct Line {
        Vector2 p1;
        Vector2 p2;
        std::string label;
    };

    float graphWidth = 0;
    float graphHeight = 0;
    float graphHorizontalMargin = 0;
    float graphVerticalMargin = 0;
    float graphX0 = 0;
    float graphXmax = 0;
    float graphY0 = 0;
    float graphYmax = 0;
    // The vertical axis, then the middle, upper quarter, lower quarter, top and bottom lines.
    std::array<Line, 6> lines;

    static GridLineLayout Compute(float width, float height, int bpmMin, int bpmMax);
};

} // namespace nv
