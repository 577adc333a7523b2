#include "platform/services/AppLanguage.h"
#include "platform/display/DisplayFormat.h"
#include "tests/support/scene/SceneShot.h"
#include "tests/ui/top/TopTestSupport.h"
#include "ui/localization/StringTable.h"
#include "ui/top/TopDaySelect.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace nv {
namespace {

// The summary after a real load from the simulated band, drawn offscreen for today, yesterday and
// the day before in Japanese and English. The pictures land in the build folder under
// "screenshots/" for people to look at; the checks are on state.
class TopScreenShotTest : public test::TopScreenFixture, public ::testing::WithParamInterface<const char*> {
protected:
    void Shot(const std::string& file) { shot.Save(loop.Scenes(), file, GetParam()); }

    test::SceneShot shot;
};

TEST_P(TopScreenShotTest, ThreeDaysAfterALoad)
{
    AppLanguage::SetOverride(GetParam());
    Start();
    const Norvane::DeviceInfo band = PickFirstBand();
    ASSERT_TRUE(FramesUntil([this] { return ctrl->GetState() == NorvaneCtrl::STATE::UPDATED; }, 4000));
    Frames(60); // charts grown, a live step read answered
    const std::string lang = GetParam();
    EXPECT_EQ(TextOf("DeviceInfoText"), band.name + StringTable::GetString("label_separator") + band.address);
    EXPECT_FALSE(TextOf("HRLatestBpmText").empty());
    EXPECT_FALSE(TextOf("SleepTimeText").empty());
    Shot("top_today_" + lang + ".png");

    Click("YesterdayButton");
    Frames(40);
    const std::string yesterdaySteps = TextOf("StepText");
    EXPECT_EQ(yesterdaySteps, DisplayFormat::Current().Integer(NorvaneDB::GetTotalStep(NorvaneDB::GenHalfHourSportData(DB().GetOriginData(2024, 5, 19)))));
    Shot("top_yesterday_" + lang + ".png");

    Click("Day2Button");
    Frames(40);
    EXPECT_EQ(Find("TopDaySelect")->GetComponent<TopDaySelect>()->GetSelectedDay(), 2);
    Shot("top_day2_" + lang + ".png");
}

INSTANTIATE_TEST_SUITE_P(Languages, TopScreenShotTest, ::testing::Values("japanese", "english"));

} // namespace
} // namespace nv
