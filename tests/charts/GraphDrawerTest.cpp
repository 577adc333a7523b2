#include "charts/GraphDrawer.h"
#include "charts/UICustomRender.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "tests/support/LogCapture.h"
#include "tests/support/scene/SceneHarness.h"
#include "ui/localization/ColorSet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace nv;

namespace {

constexpr float W = 480;
constexpr float H = 240;
// The chart sits at the centre of the canvas: drawing-space point of its centre.
constexpr Vector2 CENTRE_DRAW { 540, 960 };

struct ClickCatcher : ComponentT<ClickCatcher>, IPointerClickHandler, IBeginDragHandler, IDragHandler, IEndDragHandler {
    int clicks = 0, begins = 0, drags = 0, ends = 0;
    void OnPointerClick(PointerEvent&) override { ++clicks; }
    void OnBeginDrag(PointerEvent&) override { ++begins; }
    void OnDrag(PointerEvent&) override { ++drags; }
    void OnEndDrag(PointerEvent&) override { ++ends; }
};

ChartInput::Sleep Sleep(DateTime down, int minutes, std::string line)
{
    ChartInput::Sleep s;
    s.down = down;
    s.up = down.AddMinutes(minutes);
    s.stages = std::move(line);
    return s;
}

class GraphDrawerTest : public ::testing::Test, public test::SceneHarness {
protected:
    void SetUp() override
    {
        loop.Scenes().Register("Charts", [this](GameObject& root) {
            GameObject& panel = root.AddChild("Panel");
            panel.GetRectTransform().SetSizeDelta({ 1000, 1000 });
            catcher = &panel.AddComponent<ClickCatcher>();
            // The panel catches the pointer around the chart, as a scroll view's content would.
            GameObject& chart = panel.AddChild("StepGraphDrawer");
            chart.GetRectTransform().SetSizeDelta({ W, H });
            drawer = &chart.AddComponent<GraphDrawer>();
            chart.AddChild("BarRender").AddComponent<UICustomRender>();
            chart.AddChild("CircleRender").AddComponent<UICustomRender>();
            chart.AddChild("TimeBaseText").AddComponent<Text>();
        });
        Load("Charts");
        Frame(0);
    }

    UICustomRender& Bar() { return *drawer->BarRender; }
    UICustomRender& Circle() { return *drawer->CircleRender; }

    GraphDrawer* drawer = nullptr;
    ClickCatcher* catcher = nullptr;
};

} // namespace

TEST_F(GraphDrawerTest, TimeLabelsAreMadeFromTheBaseTextAndPlacedUnderTheChart)
{
    const auto& labels = drawer->GetTimeTexts();
    ASSERT_EQ(labels.size(), 5u);
    EXPECT_EQ(labels[0], drawer->TimeBaseText);
    // English writes the day in halves.
    const char* texts[] = { "12:00\u202FAM", "6:00\u202FAM", "12:00\u202FPM", "6:00\u202FPM", "11:59\u202FPM" };
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(labels[i]->GetText(), texts[i]);
        EXPECT_EQ(&labels[i]->Owner().Parent()->GetRectTransform(), &drawer->GetRectTransform());
        Vector3 p = labels[i]->GetRectTransform().LocalPosition();
        EXPECT_FLOAT_EQ(p.x, W * 0.25f * i - W * 0.5f);
        EXPECT_FLOAT_EQ(p.y, -40 - H * 0.5f);
    }
    EXPECT_NE(drawer->Owner().FindChild("TimeText_4"), nullptr);
}

TEST_F(GraphDrawerTest, SetterSizesTheRenderersAndStartsFromNothing)
{
    drawer->SetHalfHourSport({ { DateTime(2024, 5, 10, 12, 0), 800, 0, 0 } });
    EXPECT_EQ(drawer->GetGraphType(), GraphDrawer::GRAPH_TYPE::SPORT);
    EXPECT_EQ(drawer->GetAnimRate(), 0.0f);
    for (UICustomRender* r : { &Bar(), &Circle() }) {
        EXPECT_EQ(r->CenterOffset(), (Vector2 { -W / 2, -H / 2 }));
        EXPECT_EQ(r->Width(), W);
        EXPECT_EQ(r->Height(), H);
        EXPECT_EQ(r->GetRectTransform().Size(), (Vector2 { W, H }));
    }
    // Drawn at once, at zero height: the bar's line is empty and skipped by the mesh.
    ASSERT_EQ(Bar().LineList().size(), 1u);
    EXPECT_EQ(Bar().LineList()[0].mED.y, 0.0f);
    EXPECT_TRUE(Bar().GetCustomMesh().vertices.empty());
    EXPECT_EQ(Circle().QuadList().size(), 1u + 4u);
    // The dots are round: the renderer draws them with the soft circle picture.
    EXPECT_EQ(Circle().SourceImage, UICustomRender::SoftCircleTexture());
}

