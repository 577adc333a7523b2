// Cached layers: a run of commands that moves as a whole is drawn once into textures and
// composited at its displacement, and the unchanged commands beneath the first layer are drawn
// once into a backdrop, so that a slide or a scroll costs a few blits instead of a redraw of
// everything it covers.

#include "engine/render/Renderer.h"

#include "engine/render/Texture.h"
#include "platform/DebugLog.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace nv {
namespace {

// Tiles stay well inside the texture size limits of GPU renderers.
constexpr float LAYER_TILE = 2048;
// Content beyond this many output pixels is drawn directly rather than cached.
constexpr float MAX_LAYER_HEIGHT = 16 * LAYER_TILE;
// Output pixels within which a cached command still counts as the same once displaced: text is
// placed on whole pixels while its page moves by fractions of one.
constexpr float LAYER_TOLERANCE_PIXELS = 1.01f;

// Takes the displacement out, so that what a cache stores does not depend on where the layer
// stands: a vertex at y 130 with d.y 30 is stored at 100, and at y 150 with d.y 50 it gives 100
// again.
DrawCommand Displaced(const DrawCommand& cmd, Vector2 d)
{
    DrawCommand out;
    out.texture = cmd.texture;
    out.indices = cmd.indices;
    out.vertices = cmd.vertices;
    for (DrawVertex& v : out.vertices)
        v.position = v.position - d;
    if (cmd.clip)
        out.clip = Rect { cmd.clip->x - d.x, cmd.clip->y - d.y, cmd.clip->width, cmd.clip->height };
    return out;
}

} // namespace

// Counts the leading commands that equal those of the last RememberRaw call, texture versions
// included. Remembering this same list beforehand would make it match itself.
size_t Renderer::UnchangedPrefix(const DrawList& list, size_t limit) const
{
    const auto& now = list.Commands();
    const size_t n = std::min({ limit, now.size(), mLastRaw.size() });
    size_t i = 0;
    while (i < n && SameCommand(mLastRaw[i], mLastRawVersions[i], now[i]))
        ++i;
    return i;
}

// Compares the commands, with `d` taken off, to the displaced copies that RenderLayer stored. A
// cache without tiles never matches, so a layer that could not be cached is tried again each time
// it is composed.
bool Renderer::CacheMatches(const LayerCache& cache, const DrawCommand* commands, size_t count, Vector2 d) const
{
    if (cache.tiles.empty() || cache.commands.size() != count)
        return false;
    // Displacement 0 (the backdrop) asks for the very same commands.
    const float tolerance = d.x == 0 && d.y == 0 ? 1e-4f : LAYER_TOLERANCE_PIXELS / mScale;
    // The tolerance is in canvas units: at an mScale of 2 a displaced command may be off by 0.505.
    const auto Near = [tolerance](float a, float b) { return std::abs(a - b) <= tolerance; };
    for (size_t i = 0; i < count; ++i) {
        const DrawCommand& before = cache.commands[i];
        const DrawCommand& now = commands[i];
        // The checks below lean on these: equal vertex counts keep the vertex index in range, and
        // equal has_value lets both clips be dereferenced.
        if (before.texture != now.texture || (now.texture && now.texture->Version() != cache.versions[i])
            || before.indices != now.indices || before.vertices.size() != now.vertices.size()
            || before.clip.has_value() != now.clip.has_value())
            return false;
        if (now.clip
            && !(Near(before.clip->x, now.clip->x - d.x) && Near(before.clip->y, now.clip->y - d.y)
                && Near(before.clip->width, now.clip->width) && Near(before.clip->height, now.clip->height)))
            return false;
        for (size_t v = 0; v < now.vertices.size(); ++v) {
            const DrawVertex& a = before.vertices[v];
            const DrawVertex& b = now.vertices[v];
            if (!Near(a.position.x, b.position.x - d.x) || !Near(a.position.y, b.position.y - d.y) || !(a.color == b.color)
                || a.uv.x != b.uv.x || a.uv.y != b.uv.y)
                return false;
        }
    }
    return true;
}

