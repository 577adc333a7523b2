/*
 * Runs the chart component in a loaded scene and checks what it hands to its two renderers, its
 * labels and the panel around it. A setter supplies data and draws at once with the growth at 0;
 * later frames advance the growth and notice a new size, and the tests also run a frame after
 * pointer input before they read its effect. Positions in the buffers are normalised, while label
 * positions are in units from the chart's centre. The detail fixture adds value labels, legend,
 * goal and tap readout to the same scene.
 */
#include "charts/GraphDrawer.h"
#include "charts/UICustomRender.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "platform/display/DisplayFormat.h"
#include "tests/support/LogCapture.h"
#include "tests/support/scene/SceneHarness.h"
#include "ui/localization/ColorSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace nv;

namespace {

// A centre at (540, 960) means a canvas of 1080 by 1920 units, so the chart spans x 300 to 780 and
// y 840 to 1080 in drawing space. The tests give pointer positions as offsets from that centre.
constexpr float W = 480;
constexpr float H = 240;
// The chart sits at the centre of the canvas: drawing-space point of its centre.
constexpr Vector2 CENTRE_DRAW { 540, 960 };

// Counts the events that reach the panel around the chart. A drag kept by the chart leaves begins
// at 0, and a press passed on raises clicks, so the counters show who received a gesture.
struct ClickCatcher : ComponentT<ClickCatcher>, IPointerClickHandler, IBeginDragHandler, IDragHandler, IEndDragHandler {
    int clicks = 0, begins = 0, drags = 0, ends = 0;
    void OnPointerClick(PointerEvent&) override { ++clicks; }
    void OnBeginDrag(PointerEvent&) override { ++begins; }
    void OnDrag(PointerEvent&) override { ++drags; }
    void OnEndDrag(PointerEvent&) override { ++ends; }
};

// The end is set from the minutes and not from the length of the stage string, so a test can
// choose the two independently.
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
        // No reference is assigned here, yet the tests use the drawer's BarRender, CircleRender
        // and TimeBaseText, so the drawer has to pick them up from these children. Keep the child
        // names: the copy test looks the renderers up by them.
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
        // A frame of zero length runs the scene once without moving the growth on.
        Frame(0);
    }

    UICustomRender& Bar() { return *drawer->BarRender; }
    UICustomRender& Circle() { return *drawer->CircleRender; }

    // Both point at components owned by the scene's objects, so they are valid only while that
    // scene is loaded.
    GraphDrawer* drawer = nullptr;
    ClickCatcher* catcher = nullptr;
};

} // namespace

// The base text itself serves as the first label and four more are made from it under names
// starting with TimeText_. The last reads 11:59 PM, so it differs from the midnight at the left
// edge.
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
        // Until drawn each stands on its time; all shrink together.
        Vector3 p = labels[i]->GetRectTransform().LocalPosition();
        // With W at 480 the labels stand 120 units apart, from -240 to 240. Their y is 40 below
        // the lower edge, which is -160 from the centre.
        EXPECT_FLOAT_EQ(p.x, W * 0.25f * i - W * 0.5f);
        EXPECT_FLOAT_EQ(p.y, -40 - H * 0.5f);
        EXPECT_EQ(labels[i]->GetFitPeers().size(), 5u);
    }
    EXPECT_NE(drawer->Owner().FindChild("TimeText_4"), nullptr);
}

