#include "engine/render/CommandRasterizer.h"

#include "engine/render/Texture.h"
#include "engine/render/TriangleFiller.h"
#include "platform/DebugLog.h"

#include <SDL.h>

#include <algorithm>
#include <functional>
#include <cmath>
#include <cstring>

namespace nv {
namespace {

// Twice the area, in square output pixels, below which a triangle covers nothing.
constexpr float MIN_TRIANGLE_CROSS = 1e-3f;

Uint8 ToByte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// The largest texel coordinate times four times a triangle's cross product (in output pixels)
// that SDL's software triangle filler computes without overflowing its 32-bit arithmetic, with a
// margin.
constexpr double SOFTWARE_TRIANGLE_LIMIT = 1 << 30;

SDL_Rect ToSdlRect(nv::Rect r)
{
    return { static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.width), static_cast<int>(r.height) };
}

void SetDrawColor(SDL_Renderer* renderer, Color c)
{
    SDL_SetRenderDrawColor(renderer, ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a));
}

} // namespace

CommandRasterizer::CommandRasterizer(SDL_Renderer* renderer, CanvasGeometry& geometry)
    : mRenderer(renderer)
    , mGeometry(geometry)
{
    // SDL's software renderer truncates vertex positions to whole pixels; half a pixel turns that
    // into rounding, so shapes do not lean right and down and edges keep their symmetry.
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(mRenderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE)) {
        mSoftware = true;
        mSnapBias = 0.5f;
    }
}

CommandRasterizer::~CommandRasterizer() = default;

void CommandRasterizer::ClearOutput(Color background, Color letterbox)
{
    SDL_Renderer* renderer = mRenderer;
    SDL_RenderSetClipRect(renderer, nullptr);
    mClipSet = false;
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SetDrawColor(renderer, letterbox);
    if (mDamage) {
        const SDL_Rect r = ToSdlRect(*mDamage);
        SDL_RenderSetClipRect(renderer, &r);
        SDL_RenderFillRect(renderer, &r);
    } else {
        SDL_RenderClear(renderer);
    }
    const Rect view = mGeometry.CanvasViewport();
    const SDL_FRect canvasRect { view.x, view.y, view.width, view.height };
    SetDrawColor(renderer, background);
    SDL_RenderFillRectF(renderer, &canvasRect);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    mDrawBlend = SDL_BLENDMODE_BLEND;
}

void CommandRasterizer::DrawOne(const DrawCommand& cmd)
{
    if (cmd.vertices.empty())
        return;
    const Rect clip = cmd.clip.value_or(mRenderingLayer ? Rect { -1e6f, -1e6f, 2e6f, 2e6f } : Rect { 0, 0, CANVAS_WIDTH, CANVAS_HEIGHT });
    if (clip.width <= 0 || clip.height <= 0)
        return;
    if (mDamage && !CanvasGeometry::Overlaps(mGeometry.PixelBounds(cmd, mRenderingLayer ? CanvasGeometry::BOUNDS::UNLIMITED : CanvasGeometry::BOUNDS::OUTPUT), *mDamage))
        return;
    SetClip(clip);
    if (mCurrentClip.width <= 0 || mCurrentClip.height <= 0)
        return;
    // A command wholly outside its clip (a paragraph scrolled out of its view) changes no pixel,
    // so its texture is not even made; its unclipped bounds, with the rasteriser's slack, decide.
    if (!CanvasGeometry::Overlaps(mGeometry.PixelBounds(cmd, CanvasGeometry::BOUNDS::UNCLIPPED), mCurrentClip))
        return;

    if (DrawCached(cmd))
        return;
    SDL_Texture* texture = cmd.texture ? TextureFor(cmd.texture) : nullptr;
    if (cmd.texture && !texture)
        return;
    const SDL_Vertex* vertices = ToPixelVertices(cmd);
    CollectTriangles(cmd, vertices);
    if (mIndexBuffer.empty())
        return;
    if (texture && cmd.replace) {
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        SDL_GetTextureBlendMode(texture, &blend);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
        SubmitTextured(texture, *cmd.texture, vertices, cmd.vertices.size());
        SDL_SetTextureBlendMode(texture, blend);
    } else if (texture)
        SubmitTextured(texture, *cmd.texture, vertices, cmd.vertices.size());
    else
        SubmitUntextured(vertices, cmd.vertices.size());
}

SDL_Vertex* CommandRasterizer::ToPixelVertices(const DrawCommand& cmd)
{
    mVertexBuffer.resize(cmd.vertices.size() * sizeof(SDL_Vertex));
    auto* out = reinterpret_cast<SDL_Vertex*>(mVertexBuffer.data());
    for (size_t i = 0; i < cmd.vertices.size(); ++i) {
        const DrawVertex& v = cmd.vertices[i];
        const Vector2 p = mGeometry.CanvasToPixels(v.position);
        out[i].position = { p.x + mSnapBias, p.y + mSnapBias };
        if (cmd.texture || !FillsDirectly())
            out[i].position = LayerSnapped(out[i].position);
        out[i].color = { ToByte(v.color.r), ToByte(v.color.g), ToByte(v.color.b), ToByte(v.color.a) };
        out[i].tex_coord = { v.uv.x, v.uv.y };
    }
    return out;
}

