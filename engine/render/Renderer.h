#pragma once

#include "engine/math/Geometry.h"
#include "engine/render/DrawList.h"
#include "engine/render/SdlHandles.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Vertex;
struct SDL_FPoint;

namespace nv {

// The reference canvas every layout is written for; the renderer scales it to the output and
// letterboxes what does not fit the 9:16 shape.
inline constexpr float CANVAS_WIDTH = 1080;
inline constexpr float CANVAS_HEIGHT = 1920;

// Draws a DrawList through SDL_RenderGeometry, one call per command. The back ends differ only in
// where the pixels go (a window, or a surface in memory).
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

    int OutputWidth() const { return mOutputWidth; }
    int OutputHeight() const { return mOutputHeight; }
    // Output pixels per canvas unit (0.5 for a 540 x 960 output).
    float PixelsPerUnit() const { return mScale; }
    // The canvas area inside the output, in pixels.
    Rect CanvasViewport() const;
    Vector2 CanvasToPixels(Vector2 canvas) const;
    Vector2 PixelsToCanvas(Vector2 pixels) const;

    // The last drawn frame as an RGBA32 surface.
    SdlSurfacePtr ReadFrame();
    // Writes the last drawn frame. Throws std::runtime_error naming the file on failure.
    void SavePng(const std::filesystem::path& file);

    SDL_Renderer* Handle() const { return mRenderer.get(); }
    // Number of textures uploaded to this renderer so far (re-uploads included).
    unsigned UploadCount() const { return mUploads; }

    // Frames drawn whole, drawn only where they changed, and left as they were (an output that
    // keeps its pixels redraws only the bounds of the commands that changed since the last frame).
    unsigned FullFrames() const { return mFullFrames; }
    unsigned PartialFrames() const { return mPartialFrames; }
    unsigned SkippedFrames() const { return mSkippedFrames; }
    // Times a cached layer (or the unchanged commands beneath the first layer) was drawn into
    // its texture; composited frames reuse them.
    unsigned LayerRedraws() const { return mLayerRedraws; }
    // The next frame is drawn whole.
    void Invalidate();
    // Whether the output already shows `list` as the last Draw left it, so that drawing and
    // presenting it again would change nothing; false after Invalidate.
    bool Shows(const DrawList& list, Color background, Color letterbox) const;

protected:
    // Throws std::runtime_error with SDL's reason when `renderer` is empty.
    explicit Renderer(SdlRendererPtr renderer);
    // Re-reads the output size and recomputes the canvas placement.
    void UpdateOutputSize();
    // Whether the output still holds the last frame when the next one is drawn (a surface in
    // memory does; a window's swapped buffers do not).
    virtual bool RetainsFrame() const { return false; }
    // SDL's software renderer (no GPU): slow fills, vertices snapped to whole pixels.
    bool IsSoftware() const { return mSoftware; }

private:
    struct Upload {
        std::weak_ptr<Texture> owner;
        SdlTexturePtr texture;
        unsigned version = 0;
        int width = 0;
        int height = 0;
    };

    // The steps of Draw.
    // Output pixels to redraw when only part of the frame changed: an empty rectangle when
    // nothing did, none when the whole frame is drawn.
    std::optional<Rect> RetainedDamage(const DrawList& list, Color background, Color letterbox) const;
    void ClearOutput(Color background, Color letterbox);
    void DrawOne(const DrawCommand& cmd);
    // The command's vertices in output pixels, in mVertexBuffer.
    SDL_Vertex* ToPixelVertices(const DrawCommand& cmd);
    // Software renderer, drawing into a layer's tile: a position left of or above it at its
    // whole pixel.
    SDL_FPoint LayerSnapped(SDL_FPoint p) const;
    // The command's triangles that cover something, into mIndexBuffer.
    void CollectTriangles(const DrawCommand& cmd, const SDL_Vertex* vertices);
    void SubmitTextured(SDL_Texture* texture, const Texture& source, const SDL_Vertex* vertices, size_t vertexCount);
    void SubmitUntextured(const SDL_Vertex* vertices, size_t vertexCount);
    void EndFrame(const DrawList& list, Color background, Color letterbox);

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
    // The list with each layer (and the unchanged commands before the first) replaced by its
    // tiles, drawn anew where their content changed.
    const DrawList& ComposeLayers(const DrawList& list, Color background, Color letterbox);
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
    void RememberRaw(const DrawList& list);

