#pragma once

#include "charts/CustomMeshBuffer.h"

namespace nv {

// The ring of RingGraphDrawer: a square background and a sector growing clockwise from twelve
// o'clock, in the renderer's normalised space ((0, 0) lower-left, (1, 1) upper-right).
namespace RingGraphGeometry {

    inline constexpr float PI = 3.14159265358979323846f;
    inline constexpr float SECTOR_STEP = PI / 8.0f; // 22.5 degrees
    inline constexpr float RADIUS = 0.49f;

    // The end angle of the sector in radians, clockwise from straight up; the value is clamped to
    // 0..1 first.
    float EndAngle(float value, float animRate);
    // One triangle from the centre covering the angles a0 to a1.
    void DrawArc(CustomMeshBuffer& render, float a0, float a1, Color32 color);
    // Clears the renderer, adds the background and the sector, and ends the update.
    void Draw(CustomMeshBuffer& render, float value, float animRate, Color ringColor, Color bgColor);

} // namespace RingGraphGeometry

} // namespace nv