TEST_F(GraphDrawerTest, SetterSizesTheRenderersAndStartsFromNothing)
{
    drawer->SetHalfHourSport({ { DateTime(2024, 5, 10, 12, 0), 800, 0, 0 } });
    EXPECT_EQ(drawer->GetGraphType(), GraphDrawer::GRAPH_TYPE::SPORT);
    EXPECT_EQ(drawer->GetAnimRate(), 0.0f);
    for (UICustomRender* r : { &Bar(), &Circle() }) {
        // The offset is the lower-left corner seen from the chart's centre, so normalised (0, 0)
        // lands at (-240, -120) and (1, 1) at (240, 120).
        EXPECT_EQ(r->CenterOffset(), (Vector2 { -W / 2, -H / 2 }));
        EXPECT_EQ(r->Width(), W);
        EXPECT_EQ(r->Height(), H);
        EXPECT_EQ(r->GetRectTransform().Size(), (Vector2 { W, H }));
    }
    // Drawn at once, at zero height: the bar's line is empty and skipped by the mesh.
    ASSERT_EQ(Bar().LineList().size(), 1u);
    EXPECT_EQ(Bar().LineList()[0].mED.y, 0.0f);
    EXPECT_TRUE(Bar().GetCustomMesh().vertices.empty());
    // One quad belongs to the half hour and four to the axis; a chart without data draws just
    // those four.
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
    // New data restarts the growth from 0. Two seconds would bring it to 4, so without the cap the
    // bars would overshoot their heights.
    Frame(2);
    EXPECT_EQ(drawer->GetAnimRate(), 1.0f);
}

TEST_F(GraphDrawerTest, SizeChangeRedrawsAtTheNewSize)
{
    drawer->SetHalfHourSport({ { DateTime(2024, 5, 10, 12, 0), 800, 0, 0 } });
    Frame(1);
    drawer->GetRectTransform().SetSizeDelta({ 800, 100 });
    // The count is taken after the size is set, so the increase shows that the next frame does the
    // redraw. The growth had already finished, which leaves the size as the reason.
    auto updates = Bar().UpdateCount();
    Frame(0.016f);
    EXPECT_GT(Bar().UpdateCount(), updates);
    EXPECT_EQ(drawer->GetWidth(), 800.0f);
    EXPECT_EQ(Bar().Width(), 800.0f);
    EXPECT_EQ(Bar().CenterOffset(), (Vector2 { -400, -50 }));
    // Line widths scale with the width of the chart: 800 * 0.0125 = 10 units.
    EXPECT_FLOAT_EQ(Bar().LineList()[0].mWidth, 800 * 0.0125f);
    EXPECT_FLOAT_EQ(drawer->GetTimeTexts()[4]->GetRectTransform().LocalPosition().x, 400);
}

// Readings of 80 and 130 give an axis from 60 to 140 in four steps of 20, and its five labels
// spread over the whole height, 60 units apart. Without the detail flag no value labels are made.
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
    // Five lines go with the five labels and one with the reading. Without data the five lines
    // remain, and the existing labels are used again instead of five more being made.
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
    // Each character of the stage string is drawn as its own rectangle, even where neighbours are
    // equal.
    EXPECT_EQ(Bar().RectList().size(), 4u);

    drawer->SetRateSportCount({ { DateTime(2024, 5, 10), 70, 4 } });
    // Every class has a rectangle even when its share is 0. The only slot is of class 4, so the
    // last rectangle has to reach the right edge.
    ASSERT_EQ(Bar().RectList().size(), 5u);
    EXPECT_EQ(Bar().RectList()[4].mRD.x, 1.0f);
}

TEST_F(GraphDrawerTest, EmptyDataDrawsNothingButTheAxis)
{
    drawer->SetHalfHourRate({});
    Frame(1);
    EXPECT_TRUE(Bar().GetCustomMesh().vertices.empty());
    EXPECT_EQ(Circle().GetCustomMesh().vertices.size(), 4u * 4u);
    // A missing sleep is valid input, in detail mode too, and leaves the bar mesh empty.
    drawer->SetSleepDataSingle(std::nullopt, true);
    Frame(1);
    EXPECT_TRUE(Bar().GetCustomMesh().vertices.empty());
}

