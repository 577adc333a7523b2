#include "platform/services/AppLanguage.h"
#include "tests/support/scene/LabelFit.h"
#include "tests/ui/top/TopTestSupport.h"
#include "ui/localization/LocalizationTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace nv {
namespace {

constexpr float RING_HOLE = 0.76f; // the ring's inner radius, as the layout gives it

// Every label of the top screen and the band list, after a load, drawn in the real fonts in each
// of the fourteen languages: each stays inside its box, no two labels overlap, and each stands out
// from its ground in the light and the dark colour set.
class TopLabelFitTest : public test::TopScreenFixture, public ::testing::WithParamInterface<test::Look> {
protected:
    void TearDown() override
    {
        AppLanguage::SetOverride("");
        test::TopScreenFixture::TearDown();
    }
    void ExpectFitAndNoOverlap(const char* under)
    {
        fit.ExpectFitAndNoOverlap(loop.Scenes(), std::string(GetParam().language), *Find(under), 6);
        fit.ExpectContrast(*Find(under));
    }

    test::LabelFit fit;
};

TEST_P(TopLabelFitTest, EveryLabelOfTheSummaryAndTheBandListFits)
{
    AppLanguage::SetOverride(std::string(GetParam().language));
    CurrentTheme::Set(GetParam().theme);
    Start();
    SaveData::GetProfile()->stepAim = 12000;
    PickFirstBand();
    ASSERT_TRUE(FramesUntil([this] { return ctrl->GetState() == NorvaneCtrl::STATE::UPDATED; }, 4000));
    Frames(60);
    ExpectFitAndNoOverlap("TopCtrl");
    // The step chart's time axis: one size, and inside its card once its ends have moved in.
    Frames(1);
    fit.Draw(loop.Scenes(), std::string(GetParam().language));
    fit.ExpectInside(*Find("StepGraphDrawer"), *Find("SportButton"));
    fit.ExpectOneSizeWithPeers(*Find("StepGraphDrawer"), std::string(GetParam().language));
    // The goal's caption and number stay inside the ring's hole, not on the ring.
    const GameObject& ring = *Find("RingGraphDrawer");
    const RectTransform& rt = ring.GetRectTransform();
    const Rect r = rt.GetRect();
    const Vector2 centre = rt.LocalToWorld({ r.x + r.width / 2, r.y + r.height / 2 });
    const Vector2 edge = rt.LocalToWorld({ r.x + r.width / 2 + r.width / 2 * RING_HOLE, r.y + r.height / 2 });
    fit.ExpectInsideCircle(ring, centre, std::hypot(edge.x - centre.x, edge.y - centre.y));

    ctrl->Disconnect();
    ctrl->SetAutoConnect(false);
    ASSERT_TRUE(main->OpenPage(TopCtrl::DEVICE_SELECT_PAGE));
    ASSERT_TRUE(FramesUntil([this] { return Find("BaseBandButtonPanel_0") != nullptr; }, 600));
    Frames(30);
    ExpectFitAndNoOverlap("DeviceSelectCtrl");
}

INSTANTIATE_TEST_SUITE_P(Languages, TopLabelFitTest, ::testing::ValuesIn(test::EveryLook()), test::LookName);

} // namespace
} // namespace nv
