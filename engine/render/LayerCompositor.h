#pragma once

#include "engine/render/CanvasGeometry.h"
#include "engine/render/CommandRasterizer.h"
#include "engine/render/DamageRegion.h"
#include "engine/render/DamageTracker.h"
#include "engine/render/DrawList.h"

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

namespace nv {

// Cached layers: a run of commands that moves as a whole is drawn once into textures and
// composited at its displacement, and the unchanged commands beneath the first layer are drawn
// once into a backdrop, so that a slide or a scroll costs a few blits instead of a redraw of
// everything it covers.
class LayerCompositor {
public:
    LayerCompositor(SDL_Renderer* renderer, CanvasGeometry& geometry, CommandRasterizer& raster, const DamageTracker& tracker)
        : mRenderer(renderer)
        , mGeometry(geometry)
        , mRaster(raster)
        , mTracker(tracker)
    {
    }

    // The output keeps its pixels between frames, so that the backdrop may be taken from it.
    void SetRetainsFrame(bool retains) { mRetainsFrame = retains; }
    // The list with each layer (and the unchanged commands before the first) replaced by its
    // tiles, drawn anew where their content changed; the list itself when it has no layer.
    const DrawList& ComposeLayers(const DrawList& list, Color background, Color letterbox, unsigned frameNumber);
    // The output pixels where the frame just composed may differ from its raw list drawn
    // directly: an empty region when nowhere, none when unknown.
    const std::optional<DamageRegion>& ComposedInexact() const { return mComposedInexact; }
    unsigned LayerRedraws() const { return mLayerRedraws; }

private:
    // A layer's content, drawn into tiles of at most LAYER_TILE output pixels in height.
    struct LayerPiece {
        Rect pixels;  // part of the tile, in tile pixels
        bool replace; // opaque texels, copied without blending
    };
    struct LayerTile {
        std::shared_ptr<Texture> handle; // stands for the tile in draw commands
        Rect pixels;                     // the tile's part of the layer, in output pixels at `base`
        std::vector<LayerPiece> pieces;  // what compositing draws of the tile
        // Opaque because of an opaque base, not texel for texel as drawn: soft content over the
        // base blends into a tile a level or so apart from blending into the output.
        bool opaqueBase = false;
    };
    struct LayerCache {
        std::vector<DrawCommand> commands; // as drawn into the tiles, at displacement `base`
        std::vector<unsigned> versions;
        std::vector<LayerTile> tiles;
        Vector2 base;      // the displacement the tiles were drawn at
        Vector2 lastShown; // the displacement of the last frame that showed them
        unsigned drawnAt = ~0u; // the frame they were last drawn in (none yet)
        bool used = false;
        bool stale = false; // `commands` were seen drawn directly; the tiles show older ones
    };

    size_t UnchangedPrefix(const DrawList& list, size_t limit) const;
    bool CacheMatches(const LayerCache& cache, const DrawCommand* commands, size_t count, Vector2 displacement) const;
    void RenderLayer(LayerCache& cache, const DrawCommand* commands, size_t count, Vector2 displacement,
        std::optional<Color> fill);
    // The commands beneath the first layer into the backdrop: kept, redrawn where they changed,
    // copied from the output or drawn whole. Returns how many of them it holds.
    size_t UpdateBackdrop(const DrawCommand* commands, size_t count, const DrawList& list, Color background, Color letterbox);
    void RedrawBackdrop(const DrawCommand* commands, size_t count, Rect damage, Color background);
    // The backdrop taken from the output, which still shows exactly these commands; false when
    // it does not.
    bool CopyBackdrop(const DrawCommand* commands, size_t count, Color background, Color letterbox);
    bool PrepareTile(LayerTile& tile, int width, int height);
    // Draws `commands` into the tile (the render target), only within `area` (tile pixels).
    void DrawIntoTile(const LayerTile& tile, const std::vector<DrawCommand>& commands, Rect area);
    // Software renderer: the tile split into rows copied as they are and rows blended.
    void FindPieces(LayerTile& tile);
    // Software renderer: the tile's pixels (tile pixels) when its first command is an opaque
    // rectangle that everything else lies within; none otherwise.
    std::optional<Rect> OpaqueBase(const std::vector<DrawCommand>& commands, const LayerTile& tile);
    // Adds the layer's composite and returns the output pixels where it may differ from drawing
    // its commands directly (none when it does not).
    std::optional<Rect> AddComposite(const LayerCache& cache, Vector2 displacement, const std::optional<Rect>& clip, float opacity);
    // Whether the layer's content changes frame after frame, so that it is drawn directly; the
    // cache then remembers the commands, to be drawn into tiles once they hold still.
    bool HoldsChangingContent(LayerCache& cache, const DrawCommand* commands, size_t count, Vector2 displacement);
    // Whether what lies beneath the layer is worth a backdrop.
    static bool NeedsBackdrop(const DrawLayer& layer);
    // Whether compositing the cache gives exactly what drawing its commands directly would.
    bool CompositesExactly(const LayerCache& cache) const;
    // A command of a layer drawn directly, at the layer's opacity.
    void AddFaded(const DrawCommand& command, float opacity, const std::optional<Rect>& outerClip);
    // How a tile blends when composited, and the vertex colour that composites it at `opacity`.
    void SetCompositeBlend(SDL_Texture* texture);
    Color CompositeTint(float opacity) const;
    // Software renderer: the tile's colours divided by their alpha (the render target holds the
    // tile), so that blending it gives what blending its content directly would.
    void StraightenAlpha(const LayerTile& tile);

    SDL_Renderer* mRenderer;
    CanvasGeometry& mGeometry;
    CommandRasterizer& mRaster;
    const DamageTracker& mTracker;
    bool mRetainsFrame = false;

    std::unordered_map<const void*, LayerCache> mLayers;
    LayerCache mBackdrop; // the commands beneath the first layer, while they stay the same
    DrawList mComposed;
    unsigned mLayerRedraws = 0;
    bool mPremultipliedTiles = false; // tiles composited with their colours multiplied by alpha
    unsigned mFrameNumber = 0;
    std::optional<DamageRegion> mComposedInexact; // for the frame being composed
};

} // namespace nv
