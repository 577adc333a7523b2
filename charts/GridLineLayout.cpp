/*
 * Lays out the axis and bpm lines of a graph inside a rectangle whose origin is its centre,
 * leaving a twelfth of the width and a tenth of the height free on each side.
 */
#include "charts/GridLineLayout.h"

#include "platform/Format.h"
#include "platform/display/DisplayFormat.h"

namespace nv {

GridLineLayout GridLineLayout::Compute(float width, float height, int bpmMin, int bpmMax)
{
    GridLineLayout g;
    g.graphWidth = width;
    g.graphHeight = height;
    g.graphHorizontalMargin = width / 12;
    g.graphVerticalMargin = height / 10;
    g.graphX0 = width / 12 - width / 2;
    g.graphXmax = width / 2 - width / 12;
    g.graphY0 = height / 10 - height / 2;
    g.graphYmax = height / 2 - height / 10;

    // Whole bpm labels with truncated divisions, like the screen's own scale.
    int span = bpmMax - bpmMin;
    float quarter = (g.graphYmax - g.graphY0) * 0.25f;
    // The plot is symmetric about 0, so the middle line sits at y 0 and `quarter` is half of
    // graphYmax. For height 100 the lines lie at -40, -20, 0, 20 and 40; for 30 to 200 bpm they
    // read 30, 72, 115, 156 and 200.
    g.lines = { {
        { { g.graphX0, g.graphYmax }, { g.graphX0, -g.graphYmax }, "" },
        { { g.graphX0, 0 }, { g.graphXmax, 0 }, DisplayFormat::Current().Integer(bpmMin + span / 2) },
        { { g.graphX0, quarter }, { g.graphXmax, quarter }, DisplayFormat::Current().Integer(bpmMin + (span / 4) * 3) },
        { { g.graphX0, -quarter }, { g.graphXmax, -quarter }, DisplayFormat::Current().Integer(bpmMin + span / 4) },
        { { g.graphX0, g.graphYmax }, { g.graphXmax, g.graphYmax }, DisplayFormat::Current().Integer(bpmMax) },
        { { g.graphX0, g.graphY0 }, { g.graphXmax, g.graphY0 }, DisplayFormat::Current().Integer(bpmMin) },
    } };
    return g;
}

} // namespace nv
