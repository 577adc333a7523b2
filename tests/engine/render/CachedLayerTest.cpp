#include "engine/render/DrawList.h"
#include "engine/render/OffscreenRenderer.h"

#include <gtest/gtest.h>

namespace nv {
namespace {

void AddRect(DrawList& list, Rect r, Color c)
{
    DrawCommand& cmd = list.Add();
    cmd.vertices = { { { r.x, r.y }, c, {} }, { { r.xMax(), r.y }, c, {} }, { { r.xMax(), r.yMax() }, c, {} },
        { { r.x, r.yMax() }, c, {} } };
    cmd.indices = { 0, 1, 2, 0, 2, 3 };
}

// A grey page under a moving opaque card with a red mark, as a slide draws it.
void Frame(DrawList& list, float dy, bool layered)
{
    static int key;
    list.Clear();
    AddRect(list, { 0, 0, 1080, 1920 }, Color::FromRgb(0x808080));
    if (layered)
        list.BeginLayer(&key, { 0, dy });
    AddRect(list, { 100, 300 + dy, 880, 600 }, Color::FromRgb(0x2040A0));
    AddRect(list, { 140, 340 + dy, 40, 40 }, Color::FromRgb(0xFF0000));
    if (layered)
        list.EndLayer();
}

bool SamePixels(OffscreenRenderer& a, OffscreenRenderer& b)
{
    for (int y = 0; y < a.OutputHeight(); y += 2)
        for (int x = 0; x < a.OutputWidth(); x += 2)
            if (!(a.PixelAt(x, y) == b.PixelAt(x, y)))
                return false;
    return true;
}

TEST(CachedLayerTest, MovedLayerIsCompositedWithoutRedrawAndMatchesDirectDrawing)
{
    OffscreenRenderer layered(540, 960), direct(540, 960);
    DrawList list;
    for (float dy : { 0.0f, -40.0f, -120.0f, -250.0f }) {
        Frame(list, dy, true);
        layered.Draw(list);
        Frame(list, dy, false);
        direct.Draw(list);
        EXPECT_TRUE(SamePixels(layered, direct)) << "at " << dy;
    }
    // The backdrop and the card once each; every later frame only composites them.
    EXPECT_EQ(layered.LayerRedraws(), 2u);
}

TEST(CachedLayerTest, ChangedContentIsDrawnAnew)
{
    OffscreenRenderer renderer(540, 960);
    DrawList list;
    Frame(list, 0, true);
    renderer.Draw(list);
    Frame(list, -10, true);
    renderer.Draw(list);
    const unsigned before = renderer.LayerRedraws();
    Frame(list, -20, true);
    const_cast<DrawCommand&>(list.Commands()[2]).vertices[0].color = Color::FromRgb(0x00FF00);
    renderer.Draw(list);
    EXPECT_EQ(renderer.LayerRedraws(), before + 1);
}

} // namespace
} // namespace nv
