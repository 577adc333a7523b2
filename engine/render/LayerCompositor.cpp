// Cached layers: a run of commands that moves as a whole is drawn once into textures and
// composited at its displacement, and the unchanged commands beneath the first layer are drawn
// once into a backdrop, so that a slide or a scroll costs a few blits instead of a redraw of
// everything it covers.

#include "engine/render/LayerCompositor.h"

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

} // namespace

size_t LayerCompositor::UnchangedPrefix(const DrawList& list, size_t limit) const
{
    const auto& now = list.Commands();
    const size_t n = std::min({ limit, now.size(), mTracker.LastRaw().size() });
    size_t i = 0;
    while (i < n && DamageTracker::SameCommand(mTracker.LastRaw()[i], mTracker.LastRawVersions()[i], now[i]))
        ++i;
    return i;
}

bool LayerCompositor::CacheMatches(const LayerCache& cache, const DrawCommand* commands, size_t count, Vector2 displacement) const
{
    if (cache.tiles.empty() || cache.commands.size() != count)
        return false;
    const Vector2 d = displacement - cache.base;
    // At the displacement it was drawn at (the backdrop's is always 0) a cache stands only for
    // the very same commands.
    const float tolerance = d.x == 0 && d.y == 0 ? 1e-4f : LAYER_TOLERANCE_PIXELS / mGeometry.Scale();
    const auto Near = [tolerance](float a, float b) { return std::abs(a - b) <= tolerance; };
    for (size_t i = 0; i < count; ++i) {
        const DrawCommand& before = cache.commands[i];
        const DrawCommand& now = commands[i];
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

void LayerCompositor::RenderLayer(LayerCache& cache, const DrawCommand* commands, size_t count, Vector2 d, std::optional<Color> fill)
{
    cache.commands.assign(commands, commands + count);
    cache.versions.clear();
    cache.base = d;
    float y0 = 1e30f, y1 = -1e30f;
    for (const DrawCommand& cmd : cache.commands) {
        cache.versions.push_back(cmd.texture ? cmd.texture->Version() : 0);
        if (cmd.vertices.empty())
            continue;
        Rect b = mGeometry.PixelBounds(cmd, CanvasGeometry::BOUNDS::UNLIMITED);
        if (const auto& clip = cmd.clip) {
            const float top = mGeometry.Offset().y + clip->y * mGeometry.Scale(), bottom = mGeometry.Offset().y + clip->yMax() * mGeometry.Scale();
            const float by0 = std::max(b.y, top), by1 = std::min(b.yMax(), bottom);
            b = { b.x, by0, b.width, std::max(0.0f, by1 - by0) };
        }
        if (b.height <= 0)
            continue;
        y0 = std::min(y0, b.y);
        y1 = std::max(y1, b.yMax());
    }
    const Rect view = mGeometry.CanvasViewport();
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
    if (!fill && mRaster.IsSoftware() && y1 - y0 > view.height) {
        // Translucent content taller than the screen (a long text scrolling over its page)
        // would be drawn whole, read back and straightened in its first frame, several times
        // what drawing its visible part costs each frame; it is drawn directly instead.
        LayerTile whole;
        whole.pixels = { view.x, y0, std::ceil(view.width), y1 - y0 };
        if (!OpaqueBase(cache.commands, whole)) {
            cache.tiles.clear();
            return;
        }
    }
    ++mLayerRedraws;
    // Content that changes frame after frame is blended whole: finding its opaque rows would
    // cost more than it saves.
    const bool findPieces = !fill && cache.drawnAt + 1 != mFrameNumber;
    cache.drawnAt = mFrameNumber;

    // Tiles span the canvas's width; their number follows the content's height.
    const int width = static_cast<int>(std::ceil(view.width));
    const size_t tileCount = static_cast<size_t>(std::ceil((y1 - y0) / LAYER_TILE));
    cache.tiles.resize(tileCount);
    SDL_Renderer* renderer = mRenderer;
    for (size_t t = 0; t < tileCount; ++t) {
        LayerTile& tile = cache.tiles[t];
        const float top = y0 + static_cast<float>(t) * LAYER_TILE;
        const int height = static_cast<int>(std::min(LAYER_TILE, y1 - top));
        tile.pixels = { view.x, top, static_cast<float>(width), static_cast<float>(height) };
        if (!PrepareTile(tile, width, height)) {
            cache.tiles.clear();
            return;
        }
        SDL_SetRenderTarget(renderer, mRaster.UploadOf(*tile.handle));
        SDL_RenderSetClipRect(renderer, nullptr);
        mRaster.ForgetClip();
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        const Color clear = fill.value_or(Color::Clear());
        const auto byte = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
        SDL_SetRenderDrawColor(renderer, byte(clear.r), byte(clear.g), byte(clear.b), byte(clear.a));
        SDL_RenderClear(renderer);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        mRaster.BlendIsOn();
        DrawIntoTile(tile, cache.commands, Rect { 0, 0, static_cast<float>(width), static_cast<float>(height) });
        // Over an opaque base nothing needs straightening: only the base is composited.
        const auto opaque = !fill && findPieces ? OpaqueBase(cache.commands, tile) : std::nullopt;
        tile.opaqueBase = opaque.has_value();
        if (!fill && !opaque)
            StraightenAlpha(tile);
        // A backdrop is opaque and replaces what lies under it; a layer blends where it is not.
        if (fill)
            tile.pieces = { { { 0, 0, static_cast<float>(width), static_cast<float>(height) }, true } };
        else if (opaque)
            tile.pieces = { { *opaque, true } };
        else if (findPieces)
            FindPieces(tile);
        else
            tile.pieces = { { { 0, 0, static_cast<float>(width), static_cast<float>(height) }, false } };
    }
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_RenderSetClipRect(renderer, nullptr);
    mRaster.ForgetClip();
}

void LayerCompositor::DrawIntoTile(const LayerTile& tile, const std::vector<DrawCommand>& commands, Rect area)
{
    // The tile is the output for a while: its origin at the tile's place, drawing held to `area`.
    const Vector2 savedOffset = mGeometry.Offset();
    const std::optional<Rect> savedArea = mRaster.Area();
    mGeometry.SetOffset({ savedOffset.x - tile.pixels.x, savedOffset.y - tile.pixels.y });
    mRaster.SetArea(area);
    mRaster.SetRenderingLayer(true);
    for (const DrawCommand& cmd : commands)
        mRaster.DrawOne(cmd);
    mRaster.SetRenderingLayer(false);
    mRaster.SetArea(savedArea);
    mGeometry.SetOffset(savedOffset);
}

bool LayerCompositor::PrepareTile(LayerTile& tile, int width, int height)
{
    if (!tile.handle || tile.handle->Width() != width || tile.handle->Height() != height) {
        tile.handle = std::make_shared<Texture>(SdlSurfacePtr(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32)));
        SDL_Texture* target = mRaster.MakeTarget(tile.handle, width, height);
        if (!target) {
            DebugLog::Warning(std::string("cannot make a layer texture: ") + SDL_GetError());
            tile.handle.reset();
            return false;
        }
        SetCompositeBlend(target);
    }
    mRaster.MarkChanged(*tile.handle);
    return true;
}

std::optional<Rect> LayerCompositor::OpaqueBase(const std::vector<DrawCommand>& commands, const LayerTile& tile)
{
    // A page starts with its opaque background: what is drawn over it stays opaque, so when
    // nothing reaches beyond it the tile is that one opaque piece, found without reading the
    // tile back. Corners are placed as the software renderer places them (truncated).
    const auto first = std::find_if(commands.begin(), commands.end(), [](const DrawCommand& c) { return !c.vertices.empty(); });
    if (!mRaster.IsSoftware() || first == commands.end() || first->texture || first->clip)
        return std::nullopt;
    const Vector2 savedOffset = mGeometry.Offset();
    mGeometry.SetOffset({ savedOffset.x - tile.pixels.x, savedOffset.y - tile.pixels.y });
    const auto restore = [&] { mGeometry.SetOffset(savedOffset); };
    const SDL_Vertex* vertices = mRaster.ToPixelVertices(*first);
    mRaster.CollectTriangles(*first, vertices);
    SDL_Rect base;
    const std::vector<int>& triangles = mRaster.Triangles();
    if (triangles.size() != 6 || !mRaster.UprightRectangle(vertices, 0, base) || vertices[triangles[0]].color.a != 255) {
        restore();
        return std::nullopt;
    }
    for (auto cmd = std::next(first); cmd != commands.end(); ++cmd) {
        if (cmd->vertices.empty())
            continue;
        const SDL_Vertex* v = mRaster.ToPixelVertices(*cmd);
        for (size_t i = 0; i < cmd->vertices.size(); ++i) {
            // Flooring bounds a command drawn as a copy of whole pixels as well.
            const float x = std::floor(v[i].position.x), y = std::floor(v[i].position.y);
            if (x < base.x || y < base.y || x > base.x + base.w || y > base.y + base.h) {
                restore();
                return std::nullopt;
            }
        }
    }
    restore();
    const float x0 = std::max(0, base.x), y0 = std::max(0, base.y);
    const float x1 = std::min(static_cast<int>(tile.pixels.width), base.x + base.w);
    const float y1 = std::min(static_cast<int>(tile.pixels.height), base.y + base.h);
    if (x1 <= x0 || y1 <= y0)
        return std::nullopt;
    return Rect { x0, y0, x1 - x0, y1 - y0 };
}

void LayerCompositor::FindPieces(LayerTile& tile)
{
    const int width = static_cast<int>(tile.pixels.width), height = static_cast<int>(tile.pixels.height);
    const Rect whole { 0, 0, tile.pixels.width, tile.pixels.height };
    tile.pieces = { { whole, false } };
    // Reading a GPU texture back would stall it, and blending costs a GPU little.
    if (!mRaster.IsSoftware())
        return;
    std::vector<Uint32> pixels(static_cast<size_t>(width) * height);
    if (SDL_RenderReadPixels(mRenderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), width * 4) != 0)
        return;
    // Each row is clear, or opaque over one span and clear beside it, or mixed (soft edges).
    struct Row {
        int x0 = 0, x1 = 0; // the opaque span; x0 == x1 when clear
        bool mixed = false;
    };
    std::vector<Row> rows(height);
    for (int y = 0; y < height; ++y) {
        const Uint32* p = pixels.data() + static_cast<size_t>(y) * width;
        Row& row = rows[y];
        int x = 0;
        while (x < width && (p[x] >> 24) == 0)
            ++x;
        row.x0 = x;
        while (x < width && (p[x] >> 24) == 255)
            ++x;
        row.x1 = x;
        while (x < width && (p[x] >> 24) == 0)
            ++x;
        row.mixed = x < width;
    }
    tile.pieces.clear();
    for (int y = 0; y < height;) {
        int end = y + 1;
        const Row& row = rows[y];
        while (end < height && rows[end].mixed == row.mixed
            && (row.mixed || (rows[end].x0 == row.x0 && rows[end].x1 == row.x1)))
            ++end;
        if (row.mixed)
            tile.pieces.push_back({ { 0, static_cast<float>(y), static_cast<float>(width), static_cast<float>(end - y) }, false });
        else if (row.x1 > row.x0)
            tile.pieces.push_back({ { static_cast<float>(row.x0), static_cast<float>(y), static_cast<float>(row.x1 - row.x0),
                                      static_cast<float>(end - y) },
                true });
        y = end;
    }
}

