#pragma once

#include "engine/render/CanvasGeometry.h"
#include "engine/render/CommandCache.h"
#include "engine/render/DrawList.h"
#include "engine/render/SdlHandles.h"
#include "engine/render/TriangleFiller.h"

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Vertex;
struct SDL_FPoint;

namespace nv {

class Texture;

// Puts draw commands into SDL's current render target, one SDL_RenderGeometry call a command,
// with the software renderer's exact fast paths (rectangles filled, whole-texel quads copied),
// and keeps each Texture's upload.
class CommandRasterizer {
public:
    CommandRasterizer(SDL_Renderer* renderer, CanvasGeometry& geometry);
    ~CommandRasterizer();
    CommandRasterizer(const CommandRasterizer&) = delete;
    CommandRasterizer& operator=(const CommandRasterizer&) = delete;

    // SDL's software renderer (no GPU): slow fills, vertices snapped to whole pixels.
    bool IsSoftware() const { return mSoftware; }
    unsigned UploadCount() const { return mUploads; }

    // The pixels drawing is held to (output pixels, or the tile's while drawing a layer's tile);
    // none for the whole output.
    const std::optional<Rect>& Area() const { return mDamage; }
    void SetArea(std::optional<Rect> area) { mDamage = std::move(area); }
    // Drawing into a layer's tile: content may lie beyond the canvas.
    bool RenderingLayer() const { return mRenderingLayer; }
    void SetRenderingLayer(bool layer) { mRenderingLayer = layer; }

    // Clears the area (bars outside the canvas in `letterbox`, the canvas in `background`).
    void ClearOutput(Color background, Color letterbox);
    void DrawOne(const DrawCommand& cmd);
    // The command's vertices in output pixels, and its triangles that cover something.
    SDL_Vertex* ToPixelVertices(const DrawCommand& cmd);
    void CollectTriangles(const DrawCommand& cmd, const SDL_Vertex* vertices);
    const std::vector<int>& Triangles() const { return mIndexBuffer; }
    // Software renderer: whether the two triangles at Triangles()[first] are one upright
    // rectangle of one colour, and its pixels.
    bool UprightRectangle(const SDL_Vertex* vertices, size_t first, SDL_Rect& out) const;

    // The render target's clip or blend mode was set behind the rasterizer's back.
    void ForgetClip() { mClipSet = false; }
    void BlendIsOn();
    // A render-target texture standing for `handle`; null when SDL cannot make one.
    SDL_Texture* MakeTarget(const std::shared_ptr<Texture>& handle, int width, int height);
    SDL_Texture* UploadOf(const Texture& handle);
    // The handle's pixels were drawn into its upload: its version moves on with the upload.
    void MarkChanged(Texture& handle);
    // Uploads whose Texture is gone are dropped.
    void DropUnusedTextures();
    // The frame is drawn: cached commands not drawn for a while go.
    void EndFrame();
    // The pixels the software renderer draws into (ARGB8888), which cached commands are
    // composited into directly; none for an output without one, which draws every command.
    void SetSurface(SDL_Surface* surface);
    // Commands drawn as blits of their cached pixels so far.
    unsigned CachedDraws() const { return mCachedDraws; }

private:
    struct Upload {
        std::weak_ptr<Texture> owner;
        SdlTexturePtr texture;
        unsigned version = 0;
        int width = 0;
        int height = 0;
    };

    // Software renderer, drawing into a layer's tile: a position left of or above it at its
    // whole pixel.
    SDL_FPoint LayerSnapped(SDL_FPoint p) const;
    void SubmitTextured(SDL_Texture* texture, const Texture& source, const SDL_Vertex* vertices, size_t vertexCount);
    void SubmitUntextured(const SDL_Vertex* vertices, size_t vertexCount);
    void SetClip(const std::optional<Rect>& clip);
    SDL_Texture* TextureFor(const std::shared_ptr<Texture>& texture);
    void UpdateUpload(Upload& upload, const SDL_Surface& surface);
    // Software renderer: a textured rectangle as a blit of its texels; false when the command is
    // not one.
    bool CopyQuad(SDL_Texture* texture, const Texture& source, const SDL_Vertex* vertices);
    // Software renderer: textured triangles in pieces its filler draws without overflowing.
    void SubmitSoftwareTextured(SDL_Texture* texture, const Texture& source, const SDL_Vertex* vertices);
    void Submit(SDL_Texture* texture, const SDL_Vertex* vertices, size_t vertexCount, size_t firstIndex, size_t endIndex,
        int blend);
    // Software renderer, drawing into the output: the command as a blit of its cached pixels;
    // false when it is drawn directly.
    bool DrawCached(const DrawCommand& cmd);
    // Software renderer with its pixels in memory: untextured triangles are filled by
    // TriangleFiller instead of SDL's filler, at their true positions.
    bool FillsDirectly() const;
    void FillDirectly(const SDL_Vertex* vertices, size_t firstIndex, size_t endIndex, bool blend);
    void FillInto(const PixelTarget& target, const SDL_Vertex* vertices, size_t firstIndex, size_t endIndex, bool blend);
    bool MakeCached(const DrawCommand& cmd, CommandCache::Entry& entry);

    SDL_Renderer* mRenderer;
    CanvasGeometry& mGeometry;
    std::unordered_map<const Texture*, Upload> mTextures;
    std::vector<unsigned char> mVertexBuffer; // SDL_Vertex storage, reused between frames
    std::vector<int> mIndexBuffer;
    bool mWarnedBadIndex = false;
    int mDrawBlend = -1; // SDL_BlendMode of untextured geometry
    float mSnapBias = 0;
    bool mSoftware = false;
    std::vector<unsigned char> mExpanded; // SDL_Vertex storage for de-indexed triangles
    Rect mCurrentClip;
    bool mClipSet = false;
    unsigned mUploads = 0;
    std::optional<Rect> mDamage; // while drawing part of a frame, in pixels
    bool mRenderingLayer = false;
    CommandCache mCache;
    SDL_Surface* mSurface = nullptr;
    // While a command is cached: the pixels it is drawn into instead of the render target.
    std::optional<PixelTarget> mCpuTarget;
    std::vector<uint32_t> mTilePixels; // a layer tile's pixels while triangles are filled into them
    // What the software path of Submit draws: everything, or (to find which pixels SDL's
    // rectangle fill blends) only the rectangles it fills.
    enum class SUBMIT { ALL, RECTANGLES };
    SUBMIT mSubmitOnly = SUBMIT::ALL;
    unsigned mFrame = 0;
    unsigned mCachedDraws = 0;
};

} // namespace nv
