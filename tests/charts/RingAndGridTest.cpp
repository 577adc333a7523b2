/*
 * Runs the ring drawer and the grid controller inside small scenes loaded through a FrameLoop.
 * Each fixture registers a builder that creates the objects and keeps plain pointers to the
 * components under test, so those pointers are set only once the scene has loaded. Tests then call
 * the component, step the loop to let time pass or destroyed objects go, and inspect the meshes or
 * child objects that result. Ring progress is read from the number of triangles, and grid lines
 * from the controller's lineList.
 */
#include "charts/GridLinesController.h"
#include "charts/RingGraphDrawer.h"
#include "charts/UICustomRender.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Polyline.h"
#include "engine/ui/Text.h"
#include "ui/localization/ColorSet.h"

#include <gtest/gtest.h>

using namespace nv;

namespace {

class RingGraphDrawerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        loop.Scenes().Register("Ring", [this](GameObject& root) {
            GameObject& ring = root.AddChild("RingGraphDrawer");
            ring.GetRectTransform().SetSizeDelta({ 300, 300 });
            drawer = &ring.AddComponent<RingGraphDrawer>();
            // This child is added after the drawer, yet the drawer is expected to hold it once the
            // load is done, so the lookup can't take place while the drawer is being added.
            render = &ring.AddChild("Render").AddComponent<UICustomRender>();
        });
        loop.Scenes().LoadSceneNow("Ring");
    }

    // A drawn ring has one triangle for each full sixteenth of the circle plus one for the
    // remainder, which is there even when it is empty. The sums in the tests are written in that
    // form.
    std::size_t Triangles() const { return render->TriangleList().size(); }

    FrameLoop loop;
    RingGraphDrawer* drawer = nullptr;
    UICustomRender* render = nullptr;
};

} // namespace

TEST_F(RingGraphDrawerTest, CreatedSizedWithItsColoursAndDrawn)
{
    EXPECT_EQ(drawer->Render, render);
    EXPECT_EQ(drawer->RingColor, ColorSet::GetColor("RING_COLOR"));
    EXPECT_EQ(drawer->BGColor, ColorSet::GetColor("RING_BG"));
    EXPECT_EQ(render->CenterOffset(), (Vector2 { -150, -150 }));
    EXPECT_EQ(render->Width(), 300.0f);
    EXPECT_EQ(render->Height(), 300.0f);
    ASSERT_EQ(render->RectList().size(), 1u);
    EXPECT_EQ(render->RectList()[0].mColor, Color32::FromColor(ColorSet::GetColor("RING_BG")));
    // (0, 0) is the lower-left corner: the background spans nearly the whole square.
    CustomMesh mesh = render->GetCustomMesh();
    // The 0.01 and 0.99 corner of the background is scaled by 300 and moved by the offset of -150:
    // 3 - 150 = -147 and 297 - 150 = 147.
    EXPECT_NEAR(mesh.vertices[0].position.x, -147, 1e-3f);
    EXPECT_NEAR(mesh.vertices[0].position.y, 147, 1e-3f);
}

TEST_F(RingGraphDrawerTest, SetValueGrowsOverHalfASecond)
{
    drawer->SetValue(1);
    EXPECT_EQ(drawer->GetAnimRate(), 0.0f);
    // No frame has been stepped yet, so SetValue itself must redraw the ring at growth zero.
    EXPECT_EQ(Triangles(), 1u); // only the empty remainder
    loop.Step(0.25f);
    EXPECT_FLOAT_EQ(drawer->GetAnimRate(), 0.5f);
    // Half of the growth time on a value of 1 covers half the circle, which is eight of the
    // sixteen steps.
    EXPECT_EQ(Triangles(), 8u + 1u);
    loop.Step(0.25f);
    EXPECT_EQ(drawer->GetAnimRate(), 1.0f);
    EXPECT_EQ(Triangles(), 16u + 1u);

    // Setting a value on a full ring starts again from nothing.
    drawer->SetValue(0.3f);
    EXPECT_EQ(Triangles(), 1u);
    // A full second is twice the growth time. The ring must stop at its value: 0.3 * 16 = 4.8, so
    // four full steps and a remainder.
    loop.Step(1);
    EXPECT_EQ(Triangles(), 4u + 1u);

    drawer->SetValueNoAnim(0.5f);
    EXPECT_EQ(drawer->GetAnimRate(), 1.0f);
    EXPECT_EQ(Triangles(), 8u + 1u);
}

TEST_F(RingGraphDrawerTest, SizeChangeResizesTheRenderer)
{
    loop.Step(0.016f);
    drawer->GetRectTransform().SetSizeDelta({ 200, 100 });
    loop.Step(0.016f);
    // The offset is minus half of the size on each axis, so a size that isn't square shows whether
    // width and height are mixed up.
    EXPECT_EQ(render->CenterOffset(), (Vector2 { -100, -50 }));
    EXPECT_EQ(render->GetRectTransform().Size(), (Vector2 { 200, 100 }));
}