TEST_F(GraphDrawerTest, ChartGrowsToFullSizeInHalfASecond)
{
    drawer->SetHalfHourSport({ { DateTime(2024, 5, 10, 12, 0), 800, 0, 0 } });
    for (int i = 1; i <= 4; ++i) {
        Frame(0.1f);
        EXPECT_NEAR(drawer->GetAnimRate(), 0.2f * i, 1e-5f);
        EXPECT_NEAR(Bar().LineList()[0].mED.y, 0.85f * 0.2f * i, 1e-5f);
    }
    Frame(0.1f);
    EXPECT_EQ(drawer->GetAnimRate(), 1.0f);
    EXPECT_FLOAT_EQ(Bar().LineList()[0].mED.y, 0.85f);
    // Still afterwards: no more rebuilds.
    auto updates = Bar().UpdateCount();
    Frame(0.1f);
    EXPECT_EQ(Bar().UpdateCount(), updates);

    // A long frame caps the growth.
    drawer->SetHalfHourRate({ { DateTime(2024, 5, 10, 1, 0), 70, 0 } });
    Frame(2);
    EXPECT_EQ(drawer->GetAnimRate(), 1.0f);
}

TEST_F(GraphDrawerTest, SizeChangeRedrawsAtTheNewSize)
{
    drawer->SetHalfHourSport({ { DateTime(2024, 5, 10, 12, 0), 800, 0, 0 } });
    Frame(1);
    drawer->GetRectTransform().SetSizeDelta({ 800, 100 });
    auto updates = Bar().UpdateCount();
    Frame(0.016f);
    EXPECT_GT(Bar().UpdateCount(), updates);
    EXPECT_EQ(drawer->GetWidth(), 800.0f);
    EXPECT_EQ(Bar().Width(), 800.0f);
    EXPECT_EQ(Bar().CenterOffset(), (Vector2 { -400, -50 }));
    EXPECT_FLOAT_EQ(Bar().LineList()[0].mWidth, 800 * 0.0125f);
    EXPECT_FLOAT_EQ(drawer->GetTimeTexts()[4]->GetRectTransform().LocalPosition().x, 400);
}

TEST_F(GraphDrawerTest, DetailedBloodPressureMakesValueLabelsOnce)
{
    drawer->SetHalfHourBp({ { DateTime(2024, 5, 10, 9, 0), 130, 80 } }, false);
    Frame(1);
    EXPECT_TRUE(drawer->GetYTexts().empty());
    EXPECT_EQ(Bar().LineList().size(), 1u);

    drawer->SetHalfHourBp({ { DateTime(2024, 5, 10, 9, 0), 130, 80 } }, true);
    Frame(1);
    const auto& labels = drawer->GetYTexts();
    ASSERT_EQ(labels.size(), 5u);
    const char* texts[] = { "60", "80", "100", "120", "140" }; // the day's range in round steps
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(labels[i]->GetText(), texts[i]);
        Vector3 p = labels[i]->GetRectTransform().LocalPosition();
        EXPECT_FLOAT_EQ(p.x, -40 - W * 0.5f);
        EXPECT_FLOAT_EQ(p.y, H / 4 * i - H * 0.5f);
    }
    EXPECT_EQ(Bar().LineList().size(), 5u + 1u);
    drawer->SetHalfHourBp({}, true);
    EXPECT_EQ(drawer->GetYTexts().size(), 5u);
    EXPECT_EQ(Bar().LineList().size(), 5u);
}

TEST_F(GraphDrawerTest, SleepAndShareChartsHideTheTimeLabels)
{
    drawer->SetHalfHourSport({});
    for (Text* t : drawer->GetTimeTexts())
        EXPECT_TRUE(t->Owner().ActiveSelf());
    drawer->SetSleepData({ Sleep(DateTime(2024, 5, 9, 23, 0), 20, "0011") });
    for (Text* t : drawer->GetTimeTexts())
        EXPECT_FALSE(t->Owner().ActiveSelf());
    EXPECT_EQ(Bar().RectList().size(), 4u);

    drawer->SetRateSportCount({ { DateTime(2024, 5, 10), 70, 4 } });
    ASSERT_EQ(Bar().RectList().size(), 5u);
    EXPECT_EQ(Bar().RectList()[4].mRD.x, 1.0f);
}