// Stores displaced copies of the commands, measures the rows they cover and draws them into tiles.
// Empty tiles afterwards tell ComposeLayers to draw the commands directly. A `fill` marks the
// backdrop, which covers at least the whole view and starts from that colour. `commands` must not
// point into the cache, which is emptied first.
void Renderer::RenderLayer(LayerCache& cache, const DrawCommand* commands, size_t count, Vector2 d, std::optional<Color> fill)
{
    cache.commands.clear();
    cache.versions.clear();
    // The bounds start inverted: if no command covers a row and there is no fill, y1 stays below
    // y0 and the height check gives up.
    float y0 = 1e30f, y1 = -1e30f;
    for (size_t i = 0; i < count; ++i) {
        cache.commands.push_back(Displaced(commands[i], d));
        cache.versions.push_back(commands[i].texture ? commands[i].texture->Version() : 0);
        if (cache.commands.back().vertices.empty())
            continue;
        Rect b = PixelBounds(cache.commands.back());
        // Rows hidden by the command's own clip need no tile: bounds of 0 to 500 under a clip of
        // 100 to 300 count as 100 to 300. Columns are left alone because tiles span the full
        // width.
        if (const auto& clip = cache.commands.back().clip) {
            const float top = mOffset.y + clip->y * mScale, bottom = mOffset.y + clip->yMax() * mScale;
            const float by0 = std::max(b.y, top), by1 = std::min(b.yMax(), bottom);
            b = { b.x, by0, b.width, std::max(0.0f, by1 - by0) };
        }
        if (b.height <= 0)
            continue;
        y0 = std::min(y0, b.y);
        y1 = std::max(y1, b.yMax());
    }
    const Rect view = CanvasViewport();
    if (fill) {
        y0 = std::min(y0, view.y);
        y1 = std::max(y1, view.yMax());
    }
    y0 = std::floor(y0);
    y1 = std::ceil(y1);
    if (y1 <= y0 || y1 - y0 > MAX_LAYER_HEIGHT) {
        cache.tiles.clear();
        return;
    }
    ++mLayerRedraws;

    // Tiles span the canvas's width; their number follows the content's height.
    const int width = static_cast<int>(std::ceil(view.width));
    const size_t tileCount = static_cast<size_t>(std::ceil((y1 - y0) / LAYER_TILE));
    // Resizing keeps the tiles already there, whose textures are used again below if their size
    // still fits. A height of 5000 gives three tiles, 2048, 2048 and 904 pixels high.
    cache.tiles.resize(tileCount);
    SDL_Renderer* renderer = Handle();
    const Vector2 savedOffset = mOffset;
    for (size_t t = 0; t < tileCount; ++t) {
        LayerTile& tile = cache.tiles[t];
        const float top = y0 + static_cast<float>(t) * LAYER_TILE;
        const int height = static_cast<int>(std::min(LAYER_TILE, y1 - top));
        tile.pixels = { view.x, top, static_cast<float>(width), static_cast<float>(height) };
        if (!tile.handle || tile.handle->Width() != width || tile.handle->Height() != height) {
            // Nothing is drawn into the handle's own surface. The handle is the key under which
            // mTextures holds the render target, so that a composite command can name a tile like
            // any other texture.
            tile.handle = std::make_shared<Texture>(SdlSurfacePtr(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32)));
            Upload& upload = mTextures[tile.handle.get()];
            upload.texture.reset(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height));
            if (!upload.texture) {
                DebugLog::Warning(std::string("cannot make a layer texture: ") + SDL_GetError());
                mTextures.erase(tile.handle.get());
                cache.tiles.clear();
                return;
            }
            SDL_SetTextureScaleMode(upload.texture.get(), SDL_ScaleModeNearest);
            upload.owner = tile.handle;
            upload.width = width;
            upload.height = height;
        }
        Upload& upload = mTextures[tile.handle.get()];
        // A backdrop is opaque and replaces what lies under it; a layer blends.
        SDL_SetTextureBlendMode(upload.texture.get(), fill ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        // The new version shows whoever compares versions that the tile's picture changed.
        // Recording it in the upload at once marks that as current, so that the handle's blank
        // surface is not uploaded over the tile.
        tile.handle->MarkChanged();
        upload.version = tile.handle->Version();

        SDL_SetRenderTarget(renderer, upload.texture.get());
        SDL_RenderSetClipRect(renderer, nullptr);
        mClipSet = false;
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        const Color clear = fill.value_or(Color::Clear());
        const auto byte = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
        SDL_SetRenderDrawColor(renderer, byte(clear.r), byte(clear.g), byte(clear.b), byte(clear.a));
        SDL_RenderClear(renderer);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        mDrawBlend = SDL_BLENDMODE_BLEND;
        // Shifts drawing so that the tile's corner falls on texel (0, 0): with an offset of 10 and
        // a tile top of 2048 the commands are drawn at an offset of -2038.
        mOffset = { savedOffset.x - tile.pixels.x, savedOffset.y - tile.pixels.y };
        // The tile is drawn in full whatever part of the frame is damaged, so the frame's damage
        // is set aside and put back afterwards.
        const std::optional<Rect> savedDamage = mDamage;
        mDamage = Rect { 0, 0, static_cast<float>(width), static_cast<float>(height) };
        mRenderingLayer = true;
        // Each tile gets all the commands; one that crosses a tile border is drawn into both
        // tiles, and the targets' edges cut it.
        for (const DrawCommand& cmd : cache.commands)
            DrawOne(cmd);
        mRenderingLayer = false;
        mDamage = savedDamage;
        mOffset = savedOffset;
    }
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_RenderSetClipRect(renderer, nullptr);
    mClipSet = false;
}

