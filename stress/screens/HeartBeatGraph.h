#pragma once

#include "engine/math/Geometry.h"
#include "stress/screens/HeartDataWithTimeStamp.h"

#include <span>

namespace nv {

// The beat graph's mapping of (seconds, bpm) into the plotting rectangle, centred on it: the
// measurement spans the width less a twelfth on each side, the bpm range 80 % of the height from a
// tenth above the bottom.
struct HeartBeatGraphMetrics {
    float graphWidth = 0;
    float graphHeight = 0;
    float graphHorizontalMargin = 0;
    float graphVerticalMargin = 0;
    float graphHorizontalStep = 0;
    float graphVerticalStep = 0;
    float graphX0 = 0;
    float graphY0 = 0;
    int bpmMin = 0; // the range the line is drawn against

    // bpmMin and bpmMax must make a range (DisplayRange gives one).
    static HeartBeatGraphMetrics Compute(float width, float height, int measurementLength, int bpmMin, int bpmMax);
    Vector2 Position(float time, int bpm) const;
};

// The bpm range as the graph keeps it: 50 to 70 at the start, its top climbing by at most 10 a
// beat while its bottom is refitted to the data at once.
struct BpmRange {
    int min = 50;
    int max = 70;

    // Applies one beat's range rule over all stored beats; true when the range changed.
    bool Update(std::span<const HeartDataWithTimeStamp> beats);
    // The range to draw: this one, or while the rule leaves it empty or upside down (first beats
    // well above 70), the tens around the data from the bottom up, so that the grid keeps its
    // order and every beat stays on the plot.
    BpmRange DisplayRange(std::span<const HeartDataWithTimeStamp> beats) const;
    bool operator==(const BpmRange&) const = default;
};

} // namespace nv