SDL_FPoint CommandRasterizer::LayerSnapped(SDL_FPoint p) const
{
    // SDL's software renderer truncates positions towards zero: a corner left of or above the
    // render target lands a pixel nearer to it than the same corner drawn further right or down.
    // Content above a tile's top belongs to the tile above; taken down to its whole pixel it
    // meets the edges drawn there, as it does when the content is drawn directly.
    if (!mSoftware || !mRenderingLayer)
        return p;
    return { p.x < 0 ? std::floor(p.x) : p.x, p.y < 0 ? std::floor(p.y) : p.y };
}

void CommandRasterizer::CollectTriangles(const DrawCommand& cmd, const SDL_Vertex* vertices)
{
    // Triangles without area are dropped: SDL's software renderer takes a triangle followed by a
    // degenerate one sharing its vertices for an empty rectangle and draws neither (a radial
    // fill lost whole wedges that way). Out-of-range indices would make SDL reject the command.
    const size_t vertexCount = cmd.vertices.size();
    const size_t indexCount = cmd.indices.empty() ? vertexCount - vertexCount % 3 : cmd.indices.size() - cmd.indices.size() % 3;
    mIndexBuffer.clear();
    bool badIndex = false;
    for (size_t i = 0; i < indexCount; i += 3) {
        const int a = cmd.indices.empty() ? static_cast<int>(i) : cmd.indices[i];
        const int b = cmd.indices.empty() ? static_cast<int>(i + 1) : cmd.indices[i + 1];
        const int c = cmd.indices.empty() ? static_cast<int>(i + 2) : cmd.indices[i + 2];
        if (a < 0 || b < 0 || c < 0 || static_cast<size_t>(std::max({ a, b, c })) >= vertexCount) {
            badIndex = true;
            continue;
        }
        const SDL_FPoint& pa = vertices[a].position;
        const SDL_FPoint& pb = vertices[b].position;
        const SDL_FPoint& pc = vertices[c].position;
        const float cross = (pb.x - pa.x) * (pc.y - pa.y) - (pb.y - pa.y) * (pc.x - pa.x);
        if (std::abs(cross) < MIN_TRIANGLE_CROSS)
            continue;
        mIndexBuffer.insert(mIndexBuffer.end(), { a, b, c });
    }
    if (badIndex && !mWarnedBadIndex) {
        DebugLog::Warning("a draw command has indices outside its vertices; those triangles are skipped");
        mWarnedBadIndex = true;
    }
}

void CommandRasterizer::SubmitTextured(SDL_Texture* texture, const Texture& source, const SDL_Vertex* vertices, size_t vertexCount)
{
    if (!mSoftware)
        Submit(texture, vertices, vertexCount, 0, mIndexBuffer.size(), SDL_BLENDMODE_BLEND);
    else if (!CopyQuad(texture, source, vertices))
        SubmitSoftwareTextured(texture, source, vertices);
}

void CommandRasterizer::SubmitUntextured(const SDL_Vertex* vertices, size_t vertexCount)
{
    // Untextured triangles whose corners are all opaque are drawn without blending, which
    // gives the same pixels at a fraction of the cost in the software renderer (the inside of
    // every card and button). Runs keep their order, so overlaps come out as drawn.
    const auto opaqueAt = [&](size_t i) {
        return vertices[mIndexBuffer[i]].color.a == 255 && vertices[mIndexBuffer[i + 1]].color.a == 255
            && vertices[mIndexBuffer[i + 2]].color.a == 255;
    };
    const auto blendOf = [](bool opaque) { return opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND; };
    size_t runStart = 0;
    bool runOpaque = opaqueAt(0);
    for (size_t i = 3; i < mIndexBuffer.size(); i += 3) {
        const bool opaque = opaqueAt(i);
        if (opaque != runOpaque) {
            Submit(nullptr, vertices, vertexCount, runStart, i, blendOf(runOpaque));
            runStart = i;
            runOpaque = opaque;
        }
    }
    Submit(nullptr, vertices, vertexCount, runStart, mIndexBuffer.size(), blendOf(runOpaque));
}

