#pragma once

#include <cstddef>
#include <cstdint>

struct SDL_Vertex;

namespace nv {

// ARGB8888 pixels in memory: pixel (x, y) of the render target is at row y - originY, column
// x - originX; only pixels inside the clip [x0, x1) x [y0, y1) are written.
struct PixelTarget {
    uint32_t* pixels = nullptr;
    int pitch = 0; // bytes a row
    int originX = 0, originY = 0;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Untextured triangles filled straight into pixels at their true positions. SDL's software
// renderer moves every corner to a whole pixel, which turns a one-pixel soft edge into a row of
// half-tone steps; here a pixel takes the colour interpolated at its centre, so soft edges fade
// as they were built. Positions carry the software renderer's half-pixel bias (a corner at
// x + 0.5 lies on x), and a pixel whose centre falls on an edge belongs to the shape to its left
// or above, as SDL's rectangle fills and blits place their edges: triangles meet those and each
// other without a gap or a doubly blended seam.
namespace TriangleFiller {

    // `blend`: each colour blended over the pixel as SDL's triangle filler blends it; otherwise
    // the colour, alpha included, replaces it.
    void Fill(const PixelTarget& target, const SDL_Vertex* vertices, const int* indices, size_t indexCount, bool blend);
    // An upright rectangle of whole pixels; blended as SDL's rectangle fill blends.
    void FillRect(const PixelTarget& target, int x, int y, int width, int height, uint32_t argb, bool blend);

} // namespace TriangleFiller

} // namespace nv