TEST_F(GraphDrawerTest, EmptyDataDrawsNothingButTheAxis)
{
    drawer->SetHalfHourRate({});
    Frame(1);
    EXPECT_TRUE(Bar().GetCustomMesh().vertices.empty());
    EXPECT_EQ(Circle().GetCustomMesh().vertices.size(), 4u * 4u);
    drawer->SetSleepDataSingle(std::nullopt, true);
    Frame(1);
    EXPECT_TRUE(Bar().GetCustomMesh().vertices.empty());
}

TEST_F(GraphDrawerTest, PressingASleepShowsTheTimeUnderThePointer)
{
    test::LogCapture capture;

    // 400 minutes from 23:10.
    drawer->SetSleepDataSingle(Sleep(DateTime(2024, 5, 9, 23, 10), 400, std::string(80, '0')), true);
    Frame(1);
    EXPECT_EQ(drawer->GetCursorText(), nullptr);

    input.PointerDown(CENTRE_DRAW);
    Frame(0.016f);
    EXPECT_TRUE(drawer->IsMouseDown());
    EXPECT_EQ(drawer->GetMousePoint(), (Vector2 { 0, 0 }));
    Text* cursor = drawer->GetCursorText();
    ASSERT_NE(cursor, nullptr);
    EXPECT_TRUE(cursor->Owner().ActiveSelf());
    EXPECT_EQ(cursor->GetText(), "2:30\u202FAM");
    EXPECT_FLOAT_EQ(cursor->GetRectTransform().LocalPosition().x, 60);
    EXPECT_FLOAT_EQ(cursor->GetRectTransform().LocalPosition().y, H * 0.5f * 0.9f);
    ASSERT_EQ(Bar().LineList().size(), 1u);
    EXPECT_EQ(Bar().LineList()[0].mST.x, 0.5f);

    // Dragging along the chart moves the read-out; the drag stays with the chart.
    input.PointerMove({ CENTRE_DRAW.x + W / 4, CENTRE_DRAW.y + 30 });
    Frame(0.016f);
    EXPECT_EQ(cursor->GetText(), "4:10\u202FAM");
    EXPECT_EQ(catcher->begins, 0);

    // Beyond the chart's width the read-out and the line go away.
    input.PointerMove({ CENTRE_DRAW.x + W / 2 + 5, CENTRE_DRAW.y });
    Frame(0.016f);
    EXPECT_FALSE(cursor->Owner().ActiveSelf());
    EXPECT_TRUE(Bar().LineList().empty());

    input.PointerMove({ CENTRE_DRAW.x - W / 2, CENTRE_DRAW.y });
    Frame(0.016f);
    EXPECT_TRUE(cursor->Owner().ActiveSelf());
    EXPECT_EQ(cursor->GetText(), "11:10\u202FPM");
    input.PointerUp({ CENTRE_DRAW.x - W / 2, CENTRE_DRAW.y });
    Frame(0.016f);
    EXPECT_FALSE(drawer->IsMouseDown());
    EXPECT_TRUE(cursor->Owner().ActiveSelf()) << "the last reading stays after the release";
    EXPECT_EQ(catcher->clicks, 0) << "a drag is no click";

    const std::vector<std::string> log = capture.Take();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log.front(), "DOWN (540.0, 960.0)");
    EXPECT_EQ(log.back(), "UP (300.0, 960.0)");

    // A new sleep hides the read-out until the next press.
    drawer->SetSleepDataSingle(Sleep(DateTime(2024, 5, 10, 1, 0), 60, "0"), true);
    EXPECT_FALSE(cursor->Owner().ActiveSelf());
}

TEST_F(GraphDrawerTest, CursorOnlyInDetailMode)
{
    drawer->SetSleepDataSingle(Sleep(DateTime(2024, 5, 9, 23, 10), 400, std::string(80, '0')), false);
    input.PointerDown(CENTRE_DRAW);
    Frame(0.016f);
    EXPECT_TRUE(drawer->IsMouseDown());
    EXPECT_EQ(drawer->GetCursorText(), nullptr);
    EXPECT_TRUE(Bar().LineList().empty());
    input.PointerUp(CENTRE_DRAW);
    Frame(0.016f);
}