void CommandRasterizer::Submit(SDL_Texture* texture, const SDL_Vertex* vertices, size_t vertexCount, size_t firstIndex, size_t endIndex,
    int blend)
{
    if (texture == nullptr && blend != mDrawBlend) {
        SDL_SetRenderDrawBlendMode(mRenderer, static_cast<SDL_BlendMode>(blend));
        mDrawBlend = blend;
    }
    int rc = 0;
    if (texture == nullptr && FillsDirectly()) {
        FillDirectly(vertices, firstIndex, endIndex, blend == SDL_BLENDMODE_BLEND);
    } else if (texture == nullptr && mSoftware) {
        // Plain triangles, in runs between the rectangles filled directly. SDL would find most of
        // those rectangles itself, but it fills them with their width truncated apart from
        // their left edge, a column short of where triangles end: hairlines between neighbours.
        mExpanded.resize((endIndex - firstIndex) * sizeof(SDL_Vertex));
        auto* expanded = reinterpret_cast<SDL_Vertex*>(mExpanded.data());
        int pending = 0;
        const auto flush = [&] {
            if (pending > 0 && SDL_RenderGeometry(mRenderer, nullptr, expanded, pending, nullptr, 0) != 0)
                rc = -1;
            pending = 0;
        };
        for (size_t i = firstIndex; i < endIndex; i += 3) {
            SDL_Rect fill;
            if (i + 6 <= endIndex && UprightRectangle(vertices, i, fill)) {
                flush();
                const SDL_Color c = vertices[mIndexBuffer[i]].color;
                SDL_SetRenderDrawColor(mRenderer, c.r, c.g, c.b, c.a);
                if (SDL_RenderFillRect(mRenderer, &fill) != 0)
                    rc = -1;
                i += 3;
                continue;
            }
            if (mSubmitOnly == SUBMIT::RECTANGLES)
                continue;
            for (size_t k = i; k < i + 3 && k < endIndex; ++k)
                expanded[pending++] = vertices[mIndexBuffer[k]];
        }
        flush();
    } else {
        rc = SDL_RenderGeometry(mRenderer, texture, vertices, static_cast<int>(vertexCount), mIndexBuffer.data() + firstIndex,
            static_cast<int>(endIndex - firstIndex));
    }
    (void)vertexCount;
    if (rc != 0) {
        DebugLog::Warning(std::string("draw command rejected: ") + SDL_GetError());
    }
}

bool CommandRasterizer::FillsDirectly() const { return mSoftware && (mCpuTarget || mSurface); }

void CommandRasterizer::FillInto(const PixelTarget& target, const SDL_Vertex* vertices, size_t firstIndex, size_t endIndex, bool blend)
{
    // Rectangles as whole pixels (they are most of every frame), triangles at their true
    // positions between them; runs keep their order.
    size_t runStart = firstIndex;
    const auto flush = [&](size_t end) {
        if (mSubmitOnly == SUBMIT::ALL && end > runStart)
            TriangleFiller::Fill(target, vertices, mIndexBuffer.data() + runStart, end - runStart, blend);
    };
    for (size_t i = firstIndex; i < endIndex; i += 3) {
        SDL_Rect fill;
        if (i + 6 <= endIndex && UprightRectangle(vertices, i, fill)) {
            flush(i);
            const SDL_Color c = vertices[mIndexBuffer[i]].color;
            const uint32_t argb = (static_cast<uint32_t>(c.a) << 24) | (static_cast<uint32_t>(c.r) << 16) | (static_cast<uint32_t>(c.g) << 8) | c.b;
            TriangleFiller::FillRect(target, fill.x, fill.y, fill.w, fill.h, argb, blend);
            i += 3;
            runStart = i + 3;
        }
    }
    flush(endIndex);
}

void CommandRasterizer::FillDirectly(const SDL_Vertex* vertices, size_t firstIndex, size_t endIndex, bool blend)
{
    if (mCpuTarget) {
        FillInto(*mCpuTarget, vertices, firstIndex, endIndex, blend);
        return;
    }
    // What SDL still holds queued lies beneath.
    SDL_RenderFlush(mRenderer);
    const int cx0 = static_cast<int>(mCurrentClip.x), cy0 = static_cast<int>(mCurrentClip.y);
    const int cx1 = static_cast<int>(mCurrentClip.xMax()), cy1 = static_cast<int>(mCurrentClip.yMax());
    if (!mRenderingLayer) {
        FillInto({ static_cast<uint32_t*>(mSurface->pixels), mSurface->pitch, 0, 0, std::max(cx0, 0), std::max(cy0, 0),
                     std::min(cx1, mSurface->w), std::min(cy1, mSurface->h) },
            vertices, firstIndex, endIndex, blend);
        return;
    }
    // A layer's tile keeps its pixels in SDL: the part the triangles reach is read, drawn over and
    // put back, so that the tile shows what drawing the same commands into the output shows.
    SDL_Texture* tile = SDL_GetRenderTarget(mRenderer);
    int tw = 0, th = 0;
    if (!tile || SDL_QueryTexture(tile, nullptr, nullptr, &tw, &th) != 0)
        return;
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (size_t i = firstIndex; i < endIndex; ++i) {
        const SDL_FPoint p = vertices[mIndexBuffer[i]].position;
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            continue;
        minX = std::min(minX, p.x), minY = std::min(minY, p.y), maxX = std::max(maxX, p.x), maxY = std::max(maxY, p.y);
    }
    const int x0 = std::max({ cx0, 0, static_cast<int>(std::floor(std::max(minX, -1e7f))) - 1 });
    const int y0 = std::max({ cy0, 0, static_cast<int>(std::floor(std::max(minY, -1e7f))) - 1 });
    const int x1 = std::min({ cx1, tw, static_cast<int>(std::ceil(std::min(maxX, 1e7f))) + 1 });
    const int y1 = std::min({ cy1, th, static_cast<int>(std::ceil(std::min(maxY, 1e7f))) + 1 });
    if (x1 <= x0 || y1 <= y0)
        return;
    const SDL_Rect r { x0, y0, x1 - x0, y1 - y0 };
    mTilePixels.resize(static_cast<size_t>(r.w) * static_cast<size_t>(r.h));
    if (SDL_RenderReadPixels(mRenderer, &r, SDL_PIXELFORMAT_ARGB8888, mTilePixels.data(), r.w * 4) != 0)
        return;
    FillInto({ mTilePixels.data(), r.w * 4, x0, y0, x0, y0, x1, y1 }, vertices, firstIndex, endIndex, blend);
    SDL_UpdateTexture(tile, &r, mTilePixels.data(), r.w * 4);
}

