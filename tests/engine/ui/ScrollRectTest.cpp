#include "tests/support/scene/UiTestScene.h"

#include "engine/ui/CachedLayer.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"

#include <gtest/gtest.h>

#include <cmath>

namespace nv {
namespace {

    // A 1000-unit-high view over a 3000-unit list pinned at its top.
    class ScrollRectTest : public ::testing::Test {
    protected:
        ScrollRectTest()
            : view(scene.Add("View", 0, 200, 1080, 1000))
            , content(scene.Add(view, "Content", 0, 0, 1080, 3000))
        {
            RectTransform& rt = content.GetRectTransform();
            rt.SetAnchors({ 0, 1 }, { 0, 1 });
            rt.SetPivot({ 0, 1 });
            rt.SetAnchoredPosition({ 0, 0 });
            scroll = &view.AddComponent<ScrollRect>();
            scroll->SetContent(&rt);
            scene.Frame();
        }
        float Y() const { return content.GetRectTransform().AnchoredPosition().y; }

        test::UiTestScene scene;
        GameObject& view;
        GameObject& content;
        ScrollRect* scroll = nullptr;
    };

    TEST_F(ScrollRectTest, FlickKeepsMovingAndSlowsDown)
    {
        scene.Drag({ 500, 400 }, { 0, 300 }, 6);
        float afterRelease = Y();
        float v0 = scroll->GetVelocity().y;
        EXPECT_GT(v0, 500); // a fast flick: 300 units in a tenth of a second
        scene.Frame();
        EXPECT_GT(Y(), afterRelease);
        float previousSpeed = v0;
        for (int i = 0; i < 30; ++i) {
            scene.Frame();
            float v = scroll->GetVelocity().y;
            EXPECT_LT(v, previousSpeed);
            previousSpeed = v;
        }
        // After one second the speed is decelerationRate of what it was.
        EXPECT_NEAR(scroll->GetVelocity().y / v0, std::pow(0.135f, 31.0f / 60), 0.05);
        for (int i = 0; i < 600 && scroll->GetVelocity().y != 0; ++i)
            scene.Frame();
        EXPECT_EQ(scroll->GetVelocity().y, 0);
    }

    TEST_F(ScrollRectTest, ContentIsACachedLayerOnlyWhileItVisiblyMoves)
    {
        CachedLayer* layer = content.GetComponent<CachedLayer>();
        ASSERT_NE(layer, nullptr);
        EXPECT_FALSE(layer->CachedLayerDisplacement()) << "being shown is no motion";
        // Pulled past the top, the content springs back; by ever smaller steps at the end.
        scene.Drag({ 500, 400 }, { 0, -300 }, 6);
        const std::optional<Vector2> pulled = layer->CachedLayerDisplacement();
        ASSERT_TRUE(pulled);
        EXPECT_GT(pulled->y, 0) << "pulled down, in drawing space that grows downwards";
        int frames = 0;
        while (layer->CachedLayerDisplacement() && frames < 600) {
            scene.Frame();
            ++frames;
        }
        EXPECT_LT(frames, 60) << "the layer comes off within a second";
        const float offAt = Y();
        for (int i = 0; i < 30; ++i) {
            scene.Frame();
            EXPECT_FALSE(layer->CachedLayerDisplacement()) << i;
        }
        EXPECT_NE(Y(), offAt) << "the content still creeps, drawn directly";
        EXPECT_NEAR(Y(), 0, 0.05f);
    }

    TEST_F(ScrollRectTest, PulledPastTheTopSpringsBack)
    {
        // Dragging down at the top stretches less than the finger moves.
        scene.Press({ 500, 600 });
        scene.Frame();
        for (int i = 1; i <= 5; ++i) {
            scene.Move({ 500, 600.0f - 60 * i });
            scene.Frame();
        }
        float stretched = Y();
        EXPECT_LT(stretched, 0);
        EXPECT_GT(stretched, -300);
        // The drag starts once the finger passed the 20-unit threshold, at 540.
        EXPECT_NEAR(stretched, -RubberDelta(240, 1000), 1);
        scene.Release({ 500, 300 });
        scene.Frame();
        for (int i = 0; i < 120; ++i)
            scene.Frame();
        EXPECT_NEAR(Y(), 0, 0.5);
        EXPECT_EQ(scroll->GetVelocity().y, 0);
    }

    TEST_F(ScrollRectTest, NormalizedPositionAndScrollbar)
    {
        EXPECT_FLOAT_EQ(scroll->GetVerticalNormalizedPosition(), 1); // at the top
        scroll->SetVerticalNormalizedPosition(0);
        EXPECT_NEAR(Y(), 2000, 0.01); // the bottom of the list at the bottom of the view
        scroll->SetVerticalNormalizedPosition(0.5f);
        EXPECT_NEAR(Y(), 1000, 0.01);

        GameObject& barObject = scene.Add("Bar", 1060, 200, 20, 1000);
        auto& bar = barObject.AddComponent<Scrollbar>();
        scroll->SetVerticalScrollbar(&bar);
        scene.Frame();
        EXPECT_NEAR(bar.GetValue(), 0.5f, 1e-4);
        EXPECT_NEAR(bar.GetSize(), 1000.0f / 3000, 1e-4);

        // Setting the bar's value from code moves the list: 1 is the top.
        float seen = -1;
        scroll->OnValueChanged = [&](Vector2 p) { seen = p.y; };
        bar.SetValue(1);
        EXPECT_NEAR(Y(), 0, 0.01);
        scene.Frame();
        EXPECT_NEAR(seen, 1, 1e-4);
    }

    TEST_F(ScrollRectTest, ClampedStopsAtTheEdgeAndShortContentStays)
    {
        scroll->movementType = ScrollRect::MOVEMENT::CLAMPED;
        scene.Drag({ 500, 300 }, { 0, -400 });
        EXPECT_FLOAT_EQ(Y(), 0);

        content.GetRectTransform().SetSizeDelta({ 1080, 400 });
        scroll->movementType = ScrollRect::MOVEMENT::ELASTIC;
        scene.Drag({ 500, 300 }, { 0, 300 });
        for (int i = 0; i < 120; ++i)
            scene.Frame();
        EXPECT_NEAR(Y(), 0, 0.5); // a short list returns to the top it is pinned to
    }

    TEST(ScrollMath, RubberDeltaGivesLessTheFurtherItGoes)
    {
        EXPECT_FLOAT_EQ(RubberDelta(0, 1000), 0);
        EXPECT_LT(RubberDelta(100, 1000), 100);
        EXPECT_GT(RubberDelta(100, 1000), 0);
        EXPECT_FLOAT_EQ(RubberDelta(-100, 1000), -RubberDelta(100, 1000));
        EXPECT_LT(RubberDelta(10000, 1000), 1000);
        float v = 0, x = 0;
        for (int i = 0; i < 300; ++i)
            x = SmoothDamp(x, 100, v, 0.1f, 1.0f / 60);
        EXPECT_NEAR(x, 100, 0.01);
    }

} // namespace
} // namespace nv
