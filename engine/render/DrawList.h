#pragma once

#include "engine/math/Geometry.h"

#include <memory>
#include <optional>
#include <vector>

namespace nv {

class Texture;

// One vertex of the drawing path, in canvas units (1080 x 1920 reference canvas, origin at the
// top-left, y growing downwards: the screen's convention, converted once from the layout space).
struct DrawVertex {
    Vector2 position;
    Color color;
    Vector2 uv;
};

// One SDL_RenderGeometry call: triangles with an optional texture, clipped to a canvas rectangle.
struct DrawCommand {
    std::shared_ptr<Texture> texture;
    std::vector<DrawVertex> vertices;
    std::vector<int> indices;
    std::optional<Rect> clip; // canvas units, top-left origin
};

// What a frame asks the renderer to draw, in tree order.
class DrawList {
public:
    DrawCommand& Add(std::shared_ptr<Texture> texture = nullptr)
    {
        auto& cmd = mCommands.emplace_back();
        cmd.texture = std::move(texture);
        if (!mClips.empty())
            cmd.clip = mClips.back();
        return cmd;
    }
    void PushClip(Rect clip)
    {
        if (!mClips.empty())
            clip = Intersect(mClips.back(), clip);
        mClips.push_back(clip);
    }
    void PopClip()
    {
        if (!mClips.empty())
            mClips.pop_back();
    }
    void Clear()
    {
        mCommands.clear();
        mClips.clear();
    }
    const std::vector<DrawCommand>& Commands() const { return mCommands; }

private:
    static Rect Intersect(Rect a, Rect b)
    {
        float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
        float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
        return { x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0) };
    }

    std::vector<DrawCommand> mCommands;
    std::vector<Rect> mClips;
};

} // namespace nv