bool CommandRasterizer::UprightRectangle(const SDL_Vertex* vertices, size_t first, SDL_Rect& out) const
{
    // The software renderer places each corner at its whole pixel (truncated, as SDL does) and
    // fills a triangle's pixel centres; two triangles over the four corners of an upright
    // rectangle in one colour cover exactly the pixels a rectangle fill covers, which runs at
    // memory speed when opaque instead of testing every pixel of both triangles' bounding boxes.
    int xs[6], ys[6];
    const SDL_Color c = vertices[mIndexBuffer[first]].color;
    for (int k = 0; k < 6; ++k) {
        const SDL_Vertex& v = vertices[mIndexBuffer[first + k]];
        if (v.color.r != c.r || v.color.g != c.g || v.color.b != c.b || v.color.a != c.a)
            return false;
        xs[k] = static_cast<int>(v.position.x);
        ys[k] = static_cast<int>(v.position.y);
    }
    const int x0 = *std::min_element(xs, xs + 6), x1 = *std::max_element(xs, xs + 6);
    const int y0 = *std::min_element(ys, ys + 6), y1 = *std::max_element(ys, ys + 6);
    if (x1 <= x0 || y1 <= y0)
        return false;
    // Each triangle holds three different corners; the corner each leaves out is opposite the
    // other's, so that they meet along a diagonal.
    int missing[2];
    for (int t = 0; t < 2; ++t) {
        bool has[4] = { false, false, false, false }; // top-left, top-right, bottom-right, bottom-left
        for (int k = t * 3; k < t * 3 + 3; ++k) {
            const bool left = xs[k] == x0, right = xs[k] == x1, top = ys[k] == y0, bottom = ys[k] == y1;
            if (!(left || right) || !(top || bottom))
                return false;
            const int corner = top ? (left ? 0 : 1) : (right ? 2 : 3);
            if (has[corner])
                return false;
            has[corner] = true;
        }
        missing[t] = static_cast<int>(std::find(has, has + 4, false) - has);
    }
    if ((missing[0] + 2) % 4 != missing[1])
        return false;
    out = { x0, y0, x1 - x0, y1 - y0 };
    return true;
}