size_t LayerCompositor::UpdateBackdrop(const DrawCommand* commands, size_t count, const DrawList& list, Color background, Color letterbox)
{
    if (mBackdrop.tiles.size() == 1 && mBackdrop.commands.size() == count) {
        const Rect damage = mTracker.ChangedArea(mBackdrop.commands.data(), mBackdrop.versions.data(), commands, count).Bounds();
        if (damage.width <= 0 || damage.height <= 0)
            return count;
        const LayerTile& tile = mBackdrop.tiles.front();
        if (damage.width * damage.height <= 0.5f * tile.pixels.width * tile.pixels.height) {
            RedrawBackdrop(commands, count, damage, background);
            return count;
        }
    }
    // The output shows the last frame, and beneath the layer only a little changed since (the
    // button that opened the page still fading from pressed): the backdrop is that frame with
    // the changed part drawn anew.
    if (mBackdrop.tiles.empty() && count == mTracker.LastRaw().size()) {
        const Rect damage = mTracker.ChangedArea(mTracker.LastRaw().data(), mTracker.LastRawVersions().data(), commands, count).Bounds();
        const Rect view = mGeometry.CanvasViewport();
        if (damage.width * damage.height <= 0.5f * view.width * view.height && CopyBackdrop(commands, count, background, letterbox)) {
            if (damage.width > 0 && damage.height > 0)
                RedrawBackdrop(commands, count, damage, background);
            return count;
        }
    }
    // Something large changes beneath (a dimming veil fading in): the backdrop stops before it
    // and the rest is drawn directly.
    const size_t prefix = UnchangedPrefix(list, count);
    if (prefix == 0) {
        mBackdrop = {};
        return 0;
    }
    if (!CacheMatches(mBackdrop, commands, prefix, {}) && !CopyBackdrop(commands, prefix, background, letterbox))
        RenderLayer(mBackdrop, commands, prefix, {}, background);
    return prefix;
}

