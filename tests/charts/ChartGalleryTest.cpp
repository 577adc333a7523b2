#include "charts/GraphDrawer.h"
#include "charts/RingGraphDrawer.h"
#include "charts/UICustomRender.h"
#include "devtools/charts/ChartGallery.h"
#include "engine/core/GameObject.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/ui/Text.h"
#include "tests/support/scene/SceneHarness.h"
#include "tests/support/scene/SceneShot.h"
#include "ui/localization/ColorSet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using namespace nv;

namespace {

// The whole chart scene drawn offscreen at the phone window's size. The pictures land under the
// build folder for people to look at; the checks probe a few pixels where the picture is the
// behaviour.
class ChartGalleryTest : public ::testing::Test, public test::SceneHarness {
protected:
    // NV_SHOT_WIDTH=1080 gives a full-resolution picture to look at details.
    static int RenderWidth()
    {
        const char* w = std::getenv("NV_SHOT_WIDTH");
        return w ? std::atoi(w) : 540;
    }

    void SetUp() override
    {
        RegisterChartGalleryScene(loop.Scenes());
        Load(CHART_GALLERY_SCENE);
        Frame(0);
    }

    void Render(const char* file) { shot.Save(loop.Scenes(), file, "japanese"); }

    // The output pixel at a world (canvas) point.
    Color PixelAtWorld(Vector2 world)
    {
        Vector2 px = renderer.CanvasToPixels({ world.x, 1920 - world.y });
        return renderer.PixelAt(static_cast<int>(px.x), static_cast<int>(px.y));
    }

    GraphDrawer& Drawer(const char* name) { return *loop.Scenes().FindAny(name)->GetComponent<GraphDrawer>(); }

    static bool Near(Color a, Color b, float tolerance = 0.04f)
    {
        return std::abs(a.r - b.r) < tolerance && std::abs(a.g - b.g) < tolerance && std::abs(a.b - b.b) < tolerance;
    }

    test::SceneShot shot { RenderWidth(), RenderWidth() * 16 / 9 };
    OffscreenRenderer& renderer = shot.renderer;
};

} // namespace

TEST_F(ChartGalleryTest, EveryChartGrowsAndIsDrawn)
{
    Frame(0.25f);
    Render("chart_gallery_growing.png");
    EXPECT_FLOAT_EQ(Drawer("StepGraphDrawer").GetAnimRate(), 0.5f);

    for (int i = 0; i < 40; ++i)
        Frame(1 / 60.0f);
    for (const char* name : { "StepGraphDrawer", "RateGraphDrawer", "BPGraphDrawer", "SleepGraphDrawer",
             "RateSportGraphDrawer", "SleepSingleGraphDrawer" })
        EXPECT_EQ(Drawer(name).GetAnimRate(), 1.0f) << name;

    // Press on the one-sleep chart at 40 % of its width for the cursor.
    GraphDrawer& single = Drawer("SleepSingleGraphDrawer");
    Rect r = single.GetRectTransform().WorldRect();
    Vector2 press { r.x + r.width * 0.4f, r.y + r.height * 0.5f };
    input.PointerDown({ press.x, 1920 - press.y });
    Frame(1 / 60.0f);
    ASSERT_NE(single.GetCursorText(), nullptr);
    EXPECT_TRUE(single.GetCursorText()->Owner().ActiveInHierarchy());
    Render("chart_gallery.png");

    // The share bar's left end is the cyan of the resting class.
    GraphDrawer& shares = Drawer("RateSportGraphDrawer");
    Rect sr = shares.GetRectTransform().WorldRect();
    EXPECT_TRUE(Near(PixelAtWorld({ sr.x + 6, sr.y + sr.height / 2 }), Color::FromRgb(0x00FFFF)));
    // The tallest step bar reaches 85 % of the chart: its middle is in the step colour.
    GraphDrawer& steps = Drawer("StepGraphDrawer");
    Rect st = steps.GetRectTransform().WorldRect();
    const auto& bars = steps.BarRender->LineList();
    ASSERT_FALSE(bars.empty());
    auto tallest = std::max_element(bars.begin(), bars.end(), [](const auto& a, const auto& b) { return a.mED.y < b.mED.y; });
    EXPECT_FLOAT_EQ(tallest->mED.y, 0.85f);
    EXPECT_TRUE(Near(PixelAtWorld({ st.x + tallest->mST.x * st.width, st.y + st.height * 0.4f }), ColorSet::GetColor("GRAPH_STEP")));
    // The ring is filled at twelve o'clock (inside the band) and empty just left of it.
    RectTransform& ring = loop.Scenes().FindAny("StepRingGraphDrawer")->GetRectTransform();
    Rect rr = ring.WorldRect();
    Vector2 top { rr.x + rr.width / 2 + 4, rr.y + rr.height * 0.93f };
    EXPECT_TRUE(Near(PixelAtWorld(top), ColorSet::GetColor("RING_COLOR")));
    EXPECT_TRUE(Near(PixelAtWorld({ top.x - 12, top.y }), ColorSet::GetColor("RING_BG")));

    input.PointerUp({ press.x, 1920 - press.y });
    Frame(1 / 60.0f);
}