bool CommandRasterizer::CopyQuad(SDL_Texture* texture, const Texture& source, const SDL_Vertex* vertices)
{
    // Two triangles over the four corners of an axis-aligned rectangle, one colour, the texture
    // unflipped: a copy of a rectangle of texels, which the software renderer blits exactly.
    if (mIndexBuffer.size() != 6)
        return false;
    int corners[4] = { -1, -1, -1, -1 }; // top-left, top-right, bottom-right, bottom-left
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (int i : mIndexBuffer) {
        x0 = std::min(x0, vertices[i].position.x);
        y0 = std::min(y0, vertices[i].position.y);
        x1 = std::max(x1, vertices[i].position.x);
        y1 = std::max(y1, vertices[i].position.y);
    }
    for (int i : mIndexBuffer) {
        const SDL_FPoint p = vertices[i].position;
        const bool left = p.x == x0, right = p.x == x1, top = p.y == y0, bottom = p.y == y1;
        if ((left == right) || (top == bottom))
            return false;
        const int corner = top ? (left ? 0 : 1) : (right ? 2 : 3);
        if (corners[corner] != -1 && corners[corner] != i)
            return false;
        corners[corner] = i;
    }
    for (int corner : corners)
        if (corner < 0)
            return false;
    // Each triangle leaves out one corner; together they cover the rectangle when those corners
    // are opposite.
    int left[2] = { -1, -1 };
    for (int t = 0; t < 2; ++t) {
        for (int c = 0; c < 4; ++c) {
            const int* tri = mIndexBuffer.data() + t * 3;
            if (tri[0] != corners[c] && tri[1] != corners[c] && tri[2] != corners[c])
                left[t] = c;
        }
    }
    if (left[0] < 0 || left[1] < 0 || (left[0] + 2) % 4 != left[1])
        return false;
    const SDL_Vertex& tl = vertices[corners[0]];
    const SDL_Vertex& tr = vertices[corners[1]];
    const SDL_Vertex& br = vertices[corners[2]];
    const SDL_Vertex& bl = vertices[corners[3]];
    const auto sameColor = [](SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; };
    if (!sameColor(tl.color, tr.color) || !sameColor(tl.color, br.color) || !sameColor(tl.color, bl.color))
        return false;
    if (tl.tex_coord.x != bl.tex_coord.x || tr.tex_coord.x != br.tex_coord.x || tl.tex_coord.y != tr.tex_coord.y
        || bl.tex_coord.y != br.tex_coord.y || tr.tex_coord.x <= tl.tex_coord.x || bl.tex_coord.y <= tl.tex_coord.y)
        return false;
    // Whole texels only; anything else keeps the triangle path's sampling.
    const auto texel = [](float uv, int size, int& out) {
        const float t = uv * static_cast<float>(size);
        out = static_cast<int>(std::lround(t));
        return std::abs(t - static_cast<float>(out)) < 0.01f;
    };
    int sx0 = 0, sy0 = 0, sx1 = 0, sy1 = 0;
    const int tw = source.Width(), th = source.Height();
    if (!texel(tl.tex_coord.x, tw, sx0) || !texel(tl.tex_coord.y, th, sy0) || !texel(br.tex_coord.x, tw, sx1)
        || !texel(br.tex_coord.y, th, sy1))
        return false;
    if (sx0 < 0 || sy0 < 0 || sx1 > tw || sy1 > th)
        return false;
    // Corners truncated to whole pixels, as the triangle rasteriser places them.
    const float dx0 = std::floor(x0), dy0 = std::floor(y0), dx1 = std::floor(x1), dy1 = std::floor(y1);
    if (dx1 <= dx0 || dy1 <= dy0)
        return true; // covers no pixel
    const SDL_Rect src { sx0, sy0, sx1 - sx0, sy1 - sy0 };
    const SDL_FRect dst { dx0, dy0, dx1 - dx0, dy1 - dy0 };
    SDL_SetTextureColorMod(texture, tl.color.r, tl.color.g, tl.color.b);
    SDL_SetTextureAlphaMod(texture, tl.color.a);
    if (SDL_RenderCopyF(mRenderer, texture, &src, &dst) != 0)
        DebugLog::Warning(std::string("draw command rejected: ") + SDL_GetError());
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    return true;
}

