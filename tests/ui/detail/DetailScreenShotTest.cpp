#include "charts/GraphDrawer.h"
#include "engine/core/Canvas.h"
#include "engine/ui/Text.h"
#include "platform/services/AppLanguage.h"
#include "tests/support/scene/SceneShot.h"
#include "tests/ui/detail/DetailTestSupport.h"
#include "ui/detail/SleepDetailCtrl.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace nv {
namespace {

// Every detail page after a real load from the simulated band, drawn offscreen in Japanese and
// English; the sleep page also with the cursor held on its graph. The pictures land under
// "screenshots/" in the build folder for people to look at; the checks are on state.
class DetailScreenShotTest : public test::DetailPagesFixture, public ::testing::WithParamInterface<const char*> {
protected:
    void Shot(const std::string& name) { shot.Save(loop.Scenes(), name + "_" + GetParam() + ".png", GetParam()); }
    // A tap `dx` units right of a chart's centre; its readout shows.
    void TapChart(std::string_view path, float dx)
    {
        GameObject& chart = *Find(path);
        const auto corners = chart.GetRectTransform().GetWorldCorners();
        const Vector2 at = Canvas::WorldToDraw((corners[0] + corners[2]) * 0.5f + Vector2 { dx, 0 });
        input.PointerMove(at);
        input.PointerDown(at);
        Frame();
        input.PointerUp(at);
        Frame();
        Text* readout = chart.GetComponent<GraphDrawer>()->ReadoutText;
        ASSERT_NE(readout, nullptr);
        EXPECT_TRUE(readout->Owner().ActiveSelf()) << path;
    }

    test::SceneShot shot;
};

TEST_P(DetailScreenShotTest, EveryPageAfterALoad)
{
    AppLanguage::SetOverride(GetParam());
    StartDetail();
    PickFirstBand();
    ASSERT_TRUE(FramesUntil([this] { return ctrl->GetState() == NorvaneCtrl::STATE::UPDATED; }, 4000));
    Frames(60);

    OpenFromTop("SportButton");
    Frames(40);
    ASSERT_TRUE(IsActive("SportDetailCtrl"));
    Shot("detail_sport");
    TapChart("SportDetailCtrl/GraphCard_NVC_TOP_BG0/SportGraphDrawer", 150);
    Shot("detail_sport_readout");
    Click("SportDetailCtrl/SportSelect/DistButton");
    Frames(5);
    Shot("detail_sport_distance");
    ClosePage();

    OpenFromTop("RateButton");
    Frames(40);
    ASSERT_TRUE(IsActive("RateDetailCtrl"));
    Shot("detail_rate");
    TapChart("RateDetailCtrl/GraphCard_NVC_TOP_BG0/RateGraphDrawer", -200);
    Shot("detail_rate_readout");
    ClosePage();

    OpenFromTop("BpButton");
    Frames(40);
    ASSERT_TRUE(IsActive("BpDetailCtrl"));
    Shot("detail_bp");
    ClosePage();

    OpenFromTop("SleepButton");
    Frames(40);
    ASSERT_TRUE(IsActive("SleepDetailCtrl"));
    Shot("detail_sleep");
    // Holding a finger on the sleep line shows the cursor with the time under it.
    GameObject& graph = Find("SleepDetailCtrl")->GetComponent<SleepDetailCtrl>()->SleepGraphDrawer->Owner();
    const auto corners = graph.GetRectTransform().GetWorldCorners();
    const Vector2 centre = (corners[0] + corners[2]) * 0.5f;
    const Vector2 at = Canvas::WorldToDraw(centre), to = Canvas::WorldToDraw(centre + Vector2 { 120, 0 });
    input.PointerMove(at);
    input.PointerDown(at);
    Frames(3);
    input.PointerMove(to);
    Frames(3);
    EXPECT_TRUE(graph.GetComponent<GraphDrawer>()->IsMouseDown());
    Shot("detail_sleep_cursor");
    input.PointerUp(to);
    Frames(2);
}

INSTANTIATE_TEST_SUITE_P(Languages, DetailScreenShotTest, ::testing::Values("japanese", "english"));

} // namespace
} // namespace nv