// The drawer has no child with a UICustomRender here, and the load must throw instead of leaving a
// drawer without a renderer. The test has its own loop because the fixture would load a complete
// scene first.
TEST(RingGraphDrawerBindTest, MissingRendererFailsTheLoad)
{
    FrameLoop loop;
    loop.Scenes().Register("Bad", [](GameObject& root) { root.AddChild("Ring").AddComponent<RingGraphDrawer>(); });
    EXPECT_THROW(loop.Scenes().LoadSceneNow("Bad"), std::runtime_error);
}

namespace {

class GridLinesControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        loop.Scenes().Register("Beat", [this](GameObject& root) {
            GameObject& graph = root.AddChild("graphRect");
            graph.GetRectTransform().SetSizeDelta({ 1200, 500 });
            GameObject& templ = root.AddChild("GridLineTemplate");
            // The template stays hidden, so each line made from it has to be switched on, which
            // the tests check with ActiveSelf.
            templ.SetActive(false);
            templ.AddComponent<Polyline>();
            GameObject& text = templ.AddChild("Text");
            text.AddComponent<Text>();
            // The height of 33 matches none of the expected lines, so a label that was never moved
            // is noticed. The x of -560 and depth of 2 must come through unchanged.
            text.GetRectTransform().SetLocalPosition(Vector3 { -560, 33, 2 });
            GameObject& holder = graph.AddChild("GridLines");
            grid = &holder.AddComponent<GridLinesController>();
        });
        loop.Scenes().LoadSceneNow("Beat");
    }

    FrameLoop loop;
    GridLinesController* grid = nullptr;
};

} // namespace

TEST_F(GridLinesControllerTest, SixLabelledLinesForARange)
{
    grid->DrawGlidLines(60, 83);
    EXPECT_EQ(grid->BPM_MIN, 60);
    EXPECT_EQ(grid->BPM_MAX, 83);
    EXPECT_FLOAT_EQ(grid->graphX0, -500);
    EXPECT_FLOAT_EQ(grid->graphYmax, 200);
    ASSERT_EQ(grid->lineList.size(), 6u);

    struct Expect {
        Vector2 p1, p2;
        const char* label;
    };
    // The first entry is the vertical axis, which has no label. The others follow the drawing
    // order: middle, upper quarter, lower quarter, top, bottom.
    const Expect expected[] = {
        { { -500, 200 }, { -500, -200 }, "" },
        { { -500, 0 }, { 500, 0 }, "71" },
        { { -500, 100 }, { 500, 100 }, "75" },
        { { -500, -100 }, { 500, -100 }, "65" },
        { { -500, 200 }, { 500, 200 }, "83" },
        { { -500, -200 }, { 500, -200 }, "60" },
    };
    for (std::size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const auto& line = grid->lineList[i];
        ASSERT_NE(line.theObject, nullptr);
        EXPECT_EQ(line.theObject->Name(), "grid " + std::to_string(i));
        EXPECT_TRUE(line.theObject->ActiveSelf());
        EXPECT_EQ(line.theObject->Parent(), &grid->Owner());
        ASSERT_NE(line.theLineRenderer, nullptr);
        EXPECT_EQ(line.theLineRenderer->GetPoints(), (std::vector<Vector2> { expected[i].p1, expected[i].p2 }));
        GameObject* text = line.theObject->FindChild("Text");
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->GetComponent<Text>()->GetText(), expected[i].label);
        // Level with the line's start, keeping its x and depth.
        EXPECT_EQ(text->GetRectTransform().LocalPosition(), (Vector3 { -560, expected[i].p1.y, 2 }));
    }
}

TEST_F(GridLinesControllerTest, RedrawingReplacesTheLines)
{
    grid->DrawGlidLines(50, 70);
    // The old objects are remembered before the redraw because lineList then holds the new ones.
    // Their pointers may be used only until the next frame, when the objects are destroyed.
    std::vector<GameObject*> first;
    for (const auto& l : grid->lineList)
        first.push_back(l.theObject);
    grid->DrawGlidLines(40, 120);
    ASSERT_EQ(grid->lineList.size(), 6u);
    // Numbering carries on from the earlier lines instead of starting again at zero, so old and
    // new objects never share a name while both exist.
    EXPECT_EQ(grid->lineList[0].theObject->Name(), "grid 6");
    EXPECT_EQ(grid->lineList[5].theObject->Name(), "grid 11");
    for (GameObject* old : first)
        EXPECT_TRUE(old->IsPendingDestroy());
    loop.Step(0.016f);
    // Until the frame has run, the six old lines are still waiting to be destroyed. Afterwards
    // only the new six are left.
    EXPECT_EQ(grid->Owner().ChildCount(), 6u);

    grid->ResetUiLineRenderer();
    EXPECT_TRUE(grid->lineList.empty());
    loop.Step(0.016f);
    EXPECT_EQ(grid->Owner().ChildCount(), 0u);
}
