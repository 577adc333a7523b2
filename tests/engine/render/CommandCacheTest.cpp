/*
 * Checks that drawing a repeated command from cached pixels never changes the picture. One
 * renderer draws the same or nearly the same list over several frames so that its cache can come
 * into use, a fresh renderer draws the final list once, and the two frames are compared byte for
 * byte. The renderer's counters show whether the cached path was taken at all, as equal pictures
 * alone would not.
 */
#include "engine/render/OffscreenRenderer.h"
#include "engine/ui/UiMesh.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace nv {
namespace {

void AddMesh(DrawList& list, const UiMesh& mesh)
{
    // Each mesh gets a command of its own, so its indices can be copied without an offset.
    DrawCommand& cmd = list.Add();
    for (const UiVertex& v : mesh.vertices)
        cmd.vertices.push_back({ v.position, v.color, v.uv });
    cmd.indices = mesh.indices;
}

bool SamePixels(OffscreenRenderer& a, OffscreenRenderer& b)
{
    // An exact comparison with no tolerance. The pitches must agree first, because memcmp runs
    // over pitch times height bytes of both surfaces.
    const SdlSurfacePtr pa = a.ReadFrame(), pb = b.ReadFrame();
    return pa->pitch == pb->pitch && std::memcmp(pa->pixels, pb->pixels, static_cast<size_t>(pa->pitch) * pa->h) == 0;
}

struct CacheCase {
    const char* what;
    std::function<void(DrawList&)> build;
    // Whether at least one draw from the cache is expected over the repeated frames; false means
    // none at all.
    bool cached;
};

// A command that comes back unchanged is blitted from its cached pixels only where that gives
// exactly what its triangles give; the picture is the same as drawing it afresh either way.
TEST(CommandCacheTest, UnchangedCommandsAreBlittedOnlyWhereThatIsExact)
{
    const CacheCase cases[] = {
        { "soft-edged cards",
            [](DrawList& list) {
                UiMesh cards;
                UiShapes::FillRoundedRect(cards, { 60, 100, 960, 400 }, 40, { 1, 1, 1, 1 }, 3);
                UiShapes::FillRoundedRect(cards, { 60, 700, 960, 400 }, 40, { 0.2f, 0.6f, 0.9f, 0.8f }, 3);
                AddMesh(list, cards);
                UiMesh ring;
                UiShapes::Ring(ring, { 540, 1500 }, 200, 40, { 0.9f, 0.3f, 0.2f, 1 }, 3, 8);
                AddMesh(list, ring);
            },
            true },
        { "translucent triangles over each other",
            [](DrawList& list) {
                UiMesh overlap;
                // Each triangle starts 40 units right of the last and is 300 wide, so neighbours
                // overlap and their half-transparent reds blend more than once in the same pixels.
                for (int i = 0; i < 8; ++i) {
                    const float x = 100 + 40 * static_cast<float>(i);
                    const int a = overlap.Add({ { x, 200 }, { 1, 0, 0, 0.5f }, {} });
                    const int b = overlap.Add({ { x + 300, 260 }, { 1, 0, 0, 0.5f }, {} });
                    const int c = overlap.Add({ { x, 700 }, { 1, 0, 0, 0.5f }, {} });
                    overlap.AddTriangle(a, b, c);
                }
                AddMesh(list, overlap);
            },
            false },
    };
    for (const CacheCase& c : cases) {
        DrawList list;
        c.build(list);
        OffscreenRenderer renderer(540, 960);
        for (int frame = 0; frame < 3; ++frame) {
            // Makes the renderer draw again although the list has not changed; three rounds let
            // the commands come back unchanged.
            renderer.Invalidate();
            renderer.Draw(list, { 0.9f, 0.92f, 0.95f, 1 });
        }
        EXPECT_EQ(renderer.CachedCommandDraws() > 0, c.cached) << c.what;
        OffscreenRenderer fresh(540, 960);
        fresh.Draw(list, { 0.9f, 0.92f, 0.95f, 1 });
        EXPECT_TRUE(SamePixels(renderer, fresh)) << c.what;
    }
}

// A cached command clipped, or in a partial frame, draws only where the direct drawing would.
TEST(CommandCacheTest, ACachedCommandKeepsToItsClipAndToTheDamage)
{
    const auto frame = [](float barTop) {
        DrawList list;
        UiMesh card;
        UiShapes::FillRoundedRect(card, { 60, 100, 960, 1600 }, 40, { 1, 1, 1, 1 }, 3);
        // The card reaches from 100 down to 1700 but the clip ends at 900, so a cached copy drawn
        // whole would show below the clip.
        list.PushClip({ 0, 0, 1080, 900 });
        AddMesh(list, card);
        list.PopClip();
        UiMesh bar;
        bar.AddQuad({ 200, barTop, 100, 100 }, { 0.1f, 0.5f, 0.2f, 0.7f });
        AddMesh(list, bar);
        return list;
    };
    OffscreenRenderer renderer(540, 960);
    // The bar's top goes 300, 350, 400, 450 while the card stays the same. Only the strip around
    // the bar changes, and it lies over the card, so the card has to be redrawn just there.
    for (int i = 0; i < 4; ++i)
        renderer.Draw(frame(300 + 50 * static_cast<float>(i)), Color::White());
    EXPECT_GT(renderer.CachedCommandDraws(), 0u);
    EXPECT_GT(renderer.PartialFrames(), 0u);
    OffscreenRenderer fresh(540, 960);
    // 450 is the top of the bar in the loop's last frame; the two must be changed together.
    fresh.Draw(frame(450), Color::White());
    EXPECT_TRUE(SamePixels(renderer, fresh));
}

} // namespace
} // namespace nv