// The time is read linearly between the start and end of the sleep. The middle of 400 minutes is
// 200 after 23:10, which is 2:30; three quarters is 300 after it, which is 4:10; the left edge is
// the start itself.
TEST_F(GraphDrawerTest, PressingASleepShowsTheTimeUnderThePointer)
{
    test::LogCapture capture;

    // 400 minutes from 23:10.
    drawer->SetSleepDataSingle(Sleep(DateTime(2024, 5, 9, 23, 10), 400, std::string(80, '0')), true);
    Frame(1);
    EXPECT_EQ(drawer->GetCursorText(), nullptr);
    capture.Take(); // what the chart logged while it was built

    input.PointerDown(CENTRE_DRAW);
    Frame(0.016f);
    EXPECT_TRUE(drawer->IsMouseDown());
    EXPECT_EQ(drawer->GetMousePoint(), (Vector2 { 0, 0 }));
    Text* cursor = drawer->GetCursorText();
    ASSERT_NE(cursor, nullptr);
    EXPECT_TRUE(cursor->Owner().ActiveSelf());
    EXPECT_EQ(cursor->GetText(), "2:30\u202FAM");
    // The text stands 60 units to the right of the pointer and at nine tenths of the upper half,
    // 108 above the centre.
    EXPECT_FLOAT_EQ(cursor->GetRectTransform().LocalPosition().x, 60);
    EXPECT_FLOAT_EQ(cursor->GetRectTransform().LocalPosition().y, H * 0.5f * 0.9f);
    // Sleep stages are rectangles, so the one line in the buffer is the cursor.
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
    // The text is hidden and not destroyed, so the same object comes back when the pointer returns
    // to the chart.
    EXPECT_FALSE(cursor->Owner().ActiveSelf());
    EXPECT_TRUE(Bar().LineList().empty());

    // The edge itself still counts as inside: -W / 2 is normalised 0.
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
    // The earlier Take emptied the log, so the press is its first entry, and other lines may stand
    // between press and release. Positions are logged in drawing space, where the left edge is 540
    // - 240 = 300.
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log.front(), "DOWN (540.0, 960.0)");
    EXPECT_EQ(log.back(), "UP (300.0, 960.0)");

    // A new sleep hides the read-out until the next press.
    drawer->SetSleepDataSingle(Sleep(DateTime(2024, 5, 10, 1, 0), 60, "0"), true);
    EXPECT_FALSE(cursor->Owner().ActiveSelf());
}

// Outside detail mode the press on a sleep is still tracked, but it makes neither the text nor the
// line.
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
    // The drag adds nothing to clicks, which stays at the 1 from the press above. For drags a
    // lower bound is enough, since it does not matter how many events the two moves produce.
    EXPECT_EQ(catcher->begins, 1);
    EXPECT_GE(catcher->drags, 1);
    EXPECT_EQ(catcher->ends, 1);
    EXPECT_EQ(catcher->clicks, 1);
}

// Uses its own loop in place of the fixture. The lambda fills render only when the scene is
// loaded, so loading has to come before the first use of the pointer.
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
    // Both primitives have four vertices and two triangles but order them differently: a quad's
    // corners run round its edge, a line's come in pairs. A change to either vertex order needs
    // the matching change to its indices.
    EXPECT_EQ(plain.indices, (std::vector<int> { 0, 2, 1, 0, 3, 2, 4, 6, 5, 5, 6, 7 }));
    // Normalised (0.5, 0.5) is -100 + 100 and -50 + 50, the origin, so a quad of 10 by 10 starts
    // at (-5, -5).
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

    // Beginning an update drops the earlier primitives, so a pair of calls with nothing between
    // them leaves an empty mesh.
    render->BeginBufferUpdate();
    render->EndBufferUpdate();
    EXPECT_TRUE(render->BuildMesh().vertices.empty());
}

// The original has already made its labels when it is copied, so the copy arrives with them. Its
// references must lead to its own children; if they still led to the original's, data for the copy
// would appear in the wrong chart.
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
    // Searching backwards from position 0 matches only at the start of the name. The base text
    // lacks the prefix, so five labels count as four here; eight would mean that the copy had made
    // a second set.
    for (const auto& child : copy.Children())
        labels += child->Name().rfind("TimeText_", 0) == 0;
    EXPECT_EQ(labels, 4u);

    other->SetHalfHourRate({ { DateTime(2024, 5, 10, 1, 0), 70, 0 } });
    EXPECT_EQ(drawer->GetGraphType(), GraphDrawer::GRAPH_TYPE::NONE);
    EXPECT_TRUE(Bar().QuadList().empty());
}

