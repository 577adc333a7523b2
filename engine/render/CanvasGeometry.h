#pragma once

#include "engine/math/Geometry.h"
#include "engine/render/DrawList.h"

namespace nv {

// The reference canvas every layout is written for; the renderer scales it to the output and
// letterboxes what does not fit the 9:16 shape.
inline constexpr float CANVAS_WIDTH = 1080;
inline constexpr float CANVAS_HEIGHT = 1920;

// Where the canvas lies in the output: its scale and offset, and the output pixels a command
// covers.
class CanvasGeometry {
public:
    // Recomputes the canvas placement for an output of `width` x `height` pixels.
    void SetOutputSize(int width, int height);

    int OutputWidth() const { return mOutputWidth; }
    int OutputHeight() const { return mOutputHeight; }
    // Output pixels per canvas unit (0.5 for a 540 x 960 output).
    float Scale() const { return mScale; }
    Vector2 Offset() const { return mOffset; }
    // Drawing into a texture that stands for part of the output moves the origin for a while.
    void SetOffset(Vector2 offset) { mOffset = offset; }

    // The canvas area inside the output, in pixels.
    Rect CanvasViewport() const;
    Vector2 CanvasToPixels(Vector2 canvas) const { return mOffset + canvas * mScale; }
    Vector2 PixelsToCanvas(Vector2 pixels) const { return (pixels - mOffset) / mScale; }

    // OUTPUT: held to the output, for damage. UNLIMITED: a layer's content, which is cached also
    // where it lies outside the output and is shown there once it moves. UNCLIPPED: as UNLIMITED,
    // and the command's own clip left out too.
    enum class BOUNDS { OUTPUT, UNLIMITED, UNCLIPPED };
    // The whole output pixels the command may change, with the rasteriser's slack.
    Rect PixelBounds(const DrawCommand& cmd, BOUNDS bounds = BOUNDS::OUTPUT) const;

    static bool Overlaps(Rect a, Rect b)
    {
        return a.width > 0 && a.height > 0 && a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
    }

private:
    int mOutputWidth = 1;
    int mOutputHeight = 1;
    float mScale = 0.5f;
    Vector2 mOffset;
};

} // namespace nv