void LayerCompositor::RedrawBackdrop(const DrawCommand* commands, size_t count, Rect damage, Color background)
{
    LayerTile& tile = mBackdrop.tiles.front();
    const float x0 = std::max(0.0f, std::floor(damage.x - tile.pixels.x));
    const float y0 = std::max(0.0f, std::floor(damage.y - tile.pixels.y));
    const float x1 = std::min(tile.pixels.width, std::ceil(damage.xMax() - tile.pixels.x));
    const float y1 = std::min(tile.pixels.height, std::ceil(damage.yMax() - tile.pixels.y));
    mBackdrop.commands.assign(commands, commands + count);
    mBackdrop.versions.clear();
    for (const DrawCommand& cmd : mBackdrop.commands)
        mBackdrop.versions.push_back(cmd.texture ? cmd.texture->Version() : 0);
    if (x1 <= x0 || y1 <= y0)
        return;
    ++mLayerRedraws;
    mRaster.MarkChanged(*tile.handle);
    SDL_Renderer* renderer = mRenderer;
    SDL_SetRenderTarget(renderer, mRaster.UploadOf(*tile.handle));
    const SDL_Rect area { static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0) };
    SDL_RenderSetClipRect(renderer, &area);
    mRaster.ForgetClip();
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    const auto byte = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    SDL_SetRenderDrawColor(renderer, byte(background.r), byte(background.g), byte(background.b), byte(background.a));
    SDL_RenderFillRect(renderer, &area);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    mRaster.BlendIsOn();
    DrawIntoTile(tile, mBackdrop.commands, Rect { x0, y0, x1 - x0, y1 - y0 });
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_RenderSetClipRect(renderer, nullptr);
    mRaster.ForgetClip();
}

