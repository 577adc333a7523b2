#include "charts/UICustomRender.h"
#include "charts/WeightGraphDrawer.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/ui/InputDispatcher.h"
#include "engine/ui/Text.h"
#include "platform/Clock.h"
#include "platform/Format.h"

#include <gtest/gtest.h>

using namespace nv;
namespace G = nv::WeightGraphGeometry;

namespace {

constexpr float W = 480;
constexpr float H = 240;
constexpr Vector2 CENTRE_DRAW { 540, 960 };
const DateTime NOW(2024, 5, 20, 9, 30, 0);

G::Record At(DateTime t, float weight)
{
    G::Record r;
    r.strDateTime = Format("{0:yyyy-MM-dd HH:mm:ss}", t);
    r.weightsum = weight;
    return r;
}

struct ClickCatcher : ComponentT<ClickCatcher>, IPointerClickHandler {
    int clicks = 0;
    void OnPointerClick(PointerEvent&) override { ++clicks; }
};

TEST(WeightGraphGeometryTest, DaysPlaceDotsFromTodayOnTheRightAndKilogramsUpToTheScalesRange)
{
    const struct {
        DateTime time;
        float weight;
        Vector2 expected;
    } cases[] = {
        { NOW, 75, { 1.0f, 0.45f } },
        { NOW.AddDays(-14).AddHours(-3), 150, { 0.5f, 0.9f } },
        { NOW.AddDays(-30), 45, { 1 - 30.0f / 28, 0.27f } }, // left of the chart
        { NOW.AddDays(-2), 210, { 1 - 2.0f / 28, 0.9f } },   // beyond the scale's range: at the top
    };
    CustomMeshBuffer circle;
    std::vector<G::Record> data;
    for (const auto& c : cases)
        data.push_back(At(c.time, c.weight));
    const auto points = G::DrawWeightGraph(nullptr, &circle, data, NOW, 1, H);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(points[i].has_value());
        EXPECT_NEAR(points[i]->mPoint.x, cases[i].expected.x, 1e-5);
        EXPECT_NEAR(points[i]->mPoint.y, cases[i].expected.y, 1e-5);
    }
    EXPECT_NEAR(points[2]->mPoint.x, -0.0714f, 1e-4);
    // Every adult weight the scale reports lies inside the chart's height.
    for (float kg : { 30.0f, 65.4f, 120.0f, 150.0f })
        EXPECT_LE(G::DaysAndWeightToGraphPosition(0, kg).y, 0.9f) << kg;
}

TEST(WeightGraphGeometryTest, AZeroWeightIsSkippedAndTheLineJoinsItsNeighbours)
{
    CustomMeshBuffer bar, circle;
    bar.SetPositionAndSize({ -W / 2, -H / 2 }, W, H);
    circle.SetPositionAndSize({ -W / 2, -H / 2 }, W, H);
    const std::vector<G::Record> data { At(NOW.AddDays(-3), 60), At(NOW.AddDays(-2), 0), At(NOW.AddDays(-1), 61),
        At(NOW, 62) };
    const auto points = G::DrawWeightGraph(&bar, &circle, data, NOW, 1, H);
    EXPECT_FALSE(points[1].has_value());
    ASSERT_EQ(bar.LineList().size(), 2u);
    EXPECT_EQ(bar.LineList()[0].mST, points[0]->mPoint);
    EXPECT_EQ(bar.LineList()[0].mED, points[2]->mPoint);
    EXPECT_FLOAT_EQ(bar.LineList()[0].mWidth, 6);
    EXPECT_FLOAT_EQ(bar.LineList()[0].mColor.a, 128);
    // Three dots of 14 and the four axis dots of 10 under the chart.
    ASSERT_EQ(circle.QuadList().size(), 7u);
    EXPECT_EQ(circle.QuadList()[0].mSize, (Vector2 { 14, 14 }));
    EXPECT_EQ(circle.QuadList()[3].mCenter, (Vector2 { 0.125f, -40 / H }));
    EXPECT_EQ(circle.QuadList()[3].mSize, (Vector2 { 10, 10 }));
    EXPECT_EQ(circle.QuadList()[0].mColor.r, 1);
    EXPECT_EQ(circle.QuadList()[0].mColor.g, 156);
    EXPECT_EQ(circle.QuadList()[0].mColor.b, 223);
    // Growing: half of the records from the oldest.
    const auto half = G::DrawWeightGraph(&bar, &circle, data, NOW, 0.5f, H);
    EXPECT_TRUE(half[0].has_value());
    EXPECT_FALSE(half[2].has_value());
}