void CommandRasterizer::SubmitSoftwareTextured(SDL_Texture* texture, const Texture& source, const SDL_Vertex* vertices)
{
    // SDL's software triangle filler multiplies the texel coordinates of a triangle's last corner
    // by twice its area in half pixels in 32 bits: a tall text or a large scaled picture overflows
    // that and reads far outside the texture. Each triangle is turned so that the corner with the
    // smallest texel coordinates comes last, and split until the product fits; pieces outside the
    // clip are dropped.
    const float tw = static_cast<float>(source.Width()), th = static_cast<float>(source.Height());
    const Rect clip = mCurrentClip;
    mExpanded.clear();
    const auto push = [this](const SDL_Vertex& v) {
        const size_t at = mExpanded.size();
        mExpanded.resize(at + sizeof(SDL_Vertex));
        std::memcpy(mExpanded.data() + at, &v, sizeof(SDL_Vertex));
    };
    const auto texelReach = [&](const SDL_Vertex& v) {
        return std::max(std::abs(v.tex_coord.x * tw), std::abs(v.tex_coord.y * th)) + 1;
    };
    const auto middle = [](const SDL_Vertex& a, const SDL_Vertex& b) {
        SDL_Vertex m;
        m.position = { (a.position.x + b.position.x) / 2, (a.position.y + b.position.y) / 2 };
        m.color = { static_cast<Uint8>((a.color.r + b.color.r + 1) / 2), static_cast<Uint8>((a.color.g + b.color.g + 1) / 2),
            static_cast<Uint8>((a.color.b + b.color.b + 1) / 2), static_cast<Uint8>((a.color.a + b.color.a + 1) / 2) };
        m.tex_coord = { (a.tex_coord.x + b.tex_coord.x) / 2, (a.tex_coord.y + b.tex_coord.y) / 2 };
        return m;
    };
    const auto add = [&](const auto& self, SDL_Vertex a, SDL_Vertex b, SDL_Vertex c, int depth) -> void {
        const float minX = std::min({ a.position.x, b.position.x, c.position.x });
        const float maxX = std::max({ a.position.x, b.position.x, c.position.x });
        const float minY = std::min({ a.position.y, b.position.y, c.position.y });
        const float maxY = std::max({ a.position.y, b.position.y, c.position.y });
        if (maxX < clip.x - 1 || minX > clip.xMax() + 1 || maxY < clip.y - 1 || minY > clip.yMax() + 1)
            return;
        // Rotations keep the winding.
        if (texelReach(a) < texelReach(c) && texelReach(a) <= texelReach(b))
            std::swap(a, c), std::swap(a, b); // a b c -> b c a
        else if (texelReach(b) < texelReach(c))
            std::swap(b, c), std::swap(a, b); // a b c -> c a b
        const double cross = std::abs(static_cast<double>(b.position.x - a.position.x) * (c.position.y - a.position.y)
            - static_cast<double>(b.position.y - a.position.y) * (c.position.x - a.position.x));
        // Half-pixel fixed point: four times the cross product, plus room for rounding.
        const double product = 4.0 * (cross + 2.0 * (maxX - minX + maxY - minY) + 4.0) * texelReach(c);
        if (product < SOFTWARE_TRIANGLE_LIMIT) {
            push(a);
            push(b);
            push(c);
            return;
        }
        if (depth >= 24)
            return; // too large to draw in pieces; dropped rather than read out of range
        // Split the longest edge.
        const auto len = [](const SDL_Vertex& p, const SDL_Vertex& q) {
            const float dx = p.position.x - q.position.x, dy = p.position.y - q.position.y;
            return dx * dx + dy * dy;
        };
        const float ab = len(a, b), bc = len(b, c), ca = len(c, a);
        if (ab >= bc && ab >= ca) {
            const SDL_Vertex m = middle(a, b);
            self(self, a, m, c, depth + 1);
            self(self, m, b, c, depth + 1);
        } else if (bc >= ca) {
            const SDL_Vertex m = middle(b, c);
            self(self, a, b, m, depth + 1);
            self(self, a, m, c, depth + 1);
        } else {
            const SDL_Vertex m = middle(c, a);
            self(self, a, b, m, depth + 1);
            self(self, m, b, c, depth + 1);
        }
    };
    for (size_t i = 0; i + 2 < mIndexBuffer.size(); i += 3)
        add(add, vertices[mIndexBuffer[i]], vertices[mIndexBuffer[i + 1]], vertices[mIndexBuffer[i + 2]], 0);
    const int count = static_cast<int>(mExpanded.size() / sizeof(SDL_Vertex));
    if (count == 0)
        return;
    if (SDL_RenderGeometry(mRenderer, texture, reinterpret_cast<const SDL_Vertex*>(mExpanded.data()), count, nullptr, 0) != 0)
        DebugLog::Warning(std::string("draw command rejected: ") + SDL_GetError());
}

void CommandRasterizer::SetClip(const std::optional<Rect>& clip)
{
    // Everything is clipped to the canvas, so nothing spills into the letterbox bars; a layer's
    // tile only to itself.
    const Rect view = mRenderingLayer && mDamage ? *mDamage : mGeometry.CanvasViewport();
    Rect px = view;
    if (clip) {
        const Vector2 a = mGeometry.CanvasToPixels({ clip->x, clip->y });
        const Vector2 b = mGeometry.CanvasToPixels({ clip->xMax(), clip->yMax() });
        px = { a.x, a.y, b.x - a.x, b.y - a.y };
    }
    Rect limit = view;
    if (mDamage) {
        const float lx0 = std::max(view.x, mDamage->x), ly0 = std::max(view.y, mDamage->y);
        const float lx1 = std::min(view.xMax(), mDamage->xMax()), ly1 = std::min(view.yMax(), mDamage->yMax());
        limit = { lx0, ly0, std::max(0.0f, lx1 - lx0), std::max(0.0f, ly1 - ly0) };
    }
    const float x0 = std::round(std::max(px.x, limit.x));
    const float y0 = std::round(std::max(px.y, limit.y));
    const float x1 = std::round(std::min(px.xMax(), limit.xMax()));
    const float y1 = std::round(std::min(px.yMax(), limit.yMax()));
    const Rect next { x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0) };
    if (mClipSet && next == mCurrentClip)
        return;
    mCurrentClip = next;
    mClipSet = true;
    if (next.width <= 0 || next.height <= 0)
        return;
    const SDL_Rect r { static_cast<int>(next.x), static_cast<int>(next.y), static_cast<int>(next.width),
        static_cast<int>(next.height) };
    SDL_RenderSetClipRect(mRenderer, &r);
}