void Renderer::AddComposite(const LayerCache& cache, Vector2 d, const std::optional<Rect>& clip)
{
    // Whole output pixels, so that the tiles are copied texel for texel.
    const float dx = std::round(d.x * mScale), dy = std::round(d.y * mScale);
    for (const LayerTile& tile : cache.tiles) {
        // At an mScale of 2 a d.y of 10.3 becomes 20.6 and rounds to 21 pixels. The corners then
        // go back to canvas units, which commands are stored in.
        const Vector2 a = PixelsToCanvas({ tile.pixels.x + dx, tile.pixels.y + dy });
        const Vector2 b = PixelsToCanvas({ tile.pixels.xMax() + dx, tile.pixels.yMax() + dy });
        DrawCommand& cmd = mComposed.Add(tile.handle);
        cmd.clip = clip;
        const Color white = Color::White();
        cmd.vertices = { { { a.x, a.y }, white, { 0, 0 } }, { { b.x, a.y }, white, { 1, 0 } }, { { b.x, b.y }, white, { 1, 1 } },
            { { a.x, b.y }, white, { 0, 1 } } };
        cmd.indices = { 0, 1, 2, 0, 2, 3 };
    }
}

// Builds the list to draw: the backdrop, then each layer's tiles or its plain commands, with the
// commands between them copied in order. Layers must come sorted by `first` and must not overlap,
// since `next` only moves forward. The result is either `list` itself or mComposed, which a later
// call overwrites.
const DrawList& Renderer::ComposeLayers(const DrawList& list, Color background)
{
    const auto& layers = list.Layers();
    if (layers.empty()) {
        mLayers.clear();
        mBackdrop = {};
        return list;
    }
    const auto& commands = list.Commands();
    mComposed.Clear();
    for (auto& [key, cache] : mLayers)
        cache.used = false;

    // What lies beneath the first layer and has not changed since the last frame is drawn once.
    const size_t prefix = UnchangedPrefix(list, layers.front().first);
    // Index of the first command not yet in mComposed. If the backdrop could not be drawn it stays
    // 0, and the loops below copy the prefix command by command.
    size_t next = 0;
    if (prefix > 0) {
        if (!CacheMatches(mBackdrop, commands.data(), prefix, {}))
            RenderLayer(mBackdrop, commands.data(), prefix, {}, background);
        if (!mBackdrop.tiles.empty()) {
            AddComposite(mBackdrop, {}, std::nullopt);
            next = prefix;
        }
    } else {
        mBackdrop = {};
    }
    for (const DrawLayer& layer : layers) {
        for (; next < layer.first; ++next)
            mComposed.Add() = commands[next];
        LayerCache& cache = mLayers[layer.key];
        cache.used = true;
        const size_t count = layer.end - layer.first;
        if (!CacheMatches(cache, commands.data() + layer.first, count, layer.displacement))
            RenderLayer(cache, commands.data() + layer.first, count, layer.displacement, std::nullopt);
        if (cache.tiles.empty()) {
            for (; next < layer.end; ++next)
                mComposed.Add() = commands[next];
            continue;
        }
        AddComposite(cache, layer.displacement, layer.outerClip);
        next = layer.end;
    }
    for (; next < commands.size(); ++next)
        mComposed.Add() = commands[next];
    // Caches whose key no layer named this time are dropped.
    std::erase_if(mLayers, [](const auto& entry) { return !entry.second.used; });
    return mComposed;
}

// Versions are copied apart from the commands because a command only points to its texture, whose
// version may have moved on by the next comparison. A command without a texture gets 0.
void Renderer::RememberRaw(const DrawList& list)
{
    // Kept every frame: the first frame with a layer compares with the one before it.
    mLastRaw = list.Commands();
    mLastRawVersions.resize(mLastRaw.size());
    for (size_t i = 0; i < mLastRaw.size(); ++i)
        mLastRawVersions[i] = mLastRaw[i].texture ? mLastRaw[i].texture->Version() : 0;
}

} // namespace nv