bool LayerCompositor::CopyBackdrop(const DrawCommand* commands, size_t count, Color background, Color letterbox)
{
    // Only an output that keeps its pixels and last showed exactly these commands, drawn directly.
    if (!mRaster.IsSoftware() || !mRetainsFrame || count != mTracker.LastRaw().size() || !mTracker.ShowsLastFrame(background, letterbox))
        return false;
    if (mTracker.LastComposed() && !(mTracker.LastComposedInexact() && mTracker.LastComposedInexact()->Empty()))
        return false;
    const Rect view = mGeometry.CanvasViewport();
    const int width = static_cast<int>(std::ceil(view.width)), height = static_cast<int>(std::ceil(view.height));
    if (width <= 0 || height <= 0 || view.x + width > mGeometry.OutputWidth() || view.y + height > mGeometry.OutputHeight())
        return false;
    mBackdrop.tiles.resize(1);
    LayerTile& tile = mBackdrop.tiles.front();
    tile.pixels = { view.x, view.y, static_cast<float>(width), static_cast<float>(height) };
    if (!PrepareTile(tile, width, height)) {
        mBackdrop = {};
        return false;
    }
    std::vector<Uint32> pixels(static_cast<size_t>(width) * height);
    const SDL_Rect area { static_cast<int>(view.x), static_cast<int>(view.y), width, height };
    SDL_Texture* texture = mRaster.UploadOf(*tile.handle);
    if (SDL_RenderReadPixels(mRenderer, &area, SDL_PIXELFORMAT_ARGB8888, pixels.data(), width * 4) != 0
        || SDL_UpdateTexture(texture, nullptr, pixels.data(), width * 4) != 0) {
        mBackdrop = {};
        return false;
    }
    tile.pieces = { { { 0, 0, static_cast<float>(width), static_cast<float>(height) }, true } };
    mBackdrop.commands.assign(commands, commands + count);
    mBackdrop.versions.clear();
    for (const DrawCommand& cmd : mBackdrop.commands)
        mBackdrop.versions.push_back(cmd.texture ? cmd.texture->Version() : 0);
    mBackdrop.base = {};
    return true;
}

