#include "engine/render/OffscreenRenderer.h"

#include "engine/render/CommandCache.h"
#include "engine/render/TriangleFiller.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace nv {
namespace {

// The output is 540 x 960: one output pixel is two canvas units.
constexpr float PX = 2;

// A fan of wedges around `c`, each a triangle of its own over the same corners as its
// neighbours, as a pie's wedges meet.
void AddFan(DrawList& list, Vector2 c, float radius, int wedges, Color color)
{
    DrawCommand& cmd = list.Add();
    for (int i = 0; i < wedges; ++i) {
        const auto at = [&](int k) {
            const float a = 2 * std::numbers::pi_v<float> * static_cast<float>(k) / static_cast<float>(wedges) + 0.3f;
            return Vector2 { c.x + radius * std::sin(a), c.y - radius * std::cos(a) };
        };
        const int n = static_cast<int>(cmd.vertices.size());
        cmd.vertices.push_back({ c, color, {} });
        cmd.vertices.push_back({ at(i), color, {} });
        cmd.vertices.push_back({ at(i + 1), color, {} });
        cmd.indices.insert(cmd.indices.end(), { n, n + 1, n + 2 });
    }
}

// A band from x0 to x1 (canvas units), opaque up to `edge` and fading to nothing one pixel
// further right: a soft right edge.
void AddSoftEdge(DrawList& list, float x0, float edge, Color color)
{
    DrawCommand& cmd = list.Add();
    const Color clear = color.WithAlpha(0);
    const float y0 = 400, y1 = 600;
    cmd.vertices = { { { x0, y0 }, color, {} }, { { edge, y0 }, color, {} }, { { edge, y1 }, color, {} }, { { x0, y1 }, color, {} },
        { { edge + PX, y0 }, clear, {} }, { { edge + PX, y1 }, clear, {} } };
    cmd.indices = { 0, 1, 2, 0, 2, 3, 1, 4, 5, 1, 5, 2 };
}

TEST(TriangleFillerTest, WedgesMeetingAtSlantedEdgesLeaveNoCrackAndNoSeam)
{
    // Opaque and translucent: a crack shows the background, a pixel drawn by both neighbours
    // shows the colour blended twice.
    for (float alpha : { 1.0f, 0.5f }) {
        OffscreenRenderer renderer(540, 960);
        DrawList list;
        AddFan(list, { 541.3f, 800.7f }, 300.9f, 13, Color { 0.2f, 0.4f, 0.9f, alpha });
        renderer.Draw(list, Color::White());
        const Color inside = renderer.PixelAt(270, 400);
        EXPECT_LT(inside.r, 0.9f);
        // Rows across the whole fan well inside its rim cross every kind of shared edge.
        for (int y = 340; y <= 460; y += 3)
            for (int x = 200; x <= 340; ++x) {
                const Color c = renderer.PixelAt(x, y);
                ASSERT_NEAR(c.r, inside.r, 0.004f) << x << ", " << y << ", alpha " << alpha;
                ASSERT_NEAR(c.b, inside.b, 0.004f) << x << ", " << y << ", alpha " << alpha;
            }
    }
}

TEST(TriangleFillerTest, ASoftEdgeFadesByWhereItLiesWithinThePixel)
{
    // The same soft edge moved right by quarter pixels: the pixel it crosses darkens step by
    // step, which a rasteriser that moves corners to whole pixels cannot show.
    std::vector<float> shares;
    for (float offset : { -0.375f, -0.125f, 0.125f, 0.375f }) {
        OffscreenRenderer renderer(540, 960);
        DrawList list;
        AddSoftEdge(list, 100, 300 + offset * PX, Color::Black());
        renderer.Draw(list, Color::White());
        EXPECT_NEAR(renderer.PixelAt(140, 250).r, 0, 0.01f);   // the inside
        EXPECT_NEAR(renderer.PixelAt(153, 250).r, 1, 0.01f);   // beyond the soft edge
        shares.push_back(1 - renderer.PixelAt(150, 250).r); // the pixel right of the edge
    }
    for (size_t i = 0; i < shares.size(); ++i) {
        EXPECT_GT(shares[i], 0.03f) << "offset " << i;
        EXPECT_LT(shares[i], 0.97f) << "offset " << i;
        if (i > 0) {
            EXPECT_GT(shares[i], shares[i - 1] + 0.1f) << "offset " << i;
        }
    }
}

// Translucent fills blend a run of equal pixels once: every pixel must still get the blend of
// what lay under it, also where the run changes mid-row and on the row's first pixel.
TEST(TriangleFillerTest, TranslucentFillsBlendEachPixelOverWhatLayUnderIt)
{
    const std::vector<uint32_t> under = { 0xFF102030, 0xFF102030, 0xFFFFFFFF, 0xFF102030, 0x00000000, 0x00000000, 0xFF0A0B0C, 0xFF0A0B0C };
    const int w = static_cast<int>(under.size());
    for (const uint32_t argb : { 0x80FF0000u, 0x01000000u, 0xFE00FF00u }) {
        std::vector<uint32_t> rect = under, tri = under;
        PixelTarget t { rect.data(), w * 4, 0, 0, 0, 0, w, 1 };
        TriangleFiller::FillRect(t, 0, 0, w, 1, argb, true);
        const SDL_Color c { static_cast<Uint8>(argb >> 16), static_cast<Uint8>(argb >> 8), static_cast<Uint8>(argb), static_cast<Uint8>(argb >> 24) };
        // Two triangles covering the row, corners with the half-pixel bias.
        const float x1 = static_cast<float>(w) + 0.5f;
        const SDL_Vertex v[4] = { { { 0.5f, -1.5f }, c, {} }, { { x1, -1.5f }, c, {} }, { { x1, 2.5f }, c, {} }, { { 0.5f, 2.5f }, c, {} } };
        const int idx[6] = { 0, 1, 2, 0, 2, 3 };
        t.pixels = tri.data();
        TriangleFiller::Fill(t, v, idx, 6, true);
        for (int i = 0; i < w; ++i) {
            EXPECT_EQ(rect[i], CommandCache::Fill(argb, under[i])) << std::hex << argb << " at " << i;
            EXPECT_EQ(tri[i], CommandCache::Blend(argb, under[i])) << std::hex << argb << " at " << i;
        }
    }
}

} // namespace
} // namespace nv
