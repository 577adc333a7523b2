#pragma once

#include "engine/math/Geometry.h"

#include <cmath>

namespace nv {

// A 2D affine transform: p' = (a*x + c*y + tx, b*x + d*y + ty). Column-vector convention, so
// `parent * child` applies the child first.
struct Affine2D {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static constexpr Affine2D Identity() { return {}; }
    static constexpr Affine2D Translation(Vector2 t) { return { 1, 0, 0, 1, t.x, t.y }; }
    static constexpr Affine2D Scale(Vector2 s) { return { s.x, 0, 0, s.y, 0, 0 }; }
    // Counter-clockwise in a y-up space.
    static Affine2D Rotation(float degrees)
    {
        if (degrees == 0)
            return {};
        float r = degrees * 3.14159265358979323846f / 180.0f;
        float cs = std::cos(r), sn = std::sin(r);
        return { cs, sn, -sn, cs, 0, 0 };
    }
    // Translation * Rotation * Scale: the local transform of a layout rectangle.
    static Affine2D TRS(Vector2 t, float degrees, Vector2 s)
    {
        Affine2D m = Rotation(degrees);
        return { m.a * s.x, m.b * s.x, m.c * s.y, m.d * s.y, t.x, t.y };
    }

    constexpr Affine2D operator*(const Affine2D& o) const
    {
        return { a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
            a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty };
    }
    constexpr Vector2 Apply(Vector2 p) const { return { a * p.x + c * p.y + tx, b * p.x + d * p.y + ty }; }
    constexpr Vector2 ApplyVector(Vector2 v) const { return { a * v.x + c * v.y, b * v.x + d * v.y }; }
    constexpr float Determinant() const { return a * d - b * c; }
    // A singular transform (a scale of 0) inverts to the identity rather than to infinities.
    constexpr Affine2D Inverse() const
    {
        float det = Determinant();
        if (det == 0)
            return {};
        float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return { ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty) };
    }
    constexpr bool operator==(const Affine2D&) const = default;
};

} // namespace nv
