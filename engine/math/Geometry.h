/*
 * Plain value types for positions, areas and colours, whose operators work component by component.
 * Nothing is validated or clamped, so negative sizes and colour components above 1 pass through
 * unchanged. Equality is exact, so values reached by different calculations can compare unequal
 * through rounding.
 */
#pragma once

#include <algorithm>
#include <cmath>

namespace nv {

struct Vector2 {
    float x = 0;
    float y = 0;

    constexpr Vector2 operator+(Vector2 o) const { return { x + o.x, y + o.y }; }
    constexpr Vector2 operator-(Vector2 o) const { return { x - o.x, y - o.y }; }
    constexpr Vector2 operator*(float s) const { return { x * s, y * s }; }
    // The divisor is not checked: at run time zero gives infinities or NaN with IEEE floats.
    constexpr Vector2 operator/(float s) const { return { x / s, y / s }; }
    constexpr Vector2& operator+=(Vector2 o)
    {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr bool operator==(const Vector2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
};

struct Vector3 {
    float x = 0;
    float y = 0;
    float z = 0;
    constexpr bool operator==(const Vector3&) const = default;
};

// An axis-aligned rectangle: position of its lower-left corner in the engine's y-up space and its size.
struct Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vector2 center() const { return { x + width / 2, y + height / 2 }; }
    // All four edges count as inside, so two rectangles that share an edge both contain the points
    // on it. A rectangle of zero size contains just its own corner, and one with a negative width
    // or height contains nothing.
    constexpr bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    constexpr bool operator==(const Rect&) const = default;
};

// RGBA with components 0 to 1.
struct Color {
    // A default colour is opaque white, which leaves other colours unchanged when multiplied, not
    // the transparent Clear().
    float r = 1;
    float g = 1;
    float b = 1;
    float a = 1;

    static constexpr Color White() { return { 1, 1, 1, 1 }; }
    static constexpr Color Black() { return { 0, 0, 0, 1 }; }
    static constexpr Color Clear() { return { 0, 0, 0, 0 }; }
    // 0xRRGGBB, opaque.
    static constexpr Color FromRgb(unsigned rgb)
    {
        // 0xFF8000 gives r = 1, g = 128/255 (about 0.502) and b = 0. Bits above the lowest 24 are
        // ignored.
        return { ((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, 1 };
    }
    constexpr Color operator*(Color o) const { return { r * o.r, g * o.g, b * o.b, a * o.a }; }
    constexpr Color WithAlpha(float alpha) const { return { r, g, b, alpha }; }
    constexpr bool operator==(const Color&) const = default;
};

} // namespace nv