std::optional<Rect> LayerCompositor::AddComposite(const LayerCache& cache, Vector2 d, const std::optional<Rect>& clip, float opacity)
{
    // Whole output pixels, so that the tiles are copied texel for texel.
    const float dx = std::round((d.x - cache.base.x) * mGeometry.Scale()), dy = std::round((d.y - cache.base.y) * mGeometry.Scale());
    // Away from where it was drawn, a cache only comes near its commands drawn directly.
    const bool moved = dx != 0 || dy != 0 || !(d.x == cache.base.x && d.y == cache.base.y);
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const LayerTile& tile : cache.tiles) {
        const float tw = tile.pixels.width, th = tile.pixels.height;
        for (const LayerPiece& piece : tile.pieces) {
            const float px = tile.pixels.x + piece.pixels.x + dx, py = tile.pixels.y + piece.pixels.y + dy;
            const Vector2 a = mGeometry.PixelsToCanvas({ px, py });
            const Vector2 b = mGeometry.PixelsToCanvas({ px + piece.pixels.width, py + piece.pixels.height });
            const float u0 = piece.pixels.x / tw, v0 = piece.pixels.y / th;
            const float u1 = piece.pixels.xMax() / tw, v1 = piece.pixels.yMax() / th;
            DrawCommand& cmd = mComposed.Add(tile.handle);
            cmd.clip = clip;
            cmd.replace = piece.replace && opacity >= 1;
            const Color tint = CompositeTint(opacity);
            cmd.vertices = { { { a.x, a.y }, tint, { u0, v0 } }, { { b.x, a.y }, tint, { u1, v0 } },
                { { b.x, b.y }, tint, { u1, v1 } }, { { a.x, b.y }, tint, { u0, v1 } } };
            cmd.indices = { 0, 1, 2, 0, 2, 3 };
            if (moved || !cmd.replace) {
                x0 = std::min(x0, std::floor(px) - 1);
                y0 = std::min(y0, std::floor(py) - 1);
                x1 = std::max(x1, std::ceil(px + piece.pixels.width) + 1);
                y1 = std::max(y1, std::ceil(py + piece.pixels.height) + 1);
            }
        }
    }
    if (x1 < x0)
        return Rect {};
    return Rect { x0, y0, x1 - x0, y1 - y0 };
}