namespace {

// A detail page's chart: value labels, legend, goal and the tap-for-value readout.
class DetailGraphDrawerTest : public GraphDrawerTest {
protected:
    void SetUp() override
    {
        // The base set-up has to run first, because it loads the scene and thereby sets drawer.
        // The flag is then in place before a test supplies data.
        GraphDrawerTest::SetUp();
        drawer->DetailChart = true;
    }

    // localX is measured from the chart's centre. Press and release at the same point make a click
    // and not a drag, and the frame after them lets the result show.
    void Tap(float localX)
    {
        input.PointerDown({ CENTRE_DRAW.x + localX, CENTRE_DRAW.y });
        input.PointerUp({ CENTRE_DRAW.x + localX, CENTRE_DRAW.y });
        Frame(0.016f);
    }
    // A text that does not exist and one that is hidden both give an empty string, so a test can
    // ask before the first readout has been made.
    std::string Readout() const
    {
        Text* t = drawer->ReadoutText;
        return t && t->Owner().ActiveSelf() ? t->GetText() : std::string();
    }
};

} // namespace

TEST_F(DetailGraphDrawerTest, ATapShowsTheValueAndTimeUnderTheFingerOnEveryKindOfChart)
{
    const DisplayFormat& f = DisplayFormat::Current();
    const DateTime day(2024, 5, 10);
    // The finger at x = 0.75 of the chart: the half hour from 18:00.
    const float atSix = W * 0.25f;
    const struct {
        const char* name;
        std::function<void()> set;
        std::string expected;
    } cases[] = {
        { "steps", [&] { drawer->SetHalfHourSport({ { day.AddHours(6), 300, 0, 0 }, { day.AddHours(18), 812, 0, 0 } }); },
            f.Integer(812) },
        { "heart rate", [&] { drawer->SetHalfHourRate({ { day.AddHours(6), 61, 0 }, { day.AddHours(18), 97, 2 } }); },
            f.BeatsPerMinute(97) },
        { "blood pressure", [&] { drawer->SetHalfHourBp({ { day.AddHours(6), 118, 75 }, { day.AddHours(18), 131, 84 } }, true); },
            f.BloodPressure(131, 84) },
        // A quarter of the day at rest, the rest moderate: x = 0.75 lies in the moderate share.
        { "activity shares", [&] {
             std::vector<ChartInput::RateSlot> slots;
             for (int i = 0; i < 48; ++i)
                 slots.push_back({ day.AddMinutes(30 * i), 70, i < 12 ? 0 : 2 });
             drawer->SetRateSportCount(slots);
         },
            f.Duration(36 * 30) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // New data also clears the readout of the case before, which the check for an empty
        // readout relies on.
        c.set();
        Frame(1);
        EXPECT_EQ(Readout(), "") << "nothing is read before a tap";
        Tap(atSix);
        EXPECT_NE(Readout().find(c.expected), std::string::npos) << Readout();
        ASSERT_TRUE(drawer->GetReadout().Current());
        // The cursor: a line through the whole height at the point.
        const float x = drawer->GetReadout().Current()->x;
        bool cursor = false;
        for (const auto& l : Bar().LineList())
            cursor = cursor || (l.mST == Vector2 { x, 0 } && l.mED == Vector2 { x, 1 });
        EXPECT_TRUE(cursor);
        Tap(atSix);
        EXPECT_EQ(Readout(), "") << "a second tap on it clears the readout";
        EXPECT_EQ(catcher->clicks, 2) << "the taps still reach the enclosing click handler";
        // The catcher lives through the whole test, so its count starts again for each kind of
        // chart.
        catcher->clicks = 0;
    }
}

TEST_F(DetailGraphDrawerTest, ASidewaysDragMovesTheReadoutAndAnUpwardOneScrolls)
{
    const DateTime day(2024, 5, 10);
    // Half hour i reads 60 + i, so each slot has its own value and 96 belongs to index 36, which
    // starts at 18:00.
    std::vector<ChartInput::RateSlot> slots;
    for (int i = 0; i < 48; ++i)
        slots.push_back({ day.AddMinutes(30 * i), 60 + i, 0 });
    drawer->SetHalfHourRate(slots);
    Frame(1);

    input.PointerDown({ CENTRE_DRAW.x - W * 0.25f, CENTRE_DRAW.y });
    // This move, 40 across against 5 up, makes the drag a sideways one that the chart keeps. The
    // next ends at normalised 0.76, which is about 18:14.
    input.PointerMove({ CENTRE_DRAW.x - W * 0.25f + 40, CENTRE_DRAW.y + 5 });
    input.PointerMove({ CENTRE_DRAW.x + W * 0.26f, CENTRE_DRAW.y + 5 });
    Frame(0.016f);
    ASSERT_TRUE(drawer->GetReadout().Selected());
    EXPECT_EQ(*drawer->GetReadout().Selected(), 36u) << "the half hour from 18:00";
    EXPECT_NE(Readout().find(DisplayFormat::Current().BeatsPerMinute(96)), std::string::npos);
    input.PointerUp({ CENTRE_DRAW.x + W * 0.26f, CENTRE_DRAW.y + 5 });
    Frame(0.016f);
    EXPECT_EQ(catcher->begins, 0) << "the drag stayed with the chart";
    EXPECT_FALSE(Readout().empty()) << "the last reading stays after the release";

    // With 5 across against 100 up the drag goes to the page. The press at the centre selects
    // nothing by itself, so index 36 stays chosen.
    input.PointerDown(CENTRE_DRAW);
    input.PointerMove({ CENTRE_DRAW.x + 5, CENTRE_DRAW.y + 100 });
    input.PointerMove({ CENTRE_DRAW.x + 5, CENTRE_DRAW.y + 150 });
    input.PointerUp({ CENTRE_DRAW.x + 5, CENTRE_DRAW.y + 150 });
    Frame(0.016f);
    EXPECT_EQ(catcher->begins, 1) << "an upward drag scrolls the page";
    EXPECT_EQ(*drawer->GetReadout().Selected(), 36u);

    // Even the same data counts as new: setting it drops the selection.
    drawer->SetHalfHourRate(slots);
    EXPECT_EQ(Readout(), "") << "new data clears the readout";
}

TEST_F(DetailGraphDrawerTest, ValueLabelsStandAtTheHeightsOfRoundValues)
{
    const DateTime day(2024, 5, 10);
    // The ticks run up to the value at the chart's upper edge. A tallest bar of 17 steps gives 17
    // / 0.85 = 20, while the heart-rate scale is fixed, so a single reading of 70 still gets ticks
    // up to 200.
    const struct {
        const char* name;
        std::function<void()> set;
        std::vector<float> ticks;
    } cases[] = {
        // The tallest bar of 3400 steps is drawn at 0.85: the top edge is 4000.
        { "steps", [&] { drawer->SetHalfHourSport({ { day.AddHours(9), 3400, 0, 0 } }); }, { 0, 1000, 2000, 3000, 4000 } },
        { "steps of a quiet day", [&] { drawer->SetHalfHourSport({ { day.AddHours(9), 17, 0, 0 } }); }, { 0, 5, 10, 15, 20 } },
        // 200 bpm at 0.9: the top edge is 222 bpm.
        { "heart rate", [&] { drawer->SetHalfHourRate({ { day.AddHours(9), 70, 0 } }); }, { 0, 50, 100, 150, 200 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.set();
        Frame(1);
        EXPECT_EQ(drawer->GetValueTicks(), c.ticks);
        std::size_t shown = 0;
        // There may be more labels than ticks, since unused ones are hidden and not removed. The
        // active ones have to come first, because i indexes the ticks as well.
        for (std::size_t i = 0; i < drawer->GetValueTexts().size(); ++i) {
            Text* label = drawer->GetValueTexts()[i];
            if (!label->Owner().ActiveSelf())
                continue;
            ++shown;
            EXPECT_EQ(label->GetText(), DisplayFormat::Current().Number(c.ticks[i], 2));
            EXPECT_FLOAT_EQ(label->GetRectTransform().LocalPosition().x, -40 - W * 0.5f);
        }
        EXPECT_EQ(shown, c.ticks.size());
    }
    // The labels stand at their values' heights: 3000 of a 4000 top edge at three quarters.
    drawer->SetHalfHourSport({ { day.AddHours(9), 3400, 0, 0 } });
    Frame(1);
    // This is 3000 / 4000 * 240 - 120, or 60 units above the centre.
    EXPECT_NEAR(drawer->GetValueTexts()[3]->GetRectTransform().LocalPosition().y, 3000 / (3400 / 0.85f) * H - H * 0.5f, 1e-3f);

    // A chart of the top screen has none.
    drawer->DetailChart = false;
    drawer->SetHalfHourSport({ { day.AddHours(9), 3400, 0, 0 } });
    EXPECT_TRUE(drawer->GetValueTicks().empty());
    for (Text* label : drawer->GetValueTexts())
        EXPECT_FALSE(label->Owner().ActiveSelf());
}

// The goal line and the added-up steps have a scale of their own, apart from the bars. The total
// of 4000 is below the goal of 8000, so the goal stands at 0.85 and the total ends at 0.425,
// although no bar is higher than 3000 steps.
TEST_F(DetailGraphDrawerTest, TheStepChartShowsTheGoalAgainstTheDaysAddedUpSteps)
{
    const DateTime day(2024, 5, 10);
    drawer->SetStepGoal(8000);
    drawer->SetHalfHourSport({ { day.AddHours(9), 3000, 0, 0 }, { day.AddHours(17), 1000, 0, 0 } });
    Frame(1);
    const auto& lines = drawer->GetStepGoalLines();
    ASSERT_TRUE(lines.goalY.has_value());
    EXPECT_FLOAT_EQ(*lines.goalY, 0.85f);
    EXPECT_NEAR(lines.total.back().y, 0.85f / 2, 1e-5f) << "half the goal by the day's end";
    ASSERT_NE(drawer->GetGoalText(), nullptr);
    EXPECT_TRUE(drawer->GetGoalText()->Owner().ActiveSelf());
    std::size_t goalDashes = 0;
    for (const auto& l : Bar().LineList())
        goalDashes += l.mST.y == *lines.goalY && l.mED.y == *lines.goalY;
    EXPECT_GT(goalDashes, 5u);

    // Distance has no goal; neither has a goal of 0.
    drawer->SetSportValue(GraphGeometry::SPORT_VALUE::DISTANCE);
    EXPECT_FALSE(drawer->GetStepGoalLines().goalY.has_value());
    EXPECT_FALSE(drawer->GetGoalText()->Owner().ActiveSelf());
    drawer->SetSportValue(GraphGeometry::SPORT_VALUE::STEP);
    drawer->SetStepGoal(0);
    drawer->SetHalfHourSport({ { day.AddHours(9), 3000, 0, 0 } });
    EXPECT_FALSE(drawer->GetStepGoalLines().goalY.has_value());
}

// Without steps the bars have no maximum to scale by, so the goal sets the scale. A goal of 8000
// at 0.85 puts the upper edge near 9412, and steps of 2000 give five ticks. For 10000 the edge is
// near 11765, where steps of 2000 would give six, so 2500 is used.
TEST_F(DetailGraphDrawerTest, BeforeTheFirstStepTheAxisRunsToTheGoalLine)
{
    const DateTime day(2024, 5, 10);
    const struct {
        const char* name;
        int goal;
        std::vector<ChartInput::SportSlot> data;
        std::vector<float> ticks;
    } cases[] = {
        { "no records yet", 8000, {}, { 0, 2000, 4000, 6000, 8000 } },
        { "records of no steps", 10000, { { day.AddHours(0), 0, 0, 0 }, { day.AddHours(1), 0, 0, 0 } }, { 0, 2500, 5000, 7500, 10000 } },
        // Without a goal there is nothing to read: no fractions of a step.
        { "no goal", 0, { { day.AddHours(0), 0, 0, 0 } }, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        drawer->SetStepGoal(c.goal);
        drawer->SetHalfHourSport(c.data);
        Frame(1);
        EXPECT_EQ(drawer->GetValueTicks(), c.ticks);
        for (float tick : drawer->GetValueTicks())
            EXPECT_EQ(tick, std::round(tick)) << "whole steps";
        const auto& goalY = drawer->GetStepGoalLines().goalY;
        EXPECT_EQ(goalY.has_value(), c.goal > 0);
        if (goalY && !c.ticks.empty()) {
            // The goal line stands at the height of the goal's value on the axis.
            const auto at = std::find(c.ticks.begin(), c.ticks.end(), static_cast<float>(c.goal));
            // The exact comparison works because these whole numbers are exact as floats. The test
            // must stop here if the goal is no tick, or end() would yield an index past the
            // labels.
            ASSERT_NE(at, c.ticks.end());
            const float labelY = drawer->GetValueTexts()[static_cast<std::size_t>(at - c.ticks.begin())]->GetRectTransform().LocalPosition().y;
            EXPECT_NEAR(labelY, *goalY * H - H * 0.5f, 1e-2f);
        }
    }
    // The first steps give the bars their scale back.
    drawer->SetStepGoal(8000);
    drawer->SetHalfHourSport({ { day.AddHours(9), 3400, 0, 0 } });
    Frame(1);
    EXPECT_EQ(drawer->GetValueTicks(), (std::vector<float> { 0, 1000, 2000, 3000, 4000 }));
}

TEST_F(DetailGraphDrawerTest, TheShareBarAndTheSleepNameTheirColoursUnderTheChart)
{
    const DateTime day(2024, 5, 10);
    // Only classes 0 and 4 occur in the data, yet the legend names all five.
    drawer->SetRateSportCount({ { day, 70, 0 }, { day.AddMinutes(30), 70, 4 } });
    Frame(1);
    ASSERT_EQ(drawer->GetLegendCount(), 5u);
    // Five swatches under the bar, in the classes' colours, left to right.
    std::vector<CustomMeshBuffer::RectInfo> swatches;
    // The swatches share the buffer with the bar's own rectangles and are told apart by lying
    // below the chart, at negative y.
    for (const auto& r : Bar().RectList())
        if (r.mLU.y < 0)
            swatches.push_back(r);
    ASSERT_EQ(swatches.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(swatches[i].mColor, GraphGeometry::SportClassColor(static_cast<int>(i))) << i;
        if (i > 0) {
            EXPECT_GT(swatches[i].mLU.x, swatches[i - 1].mLU.x);
        }
        // Each swatch stands left of its label.
        const Text* label = drawer->GetLegendTexts()[i];
        // Label positions count units from the centre and buffer positions are fractions from the
        // left edge; dividing by W and adding 0.5 turns one into the other.
        const float labelLeft = (label->GetRectTransform().LocalPosition().x - label->GetRectTransform().Size().x / 2) / W + 0.5f;
        EXPECT_LT(swatches[i].mRD.x, labelLeft);
    }

    drawer->SetSleepDataSingle(Sleep(day.AddHours(-1), 60, "001122"), true);
    Frame(1);
    // The sleep needs three labels. Those left over from the share bar are kept for reuse and must
    // be hidden, or they would still name activity classes.
    EXPECT_EQ(drawer->GetLegendCount(), 3u);
    for (std::size_t i = 3; i < drawer->GetLegendTexts().size(); ++i)
        EXPECT_FALSE(drawer->GetLegendTexts()[i]->Owner().ActiveSelf());
    drawer->SetSleepDataSingle(std::nullopt, true);
    EXPECT_EQ(drawer->GetLegendCount(), 0u) << "an empty chart names nothing";
}
