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
    // The texels replace what lies beneath instead of blending with it (opaque cached pixels).
    bool replace = false;
};

// A run of commands that moves as a whole (a sliding page, a dialog's box, scrolled content):
// the renderer may draw it once into a texture of its own and composite that at `displacement`
// while the run itself does not change. The run's commands carry only the clips pushed inside
// it; `outerClip` is the clip the whole run is composited in.
struct DrawLayer {
    const void* key = nullptr;  // the same for the same layer from frame to frame
    size_t first = 0;           // commands [first, end)
    size_t end = 0;
    Vector2 displacement;       // canvas units from where the run's content was first cached
    std::optional<Rect> outerClip;
    float opacity = 1;          // the whole run's, applied once to its composite
};

// What a frame asks the renderer to draw, in tree order.
class DrawList {
public:
    DrawCommand& Add(std::shared_ptr<Texture> texture = nullptr)
    {
        auto& cmd = mCommands.emplace_back();
        cmd.texture = std::move(texture);
        if (mClips.size() > mLayerClipBase)
            cmd.clip = mClips.back();
        return cmd;
    }
    void PushClip(Rect clip)
    {
        if (mClips.size() > mLayerClipBase)
            clip = Intersect(mClips.back(), clip);
        mClips.push_back(clip);
    }
    // Layers do not nest: one begun inside another is drawn as part of it, and false is returned
    // (its opacity is then the caller's to apply).
    bool BeginLayer(const void* key, Vector2 displacement, float opacity = 1)
    {
        if (mLayerDepth++ > 0)
            return false;
        DrawLayer& layer = mLayers.emplace_back();
        layer.key = key;
        layer.first = mCommands.size();
        layer.displacement = displacement;
        layer.opacity = opacity;
        if (!mClips.empty())
            layer.outerClip = mClips.back();
        mLayerClipBase = mClips.size();
        return true;
    }
    void EndLayer()
    {
        if (mLayerDepth == 0 || --mLayerDepth > 0)
            return;
        mLayers.back().end = mCommands.size();
        mLayerClipBase = 0;
    }
    const std::vector<DrawLayer>& Layers() const { return mLayers; }
    void PopClip()
    {
        if (!mClips.empty())
            mClips.pop_back();
    }
    void Clear()
    {
        mCommands.clear();
        mClips.clear();
        mLayers.clear();
        mLayerDepth = 0;
        mLayerClipBase = 0;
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
    std::vector<DrawLayer> mLayers;
    int mLayerDepth = 0;
    size_t mLayerClipBase = 0; // clips below this index belong outside the open layer
};

} // namespace nv
