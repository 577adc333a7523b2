/*
 * Builds the sector as a fan of triangles around (0.5, 0.5), whole steps first and the remainder
 * last, after the background so that the ring lies over it.
 */
#include "charts/RingGraphGeometry.h"

#include <algorithm>
#include <cmath>

namespace nv::RingGraphGeometry {

float EndAngle(float value, float animRate)
{
    return animRate * (std::clamp(value, 0.0f, 1.0f) * PI * 2.0f);
}

void DrawArc(CustomMeshBuffer& render, float a0, float a1, Color32 color)
{
    const Vector2 c { 0.5f, 0.5f };
    // PI / 2 minus the angle turns clockwise from twelve o'clock into the counter-clockwise angle
    // cos and sin expect: a0 = 0 gives (0.5, 0.99).
    Vector2 p0 = c + Vector2 { std::cos(PI / 2 - a0), std::sin(PI / 2 - a0) } * RADIUS;
    Vector2 p1 = c + Vector2 { std::cos(PI / 2 - a1), std::sin(PI / 2 - a1) } * RADIUS;
    render.AddTriangle(c, p0, p1, color);
}

void Draw(CustomMeshBuffer& render, float value, float animRate, Color ringColor, Color bgColor)
{
    render.BeginBufferUpdate();
    render.AddRect({ 0.01f, 0.99f }, { 0.99f, 0.01f }, bgColor);
    Color32 ring = Color32::FromColor(ringColor);
    float end = EndAngle(value, animRate);
    // Value 0.3 at rate 1 ends at 108 degrees; 108 / 22.5 = 4.8, so four whole triangles, then one
    // from 90 to 108.
    int n = static_cast<int>(end / SECTOR_STEP);
    for (int i = 0; i < n; ++i)
        DrawArc(render, static_cast<float>(i) * SECTOR_STEP, static_cast<float>(i + 1) * SECTOR_STEP, ring);
    // The remainder; a degenerate triangle when the end falls on a step.
    DrawArc(render, static_cast<float>(n) * SECTOR_STEP, end, ring);
    render.EndBufferUpdate();
}

} // namespace nv::RingGraphGeometry