SDL_Texture* CommandRasterizer::TextureFor(const std::shared_ptr<Texture>& texture)
{
    Upload& upload = mTextures[texture.get()];
    const bool sameOwner = upload.owner.lock() == texture;
    if (upload.texture && sameOwner && upload.version == texture->Version())
        return upload.texture.get();

    SDL_Surface* surface = texture->Surface();
    if (upload.texture && sameOwner && upload.width == surface->w && upload.height == surface->h) {
        UpdateUpload(upload, *surface);
        upload.version = texture->Version();
        ++mUploads;
        return upload.texture.get();
    }

    upload.texture.reset(SDL_CreateTextureFromSurface(mRenderer, surface));
    if (!upload.texture) {
        DebugLog::Warning(std::string("cannot upload a texture: ") + SDL_GetError());
        mTextures.erase(texture.get());
        return nullptr;
    }
    SDL_SetTextureBlendMode(upload.texture.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(upload.texture.get(), SDL_ScaleModeLinear);
    upload.owner = texture;
    upload.version = texture->Version();
    upload.width = surface->w;
    upload.height = surface->h;
    ++mUploads;
    return upload.texture.get();
}

void CommandRasterizer::UpdateUpload(Upload& upload, const SDL_Surface& surface)
{
    // Same size: update in place; the upload keeps its format, so convert the pixels to it.
    Uint32 format = 0;
    SDL_QueryTexture(upload.texture.get(), &format, nullptr, nullptr, nullptr);
    if (format == SDL_PIXELFORMAT_RGBA32) {
        SDL_UpdateTexture(upload.texture.get(), nullptr, surface.pixels, surface.pitch);
        return;
    }
    std::vector<unsigned char> pixels(static_cast<size_t>(surface.w) * surface.h * 4);
    SDL_ConvertPixels(surface.w, surface.h, surface.format->format, surface.pixels, surface.pitch, format, pixels.data(),
        surface.w * 4);
    SDL_UpdateTexture(upload.texture.get(), nullptr, pixels.data(), surface.w * 4);
}

void CommandRasterizer::DropUnusedTextures()
{
    // An upload lives while its Texture does; textures merely not drawn this frame are kept,
    // because hidden elements come back.
    std::erase_if(mTextures, [](const auto& entry) { return entry.second.owner.expired(); });
}

void CommandRasterizer::EndFrame()
{
    if (mSoftware)
        mCache.EndFrame(mFrame, mGeometry.OutputWidth(), mGeometry.OutputHeight());
    ++mFrame;
}

bool CommandRasterizer::DrawCached(const DrawCommand& cmd)
{
    if (!mSoftware || !mSurface || mRenderingLayer || !CommandCache::Worth(cmd))
        return false;
    CommandCache::Entry& entry = mCache.Find(cmd, mFrame);
    if (entry.rejected)
        return false;
    if (entry.texels.empty()) {
        // Only what came back unchanged in a later frame: what changes every frame would be
        // made for nothing.
        if (entry.firstSeen == mFrame || !mCache.TakeMaking(mFrame))
            return false;
        const bool made = MakeCached(cmd, entry);
        if (!made) {
            entry.texels.clear();
            entry.rejected = true;
            return false;
        }
    }
    // Straight into the output's pixels, once SDL has drawn what it still holds queued.
    SDL_RenderFlush(mRenderer);
    const float x0 = std::max(mCurrentClip.x, 0.0f), y0 = std::max(mCurrentClip.y, 0.0f);
    const float x1 = std::min(mCurrentClip.xMax(), static_cast<float>(mSurface->w));
    const float y1 = std::min(mCurrentClip.yMax(), static_cast<float>(mSurface->h));
    if (x1 > x0 && y1 > y0)
        CommandCache::Composite(entry, static_cast<uint32_t*>(mSurface->pixels), mSurface->pitch, 0, 0, { x0, y0, x1 - x0, y1 - y0 });
    ++mCachedDraws;
    return true;
}

bool CommandRasterizer::MakeCached(const DrawCommand& cmd, CommandCache::Entry& entry)
{
    // Whole pixels inside the output, so that the command drawn on its own lands on the pixels
    // it covers in the output.
    const Rect b = mGeometry.PixelBounds(cmd, CanvasGeometry::BOUNDS::UNCLIPPED);
    if (b.width <= 0 || b.height <= 0 || b.x < 0 || b.y < 0 || b.xMax() > static_cast<float>(mSurface->w)
        || b.yMax() > static_cast<float>(mSurface->h))
        return false;
    const int width = static_cast<int>(b.width), height = static_cast<int>(b.height);
    SDL_Vertex* vertices = ToPixelVertices(cmd);
    for (size_t i = 0; i < cmd.vertices.size(); ++i) {
        vertices[i].position.x -= b.x;
        vertices[i].position.y -= b.y;
    }
    CollectTriangles(cmd, vertices);
    if (mIndexBuffer.empty())
        return false;
    // Drawn into pixels of its own by the same filler that draws it into the output.
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    const auto draw = [&](Color clear, const std::function<void()>& what, std::vector<Uint32>& into) {
        const Uint32 argb = (Uint32 { ToByte(clear.a) } << 24) | (Uint32 { ToByte(clear.r) } << 16) | (Uint32 { ToByte(clear.g) } << 8)
            | ToByte(clear.b);
        into.assign(count, argb);
        mCpuTarget = PixelTarget { into.data(), width * 4, 0, 0, 0, 0, width, height };
        what();
        mCpuTarget.reset();
        return true;
    };
    const size_t vertexCount = cmd.vertices.size();
    const auto all = [&] { Submit(nullptr, vertices, vertexCount, 0, mIndexBuffer.size(), SDL_BLENDMODE_NONE); };
    const auto direct = [&] { SubmitUntextured(vertices, vertexCount); };
    std::vector<int> opaque;
    for (size_t i = 0; i + 2 < mIndexBuffer.size(); i += 3)
        if (vertices[mIndexBuffer[i]].color.a == 255 && vertices[mIndexBuffer[i + 1]].color.a == 255
            && vertices[mIndexBuffer[i + 2]].color.a == 255)
            opaque.insert(opaque.end(), { mIndexBuffer[i], mIndexBuffer[i + 1], mIndexBuffer[i + 2] });
    const auto opaqueOnly = [&] {
        if (opaque.empty())
            return;
        mIndexBuffer.swap(opaque);
        Submit(nullptr, vertices, vertexCount, 0, mIndexBuffer.size(), SDL_BLENDMODE_NONE);
        mIndexBuffer.swap(opaque);
    };
    // Where an opaque triangle reaches, drawing decides the pixel whatever lies beneath (a soft
    // edge blending over the opaque inside too): that is copied. Elsewhere the command's own
    // colours blend once over what lies beneath, by the formula of whatever drew them.
    std::vector<Uint32> own, drawn, reached, filled;
    const auto rectsOnly = [&] {
        mSubmitOnly = SUBMIT::RECTANGLES;
        Submit(nullptr, vertices, vertexCount, 0, mIndexBuffer.size(), SDL_BLENDMODE_NONE);
        mSubmitOnly = SUBMIT::ALL;
    };
    if (!draw(Color::Clear(), all, own) || !draw(Color::Clear(), direct, drawn) || !draw(Color::Clear(), opaqueOnly, reached)
        || !draw(Color::Clear(), rectsOnly, filled))
        return false;
    std::vector<CommandCache::KIND> kinds(count, CommandCache::KIND::NONE);
    for (size_t i = 0; i < count; ++i) {
        if ((reached[i] >> 24) != 0) {
            kinds[i] = CommandCache::KIND::COPY;
            own[i] = drawn[i];
        } else if ((filled[i] >> 24) != 0) {
            kinds[i] = CommandCache::KIND::FILL;
        } else if ((own[i] >> 24) != 0) {
            kinds[i] = CommandCache::KIND::BLEND;
        }
    }
    entry.texels = std::move(own);
    entry.pixels = b;
    entry.spans = CommandCache::FindSpans(kinds, width, height);
    // Exact only where no two translucent triangles of the command cover one pixel and no
    // translucent rectangle is filled (which blends by another formula): checked once, over a
    // colour.
    std::vector<Uint32> probe, expected;
    if (!draw({ 0.5f, 0.375f, 0.625f, 1 }, [] {}, probe) || !draw({ 0.5f, 0.375f, 0.625f, 1 }, direct, expected))
        return false;
    CommandCache::Composite(entry, probe.data(), width * 4, static_cast<int>(b.x), static_cast<int>(b.y), b);
    if (probe != expected)
        return false;
    entry.exact = true;
    return true;
}

void CommandRasterizer::SetSurface(SDL_Surface* surface)
{
    mSurface = surface && surface->format->format == SDL_PIXELFORMAT_ARGB8888 && !SDL_MUSTLOCK(surface) ? surface : nullptr;
}

void CommandRasterizer::BlendIsOn() { mDrawBlend = SDL_BLENDMODE_BLEND; }

SDL_Texture* CommandRasterizer::MakeTarget(const std::shared_ptr<Texture>& handle, int width, int height)
{
    Upload& upload = mTextures[handle.get()];
    upload.texture.reset(SDL_CreateTexture(mRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height));
    if (!upload.texture) {
        mTextures.erase(handle.get());
        return nullptr;
    }
    SDL_SetTextureScaleMode(upload.texture.get(), SDL_ScaleModeNearest);
    upload.owner = handle;
    upload.width = width;
    upload.height = height;
    return upload.texture.get();
}

SDL_Texture* CommandRasterizer::UploadOf(const Texture& handle)
{
    const auto found = mTextures.find(&handle);
    return found == mTextures.end() ? nullptr : found->second.texture.get();
}

void CommandRasterizer::MarkChanged(Texture& handle)
{
    handle.MarkChanged();
    const auto found = mTextures.find(&handle);
    if (found != mTextures.end())
        found->second.version = handle.Version();
}

} // namespace nv