const DrawList& LayerCompositor::ComposeLayers(const DrawList& list, Color background, Color letterbox, unsigned frameNumber)
{
    mFrameNumber = frameNumber;
    const auto& layers = list.Layers();
    mComposedInexact.reset();
    if (layers.empty()) {
        mLayers.clear();
        mBackdrop = {};
        return list;
    }
    const auto& commands = list.Commands();
    mComposed.Clear();
    for (auto& [key, cache] : mLayers)
        cache.used = false;
    DamageRegion inexact;
    bool known = true;
    const auto addInexact = [&](const std::optional<Rect>& r) {
        if (!r) {
            known = false;
            return;
        }
        inexact.Add(*r);
    };

    // What lies beneath the first layer is drawn once, or taken from the output when that shows
    // nothing else, and then redrawn only where it changes.
    const size_t beneath = layers.front().first;
    size_t next = 0;
    const size_t covered
        = beneath > 0 && NeedsBackdrop(layers.front()) ? UpdateBackdrop(commands.data(), beneath, list, background, letterbox) : 0;
    if (covered > 0 && !mBackdrop.tiles.empty()) {
        addInexact(AddComposite(mBackdrop, {}, std::nullopt, 1));
        next = covered;
    } else {
        mBackdrop = {};
    }
    for (const DrawLayer& layer : layers) {
        for (; next < layer.first; ++next)
            mComposed.Add() = commands[next];
        LayerCache& cache = mLayers[layer.key];
        const bool fresh = cache.tiles.empty();
        cache.used = true;
        const size_t count = layer.end - layer.first;
        const Vector2 d = layer.displacement;
        // Once it stops, the layer is drawn where it rests, so that it shows what drawing it
        // directly would and the frame that drops the layer has nothing to redraw.
        const bool stopped = !fresh && d.x == cache.lastShown.x && d.y == cache.lastShown.y
            && !(d.x == cache.base.x && d.y == cache.base.y);
        if (stopped && !CompositesExactly(cache)) {
            // Soft or translucent content blended twice comes out a level off: at rest it is
            // drawn directly, and the cache is kept for when it moves on.
            cache.lastShown = d;
            for (; next < layer.end; ++next)
                AddFaded(commands[next], layer.opacity, layer.outerClip);
            continue;
        }
        const DrawCommand* run = commands.data() + layer.first;
        const bool matches = !stopped && CacheMatches(cache, run, count, d);
        if (!fresh && !matches && !stopped && HoldsChangingContent(cache, run, count, d)) {
            cache.lastShown = d;
            for (; next < layer.end; ++next)
                AddFaded(commands[next], layer.opacity, layer.outerClip);
            continue;
        }
        if (!matches || cache.stale)
            RenderLayer(cache, run, count, d, std::nullopt);
        cache.stale = false;
        cache.lastShown = d;
        if (cache.tiles.empty()) {
            for (; next < layer.end; ++next)
                AddFaded(commands[next], layer.opacity, layer.outerClip);
            continue;
        }
        std::optional<Rect> layerInexact = AddComposite(cache, d, layer.outerClip, layer.opacity);
        addInexact(layerInexact);
        next = layer.end;
    }
    for (; next < commands.size(); ++next)
        mComposed.Add() = commands[next];
    std::erase_if(mLayers, [](const auto& entry) { return !entry.second.used; });
    if (known)
        mComposedInexact = inexact;
    return mComposed;
}

bool LayerCompositor::HoldsChangingContent(LayerCache& cache, const DrawCommand* commands, size_t count, Vector2 d)
{
    // Content that changed two frames running (a button's highlight fading while its list
    // scrolls) would be drawn whole into the tiles every frame, which costs more than drawing
    // the visible part directly; it is drawn directly and remembered, and cached again once it
    // holds still for a frame.
    if (!cache.stale && cache.drawnAt + 1 != mFrameNumber)
        return false;
    cache.commands.assign(commands, commands + count);
    cache.versions.clear();
    for (const DrawCommand& cmd : cache.commands)
        cache.versions.push_back(cmd.texture ? cmd.texture->Version() : 0);
    cache.base = d;
    cache.stale = true;
    return true;
}

