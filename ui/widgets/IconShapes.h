#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>

namespace nv::IconRaster {

struct P {
    float x, y;
};

// The parts of the generated pictures, "is p inside" in unit coordinates. Inline, so that a
// shape's constants fold into the sixteen calls a pixel.
inline float SegmentDistance(P p, P a, P b)
{
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float len2 = dx * dx + dy * dy;
    float t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0f, 1.0f);
    const float qx = a.x + t * dx - p.x, qy = a.y + t * dy - p.y;
    return std::sqrt(qx * qx + qy * qy);
}

// How far outside a segment's box a point can still be within halfWidth of it, with room for
// rounding: beyond it the exact distance need not be computed.
inline float Reach(float halfWidth) { return halfWidth * 1.01f + 1e-6f; }

inline bool NearPolyline(P p, std::span<const P> points, float halfWidth)
{
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        // Far outside the segment's box is far from the segment: sixteen samples a pixel make
        // the exact distance the cost of a picture.
        const P a = points[i], b = points[i + 1];
        const float reach = Reach(halfWidth);
        if (p.x < std::min(a.x, b.x) - reach || p.x > std::max(a.x, b.x) + reach || p.y < std::min(a.y, b.y) - reach
            || p.y > std::max(a.y, b.y) + reach)
            continue;
        if (SegmentDistance(p, a, b) <= halfWidth)
            return true;
    }
    return false;
}

// A ring segment from fromDeg to toDeg (clockwise on screen, wrapping past 360).
inline bool Arc(P p, P c, float r, float stroke, float fromDeg, float toDeg)
{
    const float dx = p.x - c.x, dy = p.y - c.y;
    const float outer = r + stroke / 2 + 1e-4f;
    if (std::abs(dx) > outer || std::abs(dy) > outer)
        return false;
    const float d = std::sqrt(dx * dx + dy * dy);
    if (std::abs(d - r) > stroke / 2)
        return false;
    float a = std::atan2(dy, dx) * 180.0f / std::numbers::pi_v<float>;
    if (a < 0)
        a += 360;
    if (fromDeg <= toDeg)
        return a >= fromDeg && a <= toDeg;
    return a >= fromDeg || a <= toDeg;
}

inline bool Triangle(P p, P a, P b, P c)
{
    const auto side = [](P u, P v, P w) { return (v.x - u.x) * (w.y - u.y) - (v.y - u.y) * (w.x - u.x); };
    const float d1 = side(a, b, p), d2 = side(b, c, p), d3 = side(c, a, p);
    const bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);
}

inline bool RoundRect(P p, float x0, float y0, float x1, float y1, float r)
{
    // The box first: most samples of a picture miss most of its rectangles.
    if (p.x < x0 || p.x > x1 || p.y < y0 || p.y > y1)
        return false;
    const float cx = std::clamp(p.x, x0 + r, x1 - r), cy = std::clamp(p.y, y0 + r, y1 - r);
    const float dx = p.x - cx, dy = p.y - cy;
    return dx * dx + dy * dy <= r * r;
}

// The box around points.
struct Box {
    float x0, y0, x1, y1;
    bool Outside(P p, float margin) const { return p.x < x0 - margin || p.x > x1 + margin || p.y < y0 || p.y > y1; }
};

inline Box BoundsOf(std::span<const P> points)
{
    Box box { points[0].x, points[0].y, points[0].x, points[0].y };
    for (const P q : points)
        box = { std::min(box.x0, q.x), std::min(box.y0, q.y), std::max(box.x1, q.x), std::max(box.y1, q.y) };
    return box;
}

// Inside a simple polygon (even-odd rule).
inline bool Polygon(P p, std::span<const P> corners)
{
    bool inside = false;
    for (size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
        const P a = corners[i], b = corners[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

// Polygon() that answers outside its corners' box without looking at an edge. Above or below
// it no edge crosses the sample's row; left or right of it (past a margin for the rounding of
// the crossings) every crossing is on one side, and a closed outline crosses a row an even
// number of times.
inline bool BoxedPolygon(P p, std::span<const P> corners, const Box& box)
{
    return !box.Outside(p, 1e-4f) && Polygon(p, corners);
}

} // namespace nv::IconRaster
