/*
 * Rasterizes untextured triangles and whole-pixel rectangles into ARGB8888 memory, row by row.
 * Fill reads the indices three at a time and hands clamped corners to FillOne, which sorts them by
 * height, finds each row's span between two edges and writes it in one colour or an interpolated
 * one. Rows and spans are cut to the target's clip before a pixel is addressed, so the clip must
 * lie within the buffer. Blending goes through CommandCache, with one function for triangles and
 * another for rectangles.
 */
#include "engine/render/TriangleFiller.h"

#include "engine/render/CommandCache.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace nv::TriangleFiller {
namespace {

// Beyond any output; keeps the conversions to int defined for wild coordinates.
constexpr float FAR = 1e7f;

struct Corner {
    float x, y;
    float c[4]; // a, r, g, b
};

// Infinite coordinates become FAR here; NaN is left for FillOne to turn away.
Corner CornerOf(const SDL_Vertex& v)
{
    return { std::clamp(v.position.x, -FAR, FAR), std::clamp(v.position.y, -FAR, FAR),
        { static_cast<float>(v.color.a), static_cast<float>(v.color.r), static_cast<float>(v.color.g), static_cast<float>(v.color.b) } };
}

bool Before(const Corner& a, const Corner& b) { return a.y < b.y || (a.y == b.y && a.x < b.x); }

// Where the edge from `a` to `b` (a before b) crosses the row at `y`. Both triangles beside an
// edge see its corners in the same order and so find the very same x: they meet exactly.
float EdgeX(const Corner& a, const Corner& b, float y) { return a.x + (y - a.y) * ((b.x - a.x) / (b.y - a.y)); }

int Floor(float v) { return static_cast<int>(std::floor(v)); }

// The pixel at (x, y) of the render target.
uint32_t* At(const PixelTarget& t, int x, int y)
{
    return reinterpret_cast<uint32_t*>(reinterpret_cast<unsigned char*>(t.pixels) + static_cast<ptrdiff_t>(y - t.originY) * t.pitch)
        + (x - t.originX);
}

uint32_t Pack(const float c[4])
{
    const auto byte = [](float v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 255.0f))); };
    return (byte(c[0]) << 24) | (byte(c[1]) << 16) | (byte(c[2]) << 8) | byte(c[3]);
}