TEST(WeightGraphGeometryTest, NearestDotWithinTheHitLengthAndTheEarlierOnATie)
{
    std::vector<std::optional<G::GraphPointData>> points {
        G::GraphPointData { { 0.4f, 0.5f }, At(NOW, 60) }, std::nullopt, G::GraphPointData { { 0.6f, 0.5f }, At(NOW, 61) } };
    EXPECT_EQ(G::GetNearestPointData(points, { 0.5f, 0.5f }), 0u) << "equal distances: the earlier";
    EXPECT_EQ(G::GetNearestPointData(points, { 0.58f, 0.52f }), 2u);
    EXPECT_EQ(G::GetNearestPointData(points, { 0.4f, 0.8f }), std::nullopt) << "0.3 away";
    EXPECT_EQ(G::GetNearestPointData(points, { 0.4f, 0.74f }), 0u) << "0.24 away";
}

class WeightGraphDrawerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Clock::SetLocal(NOW);
        loop.Scenes().Register("Charts", [this](GameObject& root) {
            GameObject& panel = root.AddChild("Panel");
            panel.GetRectTransform().SetSizeDelta({ 1000, 1000 });
            catcher = &panel.AddComponent<ClickCatcher>();
            GameObject& chart = panel.AddChild("WeightGraphDrawer");
            chart.GetRectTransform().SetSizeDelta({ W, H });
            drawer = &chart.AddComponent<WeightGraphDrawer>();
            chart.AddChild("BarRender").AddComponent<UICustomRender>();
            chart.AddChild("CircleRender").AddComponent<UICustomRender>();
            chart.AddChild("DayText").AddComponent<Text>();
        });
        loop.Scenes().LoadSceneNow("Charts");
        Frame(0);
    }
    void TearDown() override { Clock::UseSystem(); }
    void Frame(float dt = 1.0f / 60)
    {
        input.Process(loop.Scenes());
        loop.Step(dt);
    }
    void TapNormalised(Vector2 p)
    {
        // Drawing space is y down from the top-left.
        const Vector2 at { CENTRE_DRAW.x + (p.x - 0.5f) * W, CENTRE_DRAW.y - (p.y - 0.5f) * H };
        input.PointerDown(at);
        Frame();
        input.PointerUp(at);
        Frame();
    }

    FrameLoop loop;
    InputDispatcher input;
    WeightGraphDrawer* drawer = nullptr;
    ClickCatcher* catcher = nullptr;
};

TEST_F(WeightGraphDrawerTest, FiveDateLabelsAWeekApartHoweverOftenTheDataIsSet)
{
    for (int i = 0; i < 4; ++i)
        drawer->Set4WeekWeight({ At(NOW, 60) });
    const auto& labels = drawer->GetDayTexts();
    ASSERT_EQ(labels.size(), 5u);
    EXPECT_EQ(drawer->Owner().Children().size(), 3u + 4u);
    const char* texts[] = { "4/22", "4/29", "5/6", "5/13", "5/20" };
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(labels[i]->GetText(), texts[i]);
        EXPECT_FLOAT_EQ(labels[i]->GetRectTransform().LocalPosition().x, W * 0.25f * i - W * 0.5f);
        EXPECT_FLOAT_EQ(labels[i]->GetRectTransform().LocalPosition().y, -40 - H * 0.5f);
    }
}

TEST_F(WeightGraphDrawerTest, GrowsInHalfASecondAndATapSelectsTheNearestDotOnce)
{
    drawer->Set4WeekWeight({ At(NOW.AddDays(-14), 60), At(NOW, 75) });
    EXPECT_EQ(drawer->GetAnimRate(), 0.0f);
    for (int i = 0; i < 31; ++i)
        Frame();
    EXPECT_EQ(drawer->GetAnimRate(), 1.0f);
    ASSERT_TRUE(drawer->GetGraphPointData()[1].has_value());

    TapNormalised({ 0.98f, 0.47f });
    EXPECT_EQ(catcher->clicks, 1) << "the click reaches the enclosing handler first";
    ASSERT_TRUE(drawer->GetIsChangeDate());
    EXPECT_FLOAT_EQ(drawer->GetSelectedWeightData()->weightsum, 75);
    TapNormalised({ 0.5f, 0.36f });
    EXPECT_FLOAT_EQ(drawer->GetSelectedWeightData()->weightsum, 75) << "the first tap still waits";
    drawer->SetIsChangeDate(false);
    TapNormalised({ 0.5f, 0.36f });
    EXPECT_FLOAT_EQ(drawer->GetSelectedWeightData()->weightsum, 60);
    drawer->SetIsChangeDate(false);
    TapNormalised({ 0.1f, 0.9f });
    EXPECT_FALSE(drawer->GetIsChangeDate()) << "far from every dot";
}

} // namespace
