/*
 * Turns radar chart values into triangles appended to a caller's mesh. AxisAngle and OnAxis place
 * a point in the normalised space, Add maps it through the Frame, and each shape indexes its
 * vertices from the mesh's size on entry, so several shapes can share one mesh. AddBackground
 * combines spokes and polygon outlines, with GridValues supplying the inner rings.
 */
#include "charts/RadarChartGeometry.h"

#include "engine/ui/Style.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace nv::RadarChartGeometry {

namespace {

    const Color SPOKE_COLOR { 166.0f / 255, 188.0f / 255, 206.0f / 255, 1 };
    const Color OUTER_COLOR { 0.2f, 0.2f, 0.2f, 1 };
    const Color GRID_COLOR { 0.8f, 0.8f, 0.8f, 1 };
    // On the dark card the outline turns light and the grid dim, as they stand on white.
    const Color SPOKE_COLOR_DARK { 0.42f, 0.49f, 0.55f, 1 };
    const Color OUTER_COLOR_DARK { 0.8f, 0.83f, 0.86f, 1 };
    const Color GRID_COLOR_DARK { 0.3f, 0.35f, 0.39f, 1 };

    Vector2 OnAxis(float angle, float radius) { return { std::cos(angle) * radius + 0.5f, std::sin(angle) * radius + 0.5f }; }

    void Add(UiMesh& mesh, const Frame& frame, Vector2 p, Color color) { mesh.Add({ frame.CreatePos(p.x, p.y), color, { 0, 0 } }); }

} // namespace

// With n = 5, k = 0 gives 90° and k = 1 gives 18°, returned as about 0.314 radians. `n` must not
// be 0; the callers here check it first.
float AxisAngle(int k, int n)
{
    return static_cast<float>((90.0 - 360.0 / n * k) * std::numbers::pi / 180.0);
}

void AddPolygon(UiMesh& mesh, const Frame& frame, std::span<const float> values, Color color)
{
    const int n = static_cast<int>(values.size());
    if (n < 3)
        return;
    const int s = static_cast<int>(mesh.vertices.size());
    Add(mesh, frame, { 0.5f, 0.5f }, color);
    for (int k = 1; k <= n; ++k) {
        Add(mesh, frame, OnAxis(AxisAngle(k - 1, n), RADIUS * values[static_cast<std::size_t>(k - 1)]), color);
        mesh.AddTriangle(s, s + k, k == n ? s + 1 : s + k + 1);
    }
}

void AddFrame(UiMesh& mesh, const Frame& frame, std::span<const float> values, float width, Color color)
{
    const int n = static_cast<int>(values.size());
    if (n < 3)
        return;
    const int s = static_cast<int>(mesh.vertices.size());
    // Half the band's extent along a spoke, longer than width / 2 because the edges cross the
    // spoke at a slant. For n = 5 and width 0.02 it is about 0.0124, which makes the band 0.02
    // wide when all values are equal.
    const float d = width / static_cast<float>(std::cos(std::numbers::pi / n)) * 0.5f;
    for (int i = 0; i < n; ++i) {
        const float angle = AxisAngle(i, n);
        const float v = values[static_cast<std::size_t>(i)];
        Add(mesh, frame, OnAxis(angle, v * RADIUS - d), color);
        Add(mesh, frame, OnAxis(angle, v * RADIUS + d), color);
    }
    const int m = 2 * n;
    for (int i = 0; i < n; ++i) {
        // b is corner i's outer vertex and b - 1 its inner one. The modulo joins the last corner
        // to the first: for n = 5 and i = 4 the triangles are (8, 9, 0) and (0, 9, 1), counted
        // from s.
        const int b = 2 * i + 1;
        mesh.AddTriangle(s + (b - 1) % m, s + b % m, s + (b + 1) % m);
        mesh.AddTriangle(s + (b + 1) % m, s + b % m, s + (b + 2) % m);
    }
}

void AddAxis(UiMesh& mesh, const Frame& frame, int n, float value, float width, Color color)
{
    if (n < 1 || value == 0)
        return;
    const Vector2 c { 0.5f, 0.5f };
    // Dividing by value keeps the width independent of the spoke's length: each side spans alpha ×
    // value × RADIUS = width / 2 of arc.
    const float alpha = width / value;
    for (int k = 0; k < n; ++k) {
        const float theta = AxisAngle(k, n);
        const Vector2 p1 = c + Vector2 { std::cos(theta - alpha), std::sin(theta - alpha) } * (value * RADIUS);
        const Vector2 p2 = c + Vector2 { std::cos(theta + alpha), std::sin(theta + alpha) } * (value * RADIUS);
        // Half the outer edge laid either side of the centre, so the spoke is an even strip and
        // not a wedge.
        const Vector2 a = c + (p1 - p2) / 2;
        const Vector2 b = c + (p2 - p1) / 2;
        const int s = static_cast<int>(mesh.vertices.size());
        for (Vector2 p : { a, b, p1, p2 })
            Add(mesh, frame, p, color);
        mesh.AddTriangle(s, s + 3, s + 2);
        mesh.AddTriangle(s, s + 1, s + 3);
    }
}

std::vector<float> GridValues(const Background& bg)
{
    std::vector<float> values;
    if (!bg.drawMajorGrid || bg.majorGridInterval <= 0 || bg.majorGridInterval >= bg.maxVolume)
        return values;
    const int n = static_cast<int>(bg.maxVolume / bg.majorGridInterval);
    // Stops before n, as the outer polygon stands there: a maximum of 1 with interval 0.25 gives
    // 0.25, 0.5 and 0.75.
    for (int i = 1; i < n; ++i)
        values.push_back(bg.majorGridInterval * static_cast<float>(i));
    return values;
}

void AddBackground(UiMesh& mesh, const Frame& frame, const Background& bg)
{
    if (bg.maxVolume == 0 || bg.verticesCount < 3)
        return;
    const std::vector<float> outer(static_cast<std::size_t>(bg.verticesCount), bg.maxVolume);
    AddAxis(mesh, frame, bg.verticesCount, bg.maxVolume, bg.lineWidth * 0.5f, Style::Themed(SPOKE_COLOR, SPOKE_COLOR_DARK));
    AddFrame(mesh, frame, outer, bg.lineWidth * 0.3f, Style::Themed(OUTER_COLOR, OUTER_COLOR_DARK));
    for (float v : GridValues(bg)) {
        const std::vector<float> ring(static_cast<std::size_t>(bg.verticesCount), v);
        AddFrame(mesh, frame, ring, bg.lineWidth * 0.5f, Style::Themed(GRID_COLOR, GRID_COLOR_DARK));
    }
}

} // namespace nv::RadarChartGeometry