bool LayerCompositor::NeedsBackdrop(const DrawLayer& layer)
{
    // A layer fading where it is changes only its own area, which a partial redraw draws
    // beneath it directly; a backdrop of everything beneath would cost a whole screen first.
    return !(layer.opacity < 1 && layer.displacement.x == 0 && layer.displacement.y == 0);
}

bool LayerCompositor::CompositesExactly(const LayerCache& cache) const
{
    // Opaque texels copied as they are; anything blended is only near its direct drawing.
    for (const LayerTile& tile : cache.tiles) {
        if (tile.opaqueBase)
            return false;
        for (const LayerPiece& piece : tile.pieces)
            if (!piece.replace)
                return false;
    }
    return true;
}

void LayerCompositor::AddFaded(const DrawCommand& command, float opacity, const std::optional<Rect>& outerClip)
{
    // A layer drawn directly still fades, each command on its own, and stays within the clip its
    // composite would have had (a scroll view's viewport): its commands carry only their own.
    DrawCommand& cmd = mComposed.Add() = command;
    if (outerClip) {
        const Rect inner = cmd.clip.value_or(*outerClip);
        const float x0 = std::max(inner.x, outerClip->x), y0 = std::max(inner.y, outerClip->y);
        const float x1 = std::min(inner.xMax(), outerClip->xMax()), y1 = std::min(inner.yMax(), outerClip->yMax());
        cmd.clip = Rect { x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0) };
    }
    if (opacity < 1)
        for (DrawVertex& v : cmd.vertices)
            v.color.a *= opacity;
}

void LayerCompositor::SetCompositeBlend(SDL_Texture* texture)
{
    // Blending into a clear tile leaves its colours multiplied by their alpha. The software
    // renderer has no blend mode for that and gets its tiles straightened instead; a GPU
    // composites them as they are.
    if (!mRaster.IsSoftware()) {
        const SDL_BlendMode premultiplied = SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
            SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
        if (SDL_SetTextureBlendMode(texture, premultiplied) == 0) {
            mPremultipliedTiles = true;
            return;
        }
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
}

Color LayerCompositor::CompositeTint(float opacity) const
{
    if (mPremultipliedTiles)
        return { opacity, opacity, opacity, opacity };
    return { 1, 1, 1, opacity };
}

void LayerCompositor::StraightenAlpha(const LayerTile& tile)
{
    if (!mRaster.IsSoftware())
        return;
    const int width = static_cast<int>(tile.pixels.width), height = static_cast<int>(tile.pixels.height);
    std::vector<Uint32> pixels(static_cast<size_t>(width) * height);
    if (SDL_RenderReadPixels(mRenderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), width * 4) != 0)
        return;
    // Rounded up, so that blending the texel again gives back exactly the colour term that
    // blending the content directly gives: floor(ceil(c * 255 / a) * a / 255) == c.
    static const std::vector<Uint8> up = [] {
        std::vector<Uint8> table(256 * 256);
        for (Uint32 a = 1; a < 256; ++a)
            for (Uint32 c = 0; c < 256; ++c)
                table[a * 256 + c] = static_cast<Uint8>(std::min<Uint32>(255, (c * 255 + a - 1) / a));
        return table;
    }();
    bool changed = false;
    for (Uint32& p : pixels) {
        const Uint32 a = p >> 24;
        if (a == 0 || a == 255)
            continue;
        const Uint8* row = up.data() + a * 256;
        p = (a << 24) | (Uint32(row[(p >> 16) & 0xFF]) << 16) | (Uint32(row[(p >> 8) & 0xFF]) << 8) | row[p & 0xFF];
        changed = true;
    }
    if (changed)
        SDL_UpdateTexture(mRaster.UploadOf(*tile.handle), nullptr, pixels.data(), width * 4);
}

} // namespace nv
