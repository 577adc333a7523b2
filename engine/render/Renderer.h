#pragma once

#include "engine/math/Geometry.h"
#include "engine/render/CanvasGeometry.h"
#include "engine/render/CommandRasterizer.h"
#include "engine/render/DamageTracker.h"
#include "engine/render/DrawList.h"
#include "engine/render/LayerCompositor.h"
#include "engine/render/SdlHandles.h"

#include <filesystem>
#include <optional>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;

namespace nv {

// Draws a DrawList through SDL_RenderGeometry, one call per command: the canvas's place in the
// output (CanvasGeometry), what changed since the last frame (DamageTracker), cached layers
// (LayerCompositor) and the SDL calls (CommandRasterizer) are each a class of their own; this one
// puts a frame together from them. The back ends differ only in where the pixels go (a window,
// or a surface in memory).
class Renderer {
public:
    virtual ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Clears the output (bars outside the canvas in `letterbox`, the canvas in `background`) and
    // draws the commands in order.
    void Draw(const DrawList& list, Color background = Color::White(), Color letterbox = Color::Black());
    // Shows the frame (a window swaps buffers; offscreen only flushes).
    virtual void Present();

    int OutputWidth() const { return mGeometry.OutputWidth(); }
    int OutputHeight() const { return mGeometry.OutputHeight(); }
    // Output pixels per canvas unit (0.5 for a 540 x 960 output).
    float PixelsPerUnit() const { return mGeometry.Scale(); }
    // The canvas area inside the output, in pixels.
    Rect CanvasViewport() const { return mGeometry.CanvasViewport(); }
    Vector2 CanvasToPixels(Vector2 canvas) const { return mGeometry.CanvasToPixels(canvas); }
    Vector2 PixelsToCanvas(Vector2 pixels) const { return mGeometry.PixelsToCanvas(pixels); }

    // The last drawn frame as an RGBA32 surface.
    SdlSurfacePtr ReadFrame();
    // Writes the last drawn frame. Throws std::runtime_error naming the file on failure.
    void SavePng(const std::filesystem::path& file);

    SDL_Renderer* Handle() const { return mRenderer.get(); }
    // Number of textures uploaded to this renderer so far (re-uploads included).
    unsigned UploadCount() const { return mRaster.UploadCount(); }

    // Frames drawn whole, drawn only where they changed, and left as they were (an output that
    // keeps its pixels redraws only the bounds of the commands that changed since the last frame).
    unsigned FullFrames() const { return mFullFrames; }
    unsigned PartialFrames() const { return mPartialFrames; }
    unsigned SkippedFrames() const { return mSkippedFrames; }
    // Times a cached layer (or the unchanged commands beneath the first layer) was drawn into
    // its texture; composited frames reuse them.
    unsigned LayerRedraws() const { return mLayers.LayerRedraws(); }
    // Commands drawn as blits of their pixels cached from an earlier frame (software renderer).
    unsigned CachedCommandDraws() const { return mRaster.CachedDraws(); }
    // The output pixels the last frame drew: the whole output, the rectangles that changed, or
    // none when it was left as it was.
    const std::vector<Rect>& LastDrawn() const { return mLastDrawn; }
    // The next frame is drawn whole.
    void Invalidate();
    // Whether the output already shows `list` as the last Draw left it, so that drawing and
    // presenting it again would change nothing; false after Invalidate.
    bool Shows(const DrawList& list, Color background, Color letterbox) const
    {
        return mTracker.Shows(list, background, letterbox);
    }

protected:
    // Throws std::runtime_error with SDL's reason when `renderer` is empty.
    explicit Renderer(SdlRendererPtr renderer);
    // Re-reads the output size and recomputes the canvas placement.
    void UpdateOutputSize();
    // Whether the output still holds the last frame when the next one is drawn (a surface in
    // memory does; a window's swapped buffers do not).
    virtual bool RetainsFrame() const { return false; }
    // SDL's software renderer (no GPU): slow fills, vertices snapped to whole pixels.
    bool IsSoftware() const { return mRaster.IsSoftware(); }
    // The pixels a software renderer draws into, when this back end has them in memory.
    virtual SDL_Surface* PixelSurface() const { return nullptr; }

private:
    static SDL_Renderer* Checked(const SdlRendererPtr& renderer);
    // Draws the commands that reach into `area` (output pixels), or all of them for none.
    void DrawArea(const DrawList& list, const std::optional<Rect>& area, Color background, Color letterbox,
        const std::vector<Rect>& bounds);
    void EndFrame(const DrawList& list, Color background, Color letterbox);

    // Declared first, so that the uploads the rasterizer holds are destroyed while their
    // renderer still exists.
    SdlRendererPtr mRenderer;
    CanvasGeometry mGeometry;
    CommandRasterizer mRaster;
    DamageTracker mTracker;
    LayerCompositor mLayers;
    std::vector<Rect> mBoundsBuffer; // the commands' output pixels, reused between frames
    std::vector<Rect> mLastDrawn;
    unsigned mFrameNumber = 0;
    unsigned mFullFrames = 0;
    unsigned mPartialFrames = 0;
    unsigned mSkippedFrames = 0;
};

} // namespace nv
