#include "tests/ui/settings/SettingsFixture.h"

#include "engine/ui/Button.h"
#include "platform/AppPaths.h"
#include "platform/DeploymentSettings.h"
#include "platform/services/UrlOpener.h"
#include "ui/dialogs/ValueDialogCtrl.h"
#include "ui/settings/GuideLinks.h"
#include "ui/settings/MovieGuideCtrl.h"
#include "ui/top/TopCtrl.h"
#include "ui/widgets/ValueFlickInput.h"

#include <filesystem>

namespace nv {
namespace {

class SettingCtrlTest : public test::SettingsFixture { };

TEST_F(SettingCtrlTest, WithNoBandTheLineSaysDisconnectedWithoutBatteryOrBandButton)
{
    SaveData::SavePrevConnectDevice(std::nullopt, std::nullopt);
    StartScene();
    OpenMenu();
    EXPECT_EQ(menu->DeviceText->GetText(), StringManager::GetString("disconnected"));
    EXPECT_FALSE(Find("BatteryIcon")->ActiveSelf());
    EXPECT_FALSE(Find("DeviceButton")->ActiveSelf());
    EXPECT_EQ(TextOf("VersionText"), "Ver. " + DeploymentSettings::Get().version);
    EXPECT_EQ(menu->StepAimText->GetText(), "10,000");
}

TEST_F(SettingCtrlTest, ConnectedBandShowsItsNameAndBatteryAndOpensTheBandSettings)
{
    StartConnected();
    OpenMenu();
    EXPECT_EQ(menu->DeviceText->GetText(), NorvaneDummyDataCreator::DUMMY_DEVICE_NAME);
    EXPECT_TRUE(Find("BatteryIcon")->ActiveSelf());
    EXPECT_TRUE(Find("DeviceButton")->ActiveSelf());
    ASSERT_TRUE(Click("DeviceButton"));
    ASSERT_TRUE(FramesUntil([this] { return Find("DeviceSettingCtrl")->ActiveSelf(); }, 60));
    EXPECT_EQ(menu->GetState(), SettingCtrl::STATE::IDLE);
    EXPECT_TRUE(ctrl->IsWaitLoadFromBand());
}

TEST_F(SettingCtrlTest, GoalDialogConfirmedUnchangedStillSavesAndSendsTheProfile)
{
    StartConnected();
    OpenMenu();
    const int writesBefore = Band().Count("WritePersonInfo");
    ASSERT_TRUE(Click("StepAimEditButton"));
    EXPECT_EQ(menu->GetState(), SettingCtrl::STATE::WAIT_STEP_AIM_DIALOG);
    Frames(30);
    ASSERT_TRUE(Click("ValueDialogCtrl/Dialog/OKButton"));
    Frames(2);
    EXPECT_EQ(menu->GetState(), SettingCtrl::STATE::IDLE);
    Settle();
    EXPECT_EQ(Band().Count("WritePersonInfo"), writesBefore + 1);
    ASSERT_TRUE(Band().GetStoredPersonInfo().has_value());
    EXPECT_EQ(Band().GetStoredPersonInfo()->stepAim, 10000);
    EXPECT_EQ(menu->StepAimText->GetText(), "10,000");
}

TEST_F(SettingCtrlTest, GoalDialogChangesTheGoalOrCancelChangesNothing)
{
    StartConnected();
    OpenMenu();
    // A changed goal is kept, shown and reaches the band.
    menu->PushStepAimEdit();
    Frames(30);
    main->GetValueDialogCtrl()->Show(StringManager::GetString("target_steps"), 12000, 65000, 1000, 1000, "");
    Frames(30);
    ASSERT_TRUE(Click("ValueDialogCtrl/Dialog/OKButton"));
    Settle();
    EXPECT_EQ(SaveData::GetProfile()->stepAim, 12000);
    EXPECT_EQ(menu->StepAimText->GetText(), "12,000");
    EXPECT_EQ(Band().GetStoredPersonInfo()->stepAim, 12000);

    // Cancel: back to IDLE, nothing saved or written.
    const int writes = Band().Count("WritePersonInfo");
    menu->PushStepAimEdit();
    Frames(30);
    main->GetValueDialogCtrl()->Show(StringManager::GetString("target_steps"), 20000, 65000, 1000, 1000, "");
    Frames(30);
    ASSERT_TRUE(Click("ValueDialogCtrl/Dialog/CancelButton"));
    Frames(2);
    EXPECT_EQ(menu->GetState(), SettingCtrl::STATE::IDLE);
    Settle();
    EXPECT_EQ(SaveData::GetProfile()->stepAim, 12000);
    EXPECT_EQ(menu->StepAimText->GetText(), "12,000");
    EXPECT_EQ(Band().Count("WritePersonInfo"), writes);
}

TEST_F(SettingCtrlTest, SwitchesKeepTheirChoiceAndTheStressButtonFollows)
{
    SaveData::SetStressCheck(false);
    StartConnected();
    EXPECT_FALSE(Find("ShindanButtonGo")->ActiveSelf());
    OpenMenu();
    EXPECT_FALSE(ToggleAt("SendServerToggle").IsOn());
    EXPECT_FALSE(ToggleAt("StressCheckToggle").IsOn());
    ASSERT_TRUE(Click("StressCheckToggle"));
    ASSERT_TRUE(Click("SendServerToggle"));
    EXPECT_TRUE(SaveData::IsStressCheck());
    EXPECT_TRUE(SaveData::IsSendServer());
    SaveData::SetSendServer(false);
    Back();
    Frames(30);
    EXPECT_FALSE(Find("SettingCtrl")->ActiveSelf());
    EXPECT_TRUE(Find("ShindanButtonGo")->ActiveSelf()) << "the stress check is offered on the top screen";
}

TEST_F(SettingCtrlTest, BackWhileTheBandCannotBeSparedCancelsTheWaitAndSaysWhy)
{
    StartConnected();
    OpenMenu();
    // The link goes: the controller reconnects, and the band settings cannot open meanwhile.
    Band().DropLink();
    Frames(2);
    ASSERT_FALSE(ctrl->IsSettingOpenable());
    menu->PushDeviceButton();
    Frames(3);
    EXPECT_EQ(menu->GetState(), SettingCtrl::STATE::WAIT_DEVICE_SETTING_SETUP_OPEN);
    EXPECT_TRUE(ctrl->IsWaitLoadFromBand());
    ClearLog();
    Back();
    Frames(2);
    EXPECT_EQ(menu->GetState(), SettingCtrl::STATE::IDLE);
    EXPECT_FALSE(ctrl->IsWaitLoadFromBand()) << "the band is let go";
    EXPECT_TRUE(Find("SettingCtrl")->ActiveSelf()) << "the back key ended the wait, not the menu";
    EXPECT_FALSE(Find("DeviceSettingCtrl")->ActiveSelf());
    EXPECT_EQ(Toasts("band_not_ready"), 1);
    // The band comes back: the page does not open by itself later.
    ASSERT_TRUE(FramesUntil([this] { return ctrl->IsSettingOpenable(); }, 3000));
    Frames(30);
    EXPECT_FALSE(Find("DeviceSettingCtrl")->ActiveSelf());
}

TEST_F(SettingCtrlTest, ProfileAndLicencePagesOpenFromTheMenu)
{
    StartConnected();
    OpenMenu();
    ASSERT_TRUE(Click("LicenseButton"));
    Frames(30);
    EXPECT_TRUE(Find("LicenseTextCtrl")->ActiveSelf());
    Back();
    Frames(30);
    ASSERT_TRUE(Click("ProfileButton"));
    Frames(30);
    EXPECT_TRUE(Find("ProfileSettingCtrl")->ActiveSelf());
}

class MovieGuideCtrlTest : public test::SettingsFixture { };

TEST_F(MovieGuideCtrlTest, FourLinksOpenTheirGuidesAndOtherNumbersNothing)
{
    StartConnected();
    ASSERT_TRUE(Click("QuesButton"));
    Frames(30);
    ASSERT_TRUE(Find("MovieGuideCtrl")->ActiveSelf());
    auto* guide = Get<MovieGuideCtrl>("MovieGuideCtrl");
    std::vector<std::string> opened;
    guide->OpenUrl = [&opened](const std::string& url) {
        opened.push_back(url);
        return true;
    };
    guide->ClickLink(0);
    guide->ClickLink(5);
    guide->ClickLink(-1);
    EXPECT_TRUE(opened.empty());
    for (int i = 1; i <= 4; ++i)
        ASSERT_TRUE(Click("Link" + std::to_string(i) + "Button"));
    ASSERT_EQ(opened.size(), 4u);
    for (const std::string& url : opened) {
        EXPECT_TRUE(UrlOpener::IsOpenable(url)) << url;
        EXPECT_EQ(url.rfind("file://", 0), 0u) << url;
    }
    EXPECT_NE(opened[0].find("pairing.html"), std::string::npos);
    EXPECT_EQ(Toasts(MovieGuideCtrl::BROWSER_FAILED_KEY), 0);
    Back();
    Frames(30);
    EXPECT_FALSE(Find("MovieGuideCtrl")->ActiveSelf());
}

TEST_F(MovieGuideCtrlTest, ABrowserThatCannotStartIsToldWithAToast)
{
    StartConnected();
    ASSERT_TRUE(Click("QuesButton"));
    Frames(30);
    Get<MovieGuideCtrl>("MovieGuideCtrl")->OpenUrl = [](const std::string&) { return false; };
    ClearLog();
    ASSERT_TRUE(Click("Link1Button"));
    Frames(5);
    EXPECT_EQ(Toasts(MovieGuideCtrl::BROWSER_FAILED_KEY), 1);
}

TEST(GuideLinksTest, PagesInThePhonesLanguageElseEnglishAndWebAddressesAsTheyAre)
{
    const std::filesystem::path assets = AppPaths::AssetDir();
    for (const char* page : { "pairing", "top_screen", "stress_check", "scale" })
        for (const char* language : { "japanese", "english", "chinesesimplified", "chinesetraditional", "korean", "french",
                 "german", "italian", "spanish", "russian", "indonesian", "vietnamese", "malay", "thai" })
            EXPECT_TRUE(std::filesystem::is_regular_file(assets / "guides" / language / (std::string(page) + ".html")))
                << language << "/" << page;
    EXPECT_EQ(GuideLinks::ResolveValue("guides/{lang}/pairing.html", "japanese"),
        UrlOpener::FileUrl(assets / "guides/japanese/pairing.html"));
    EXPECT_EQ(GuideLinks::ResolveValue("guides/{lang}/pairing.html", "thai"),
        UrlOpener::FileUrl(assets / "guides/thai/pairing.html"));
    EXPECT_EQ(GuideLinks::ResolveValue("guides/{lang}/pairing.html", "klingon"),
        UrlOpener::FileUrl(assets / "guides/english/pairing.html"));
    EXPECT_EQ(GuideLinks::ResolveValue("https://videos.example.com/watch?v=1", "japanese"), "https://videos.example.com/watch?v=1");
    EXPECT_EQ(GuideLinks::ResolveValue("guides/{lang}/absent.html", "japanese"), "");
    EXPECT_EQ(GuideLinks::ResolveValue("", "japanese"), "");
}

} // namespace
} // namespace nv
