#pragma once

#include "engine/math/Geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace nv {

// A colour of four 8-bit channels, the form mesh vertices carry.
struct Color32 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    constexpr bool operator==(const Color32&) const = default;

    // Channels are clamped to 0..1 and rounded to the nearest step (halves to even).
    static Color32 FromColor(Color c)
    {
        return { Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a) };
    }
    constexpr Color ToColor() const { return { r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f }; }

private:
    static std::uint8_t Channel(float v)
    {
        if (!(v > 0)) // also catches NaN
            return 0;
        return static_cast<std::uint8_t>(std::nearbyint(std::min(v, 1.0f) * 255.0f));
    }
};

} // namespace nv
