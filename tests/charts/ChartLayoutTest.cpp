/*
 * Builds chart components from layout text and checks that their references and values arrive. The
 * component types are registered first, then a scene whose builder loads the JSON, and loading
 * that scene runs the builder. The first test looks the objects up by name and compares what their
 * components point to. The second shows that a reference to an object lacking the needed component
 * stops the load with an exception.
 */
#include "charts/ChartComponentTypes.h"
#include "charts/GraphDrawer.h"
#include "charts/GridLinesController.h"
#include "charts/RingGraphDrawer.h"
#include "charts/RingOverlay.h"
#include "charts/UICustomRender.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiComponentTypes.h"

#include <gtest/gtest.h>

using namespace nv;

namespace {

// References are written as an object name, such as "Bars", or as a path, such as
// "BeatGraph/Line". RingGraphDrawer names no render object, so its Render child has to be found by
// name. The Line object is inactive because it serves only as the template for grid lines.
constexpr const char* LAYOUT = R"({
  "root": { "name": "ChartPage", "rect": { "anchors": "fill" }, "children": [
    { "name": "StepGraphDrawer", "rect": { "size": [600, 200] },
      "components": [ { "type": "GraphDrawer", "color": "#00000000", "BarRender": "Bars", "CircleRender": "Dots" } ],
      "children": [
        { "name": "Bars", "rect": { "anchors": "fill", "sizeDelta": [0, 0] }, "components": [ { "type": "UICustomRender" } ] },
        { "name": "Dots", "rect": { "anchors": "fill", "sizeDelta": [0, 0] },
          "components": [ { "type": "UICustomRender", "SourceImage": "@soft_circle" } ] },
        { "name": "TimeBaseText", "rect": { "size": [120, 40] }, "components": [ { "type": "Text" } ] }
      ] },
    { "name": "RingGraphDrawer", "rect": { "size": [300, 300] },
      "components": [ { "type": "RingGraphDrawer", "color": "#00000000" } ],
      "children": [
        { "name": "Render", "rect": { "anchors": "fill", "sizeDelta": [0, 0] }, "components": [ { "type": "UICustomRender" } ] },
        { "name": "Overlay", "rect": { "anchors": "fill", "sizeDelta": [0, 0] },
          "components": [ { "type": "RingOverlay", "color": "#FFFFFF", "innerRadius": 0.6, "outerRadius": 0.9 } ] }
      ] },
    { "name": "BeatGraph", "rect": { "size": [900, 400] }, "children": [
      { "name": "Line", "active": false, "components": [ { "type": "Polyline" } ],
        "children": [ { "name": "Text", "components": [ { "type": "Text" } ] } ] },
      { "name": "GridLines", "components": [ { "type": "GridLinesController", "graphRect": "BeatGraph", "GridLineTemplate": "BeatGraph/Line" } ] }
    ] }
  ] }
})";

} // namespace

TEST(ChartLayoutTest, ChartComponentsAreBuiltFromALayout)
{
    RegisterUiComponentTypes();
    RegisterChartComponentTypes();
    RegisterChartComponentTypes(); // harmless twice

    FrameLoop loop;
    // The builder is only stored here and runs inside LoadSceneNow. The JSON comes from the
    // constant, not from the path given beside it.
    loop.Scenes().Register("Layout", [](GameObject& root) { LayoutLoader::LoadFromString(LAYOUT, "layouts/charts_test.json", root); });
    loop.Scenes().LoadSceneNow("Layout");
    Scene& scene = loop.Scenes().ActiveScene();

    auto* graph = scene.FindAny("StepGraphDrawer")->GetComponent<GraphDrawer>();
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->BarRender, scene.FindAny("Bars")->GetComponent<UICustomRender>());
    EXPECT_EQ(graph->CircleRender, scene.FindAny("Dots")->GetComponent<UICustomRender>());
    // "@soft_circle" must give the very texture that SoftCircleTexture returns, while Bars names
    // no image and so keeps null.
    EXPECT_EQ(graph->CircleRender->SourceImage, UICustomRender::SoftCircleTexture());
    EXPECT_EQ(graph->BarRender->SourceImage, nullptr);
    // The layout has a single TimeBaseText, so the five entries do not stand for five text objects
    // in the JSON.
    EXPECT_EQ(graph->GetTimeTexts().size(), 5u); // bound by name
    EXPECT_EQ(graph->GetColor().a, 0.0f);
    graph->SetHalfHourSport({ { DateTime(2024, 1, 1, 12, 0), 100, 0, 0 } });
    // Bars fills its parent with no size offset, so its width is the 600 of StepGraphDrawer.
    EXPECT_EQ(graph->BarRender->Width(), 600.0f);

    auto* ring = scene.FindAny("RingGraphDrawer")->GetComponent<RingGraphDrawer>();
    ASSERT_NE(ring, nullptr);
    // The path keeps the lookup to the Render object under this drawer.
    EXPECT_EQ(ring->Render, scene.FindAny("RingGraphDrawer/Render")->GetComponent<UICustomRender>());
    auto* overlay = scene.FindAny("Overlay")->GetComponent<RingOverlay>();
    ASSERT_NE(overlay, nullptr);
    EXPECT_FLOAT_EQ(overlay->innerRadius, 0.6f);
    EXPECT_FLOAT_EQ(overlay->outerRadius, 0.9f);

    auto* grid = scene.FindAny("GridLines")->GetComponent<GridLinesController>();
    ASSERT_NE(grid, nullptr);
    grid->DrawGlidLines(50, 70);
    // The width comes from the object named by graphRect: BeatGraph is 900 wide.
    EXPECT_FLOAT_EQ(grid->graphWidth, 900);
    // ASSERT guards the index below. For 50 to 70 there are six lines and the fifth is labelled
    // 70, so the upper value is not on the last line.
    ASSERT_EQ(grid->lineList.size(), 6u);
    // The label is found through a child called Text, so the line template must keep a child of
    // that name.
    EXPECT_EQ(grid->lineList[4].theObject->FindChild("Text")->GetComponent<Text>()->GetText(), "70");
}

TEST(ChartLayoutTest, ReferenceWithoutTheComponentFailsTheLoad)
{
    // With the types registered, GraphDrawer itself is known, which leaves the reference as the
    // cause of the failure.
    RegisterUiComponentTypes();
    RegisterChartComponentTypes();
    FrameLoop loop;
    loop.Scenes().Register("Bad", [](GameObject& root) {
        // Plain exists but carries no components, so the name resolves while the UICustomRender
        // that BarRender needs is absent.
        LayoutLoader::LoadFromString(R"({ "root": { "name": "G", "components": [ { "type": "GraphDrawer", "BarRender": "Plain" } ],
            "children": [ { "name": "Plain" } ] } })",
            "layouts/bad.json", root);
    });
    // The exception has to pass out of the scene builder and through LoadSceneNow to the caller.
    EXPECT_THROW(loop.Scenes().LoadSceneNow("Bad"), std::runtime_error);
}
