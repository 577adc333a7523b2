#pragma once

#include "engine/math/Geometry.h"

namespace nv {

// The reference canvas every scene is laid out on. World space is canvas units with the origin at
// the lower-left corner of the canvas and y up (the layout convention); the drawing space of
// DrawList is the same units with the origin at the top-left and y down. These two functions are
// the only place where one turns into the other.
struct Canvas {
    static constexpr float WIDTH = 1080.0f;
    static constexpr float HEIGHT = 1920.0f;

    static constexpr Vector2 WorldToDraw(Vector2 world) { return { world.x, HEIGHT - world.y }; }
    static constexpr Vector2 DrawToWorld(Vector2 draw) { return { draw.x, HEIGHT - draw.y }; }
    // A world rectangle (lower-left corner, y up) as a drawing rectangle (top-left corner, y down).
    static constexpr Rect WorldToDraw(Rect world) { return { world.x, HEIGHT - world.yMax(), world.width, world.height }; }
    static constexpr Rect DrawToWorld(Rect draw) { return { draw.x, HEIGHT - draw.yMax(), draw.width, draw.height }; }
};

} // namespace nv