void FillOne(const PixelTarget& t, Corner v0, Corner v1, Corner v2, bool blend)
{
    for (const Corner* v : { &v0, &v1, &v2 })
        if (!std::isfinite(v->x) || !std::isfinite(v->y))
            return;
    if (Before(v1, v0))
        std::swap(v0, v1);
    if (Before(v2, v1))
        std::swap(v1, v2);
    if (Before(v1, v0))
        std::swap(v0, v1);
    // Pixel row r is covered where v0.y < r + 1 <= v2.y (the centre, with the half-pixel bias).
    const int r0 = std::max(Floor(v0.y), t.y0), r1 = std::min(Floor(v2.y), t.y1);
    // A v0.y of 10.5 and a v2.y of 13.5 give rows 10, 11 and 12. Leaving when there are none also
    // guarantees v0.y < v2.y, so that EdgeX can divide by the long edge's height.
    if (r0 >= r1)
        return;
    // Twice the signed area. Either sign works, as the gradients divide by it; zero means the
    // corners lie on one line.
    const float det = (v1.x - v0.x) * (v2.y - v0.y) - (v2.x - v0.x) * (v1.y - v0.y);
    if (det == 0)
        return;
    bool flat = true;
    float dx[4], dy[4];
    for (int k = 0; k < 4; ++k) {
        const float d1 = v1.c[k] - v0.c[k], d2 = v2.c[k] - v0.c[k];
        // Colour change per pixel to the right and down. With corners (0, 0), (10, 0), (0, 10) and
        // alphas 0, 200, 0, det is 100, dx is 20 and dy is 0.
        dx[k] = (d1 * (v2.y - v0.y) - d2 * (v1.y - v0.y)) / det;
        dy[k] = (d2 * (v1.x - v0.x) - d1 * (v2.x - v0.x)) / det;
        flat = flat && d1 == 0 && d2 == 0;
    }
    const uint32_t flatColor = Pack(v0.c);
    for (int r = r0; r < r1; ++r) {
        const float yc = static_cast<float>(r) + 1;
        const float xa = EdgeX(v0, v2, yc);
        // The long edge v0-v2 bounds every row, while the other side changes from v0-v1 to v1-v2
        // below v1. The edge chosen is never level, since yc lies below its upper corner and not
        // below its lower one.
        const float xb = yc <= v1.y ? EdgeX(v0, v1, yc) : EdgeX(v1, v2, yc);
        const int c0 = std::max(Floor(std::clamp(std::min(xa, xb), -FAR, FAR)), t.x0);
        const int c1 = std::min(Floor(std::clamp(std::max(xa, xb), -FAR, FAR)), t.x1);
        if (c0 >= c1)
            continue;
        uint32_t* d = At(t, c0, r);
        const int n = c1 - c0;
        if (flat) {
            if (!blend)
                std::fill(d, d + n, flatColor);
            else {
                // Remembers the last pixel value and its blended result, so that a run of equal
                // pixels is blended once.
                uint32_t under = d[0], over = CommandCache::Blend(flatColor, under);
                for (int i = 0; i < n; ++i) {
                    if (d[i] != under) {
                        under = d[i];
                        over = CommandCache::Blend(flatColor, under);
                    }
                    d[i] = over;
                }
            }
            continue;
        }
        float at[4];
        // Evaluated at the first column written, so that a span cut by the clip starts with the
        // colour belonging there.
        for (int k = 0; k < 4; ++k)
            at[k] = v0.c[k] + dx[k] * (static_cast<float>(c0) + 1 - v0.x) + dy[k] * (yc - v0.y);
        for (int i = 0; i < n; ++i) {
            const uint32_t s = Pack(at);
            d[i] = blend ? CommandCache::Blend(s, d[i]) : s;
            for (int k = 0; k < 4; ++k)
                at[k] += dx[k];
        }
    }
}

} // namespace

void Fill(const PixelTarget& target, const SDL_Vertex* vertices, const int* indices, size_t indexCount, bool blend)
{
    if (target.x0 >= target.x1 || target.y0 >= target.y1)
        return;
    // Indices left over after the last full three are ignored: 7 give two triangles. They are not
    // checked against the vertex array.
    for (size_t i = 0; i + 2 < indexCount; i += 3)
        FillOne(target, CornerOf(vertices[indices[i]]), CornerOf(vertices[indices[i + 1]]), CornerOf(vertices[indices[i + 2]]), blend);
}

// The sums x + width and y + height must fit an int. With `blend`, an alpha of 0 leaves the pixels
// alone; without it, the colour is stored even then.
void FillRect(const PixelTarget& target, int x, int y, int width, int height, uint32_t argb, bool blend)
{
    const int x0 = std::max(x, target.x0), x1 = std::min(x + width, target.x1);
    const int y0 = std::max(y, target.y0), y1 = std::min(y + height, target.y1);
    if (x0 >= x1 || y0 >= y1)
        return;
    const uint32_t a = argb >> 24;
    for (int r = y0; r < y1; ++r) {
        uint32_t* d = At(target, x0, r);
        if (!blend || a == 255)
            std::fill(d, d + (x1 - x0), argb);
        else if (a != 0) {
            // Under a translucent rectangle (shadows, dimmers) the pixels mostly repeat: blend
            // each distinct run once.
            uint32_t under = d[0], over = CommandCache::Fill(argb, under);
            for (int i = 0; i < x1 - x0; ++i) {
                if (d[i] != under) {
                    under = d[i];
                    over = CommandCache::Fill(argb, under);
                }
                d[i] = over;
            }
        }
    }
}

} // namespace nv::TriangleFiller