    SDL_Texture* TextureFor(const std::shared_ptr<Texture>& texture);
    void UpdateUpload(Upload& upload, const SDL_Surface& surface);
    void DropUnusedTextures();
    // OUTPUT: held to the output, for damage. UNLIMITED: a layer's content, which is cached also
    // where it lies outside the output and is shown there once it moves. UNCLIPPED: as UNLIMITED,
    // and the command's own clip left out too.
    enum class BOUNDS { OUTPUT, UNLIMITED, UNCLIPPED };
    Rect PixelBounds(const DrawCommand& cmd, BOUNDS bounds = BOUNDS::OUTPUT) const;
    static bool Overlaps(Rect a, Rect b);
    static bool SameCommand(const DrawCommand& before, unsigned beforeVersion, const DrawCommand& now);
    // Output pixels to redraw: an empty rectangle when nothing changed, none for everything.
    std::optional<Rect> Damage(const DrawList& list) const;
    // Output pixels where `now` differs from `before`, command by command (an empty rectangle
    // when nowhere).
    Rect ChangedArea(const DrawCommand* before, const unsigned* beforeVersions, const DrawCommand* now, size_t count) const;
    std::optional<Rect> DamageAgainst(const std::vector<DrawCommand>& before, const std::vector<unsigned>& beforeVersions,
        const DrawList& list) const;
    // The smallest rectangle holding both; none stays none.
    static std::optional<Rect> Union(const std::optional<Rect>& a, Rect b);
    // None (everything) past about half the output.
    std::optional<Rect> WithinLimit(const std::optional<Rect>& damage) const;
    void Remember(const DrawList& list, Color background, Color letterbox);
    void SetClip(const std::optional<Rect>& clip);
    // Software renderer: a textured rectangle as a blit of its texels; false when the command is
    // not one.
    bool CopyQuad(SDL_Texture* texture, const Texture& source, const SDL_Vertex* vertices);
    // Software renderer: whether the two triangles at mIndexBuffer[first] are one upright
    // rectangle of one colour, and its pixels.
    bool UprightRectangle(const SDL_Vertex* vertices, size_t first, SDL_Rect& out) const;
    // Software renderer: textured triangles in pieces its filler draws without overflowing.
    void SubmitSoftwareTextured(SDL_Texture* texture, const Texture& source, const SDL_Vertex* vertices);
    void Submit(SDL_Texture* texture, const SDL_Vertex* vertices, size_t vertexCount, size_t firstIndex, size_t endIndex,
        int blend);

    // Declared before the uploads, so that they are destroyed while their renderer still exists.
    SdlRendererPtr mRenderer;
    int mOutputWidth = 0;
    int mOutputHeight = 0;
    float mScale = 0.5f;
    Vector2 mOffset;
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

    std::unordered_map<const void*, LayerCache> mLayers;
    LayerCache mBackdrop; // the commands beneath the first layer, while they stay the same
    DrawList mComposed;
    std::vector<DrawCommand> mLastRaw; // the last frame as asked for, before layers were composed
    std::vector<unsigned> mLastRawVersions;
    // What else the last Draw was asked for, for Shows.
    struct Shown {
        bool valid = false;
        bool layers = false;
        Color background;
        Color letterbox;
    } mShown;
    unsigned mLayerRedraws = 0;
    bool mPremultipliedTiles = false; // tiles composited with their colours multiplied by alpha
    unsigned mFrameNumber = 0;
    bool mRenderingLayer = false; // drawing into a layer's tile: content may lie beyond the canvas
    // Whether the last frame was composed from layers, and the output pixels where it may differ
    // from the last raw list drawn directly (an empty rectangle when nowhere, none when unknown).
    bool mLastComposed = false;
    std::optional<Rect> mLastComposedInexact;
    std::optional<Rect> mComposedInexact; // the same for the frame being composed

    std::vector<DrawCommand> mLast; // the last frame drawn, for finding what changed
    std::vector<unsigned> mLastVersions;
    int mLastWidth = 0;
    int mLastHeight = 0;
    Color mLastBackground;
    Color mLastLetterbox;
    bool mLastValid = false;
    std::optional<Rect> mDamage; // while drawing part of a frame, in pixels
    unsigned mFullFrames = 0;
    unsigned mPartialFrames = 0;
    unsigned mSkippedFrames = 0;
};

} // namespace nv