TEST_F(GraphDrawerTest, OtherChartsIgnoreThePressAndPassClicksAndDragsOn)
{
    drawer->SetHalfHourSport({});
    input.PointerDown(CENTRE_DRAW);
    input.PointerUp(CENTRE_DRAW);
    Frame(0.016f);
    EXPECT_FALSE(drawer->IsMouseDown());
    EXPECT_EQ(catcher->clicks, 1);

    // A drag over the chart scrolls what is around it, and is then no click.
    input.PointerDown(CENTRE_DRAW);
    input.PointerMove({ CENTRE_DRAW.x, CENTRE_DRAW.y + 100 });
    input.PointerMove({ CENTRE_DRAW.x, CENTRE_DRAW.y + 150 });
    input.PointerUp({ CENTRE_DRAW.x, CENTRE_DRAW.y + 150 });
    Frame(0.016f);
    EXPECT_EQ(catcher->begins, 1);
    EXPECT_GE(catcher->drags, 1);
    EXPECT_EQ(catcher->ends, 1);
    EXPECT_EQ(catcher->clicks, 1);
}

TEST(UICustomRenderTest, ElementMeshFollowsThePrimitives)
{
    FrameLoop loop;
    UICustomRender* render = nullptr;
    loop.Scenes().Register("R", [&](GameObject& root) { render = &root.AddChild("Render").AddComponent<UICustomRender>(); });
    loop.Scenes().LoadSceneNow("R");

    render->SetPositionAndSize({ -100, -50 }, 200, 100);
    render->BeginBufferUpdate();
    render->AddQuad({ 0.5f, 0.5f }, { 10, 10 }, Color32 { 255, 0, 0, 128 });
    render->AddLine({ 0, 0 }, { 1, 0 }, Color32 { 0, 0, 255, 255 }, 4);
    render->EndBufferUpdate();

    UiMesh plain = render->BuildMesh();
    ASSERT_EQ(plain.vertices.size(), 8u);
    EXPECT_EQ(plain.indices, (std::vector<int> { 0, 2, 1, 0, 3, 2, 4, 6, 5, 5, 6, 7 }));
    EXPECT_EQ(plain.vertices[0].position, (Vector2 { -5, -5 }));
    EXPECT_FLOAT_EQ(plain.vertices[0].color.a, 128 / 255.0f);
    for (const auto& v : plain.vertices)
        EXPECT_EQ(v.uv, (Vector2 { 0, 0 }));

    // With a picture, the lower-left corner of a quad shows the picture's lower-left corner,
    // which the toolkit addresses from the top.
    render->SourceImage = UICustomRender::SoftCircleTexture();
    UiMesh textured = render->BuildMesh();
    EXPECT_EQ(textured.vertices[0].uv, (Vector2 { 0, 1 }));
    EXPECT_EQ(textured.vertices[2].uv, (Vector2 { 1, 0 }));

    render->BeginBufferUpdate();
    render->EndBufferUpdate();
    EXPECT_TRUE(render->BuildMesh().vertices.empty());
}

TEST_F(GraphDrawerTest, CopyOfADrawerUsesItsOwnChildren)
{
    GameObject& copy = Instantiate(drawer->Owner(), *drawer->Owner().Parent(), "RateGraphDrawer");
    GraphDrawer* other = copy.GetComponent<GraphDrawer>();
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->BarRender, copy.FindChild("BarRender")->GetComponent<UICustomRender>());
    EXPECT_EQ(other->CircleRender, copy.FindChild("CircleRender")->GetComponent<UICustomRender>());
    ASSERT_EQ(other->GetTimeTexts().size(), 5u);
    for (Text* t : other->GetTimeTexts())
        EXPECT_EQ(t->Owner().Parent(), &copy);
    // The copied labels are reused, not made again.
    std::size_t labels = 0;
    for (const auto& child : copy.Children())
        labels += child->Name().rfind("TimeText_", 0) == 0;
    EXPECT_EQ(labels, 4u);

    other->SetHalfHourRate({ { DateTime(2024, 5, 10, 1, 0), 70, 0 } });
    EXPECT_EQ(drawer->GetGraphType(), GraphDrawer::GRAPH_TYPE::NONE);
    EXPECT_TRUE(Bar().QuadList().empty());
}
