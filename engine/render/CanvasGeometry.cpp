/*
 * Fits the canvas into the output with one uniform scale and a centring offset, then uses both to
 * turn a draw command's vertices into the rectangle of output pixels it may touch. SetOutputSize
 * has to run before the other methods give useful results, and again when the output changes size;
 * it also replaces an offset set by SetOffset.
 */
#include "engine/render/CanvasGeometry.h"

#include <algorithm>
#include <cmath>

namespace nv {
namespace {

// The software rasteriser snaps vertices to whole pixels, so a shape may reach a pixel or so past
// its exact bounds.
constexpr float DAMAGE_MARGIN = 2;

} // namespace

void CanvasGeometry::SetOutputSize(int width, int height)
{
    // At least one pixel keeps the scale above zero, which PixelsToCanvas divides by.
    mOutputWidth = std::max(width, 1);
    mOutputHeight = std::max(height, 1);
    // The smaller ratio lets the whole canvas fit: 1200 x 1920 gives min(1.11, 1) = 1 and an
    // offset of (60, 0).
    mScale = std::min(mOutputWidth / CANVAS_WIDTH, mOutputHeight / CANVAS_HEIGHT);
    // Whole-pixel offsets keep pixel-aligned geometry (text quads) on the pixel grid.
    mOffset = { std::floor((mOutputWidth - CANVAS_WIDTH * mScale) / 2), std::floor((mOutputHeight - CANVAS_HEIGHT * mScale) / 2) };
}

Rect CanvasGeometry::CanvasViewport() const { return { mOffset.x, mOffset.y, CANVAS_WIDTH * mScale, CANVAS_HEIGHT * mScale }; }

Rect CanvasGeometry::PixelBounds(const DrawCommand& cmd, BOUNDS bounds) const
{
    // The box starts inside out, so a command without vertices ends at the empty result below, as
    // does one whose clip misses it.
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const DrawVertex& v : cmd.vertices) {
        x0 = std::min(x0, v.position.x);
        y0 = std::min(y0, v.position.y);
        x1 = std::max(x1, v.position.x);
        y1 = std::max(y1, v.position.y);
    }
    if (cmd.clip && bounds != BOUNDS::UNCLIPPED) {
        x0 = std::max(x0, cmd.clip->x);
        y0 = std::max(y0, cmd.clip->y);
        x1 = std::min(x1, cmd.clip->xMax());
        y1 = std::min(y1, cmd.clip->yMax());
    }
    if (x1 < x0 || y1 < y0)
        return {};
    const Vector2 a = CanvasToPixels({ x0, y0 });
    const Vector2 b = CanvasToPixels({ x1, y1 });
    if (bounds != BOUNDS::OUTPUT) {
        // At scale 0.5 and offset 0, canvas x 101 to 201 is 50.5 to 100.5 in pixels, giving 48 to
        // 103.
        const float ux = std::floor(a.x) - DAMAGE_MARGIN, uy = std::floor(a.y) - DAMAGE_MARGIN;
        return { ux, uy, std::max(0.0f, std::ceil(b.x) + DAMAGE_MARGIN - ux), std::max(0.0f, std::ceil(b.y) + DAMAGE_MARGIN - uy) };
    }
    const float ax = std::max(0.0f, std::floor(a.x) - DAMAGE_MARGIN);
    const float ay = std::max(0.0f, std::floor(a.y) - DAMAGE_MARGIN);
    const float bx = std::min(static_cast<float>(mOutputWidth), std::ceil(b.x) + DAMAGE_MARGIN);
    const float by = std::min(static_cast<float>(mOutputHeight), std::ceil(b.y) + DAMAGE_MARGIN);
    // A shape wholly outside the output has its far edge before its near one after clamping; the
    // width or height then becomes 0.
    return { ax, ay, std::max(0.0f, bx - ax), std::max(0.0f, by - ay) };
}

} // namespace nv
