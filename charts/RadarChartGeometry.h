#pragma once

#include "engine/ui/UiMesh.h"

#include <span>

namespace nv {

// The radar chart's meshes, free of the scene. Values are normalised: the centre is (0.5, 0.5)
// and a value of 1 reaches 0.5 from it, the edge of the element's rectangle. Axis k of N points
// at 90° - 360° / N × k (axis 0 straight up, the others clockwise).
namespace RadarChartGeometry {

    inline constexpr float RADIUS = 0.5f;

    // The element's rectangle: a normalised point (x, y) lands at ((x - pivot.x) × size.x,
    // (y - pivot.y) × size.y).
    struct Frame {
        Vector2 pivot { 0.5f, 0.5f };
        Vector2 size { 1, 1 };
        Vector2 CreatePos(float x, float y) const { return { (x - pivot.x) * size.x, (y - pivot.y) * size.y }; }
    };

    // In radians.
    float AxisAngle(int k, int n);

    // A filled polygon: the centre, then one corner per value, each a triangle with the next.
    void AddPolygon(UiMesh& mesh, const Frame& frame, std::span<const float> values, Color color);
    // A band `width` wide along the polygon through the values (mitred at the corners).
    void AddFrame(UiMesh& mesh, const Frame& frame, std::span<const float> values, float width, Color color);
    // One spoke per axis from the centre to `value`, about `width` wide at its outer end.
    void AddAxis(UiMesh& mesh, const Frame& frame, int n, float value, float width, Color color);

    struct Background {
        int verticesCount = 5;
        float maxVolume = 1.0f;
        float lineWidth = 0.02f;
        bool drawMajorGrid = true;
        float majorGridInterval = 0.25f;
    };
    // Spokes, the outer polygon, then the inner grid polygons.
    void AddBackground(UiMesh& mesh, const Frame& frame, const Background& bg);
    // The values of the inner grid polygons.
    std::vector<float> GridValues(const Background& bg);

} // namespace RadarChartGeometry

} // namespace nv
