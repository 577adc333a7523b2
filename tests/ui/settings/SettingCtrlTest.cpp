#include "tests/ui/settings/SettingsFixture.h"

#include "engine/layout/Theme.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "platform/AppPaths.h"
#include "platform/DeploymentSettings.h"
#include "platform/Format.h"
#include "platform/services/UrlOpener.h"
#include "tests/support/TempDataDir.h"
#include "ui/dialogs/ValueDialogCtrl.h"
#include "ui/localization/ColorSet.h"
#include "ui/settings/AppTheme.h"
#include "ui/settings/GuideLinks.h"
#include "ui/settings/MovieGuideCtrl.h"
#include "ui/top/TopCtrl.h"
#include "scale/store/BodyFatScaleDB.h"
#include "server/profile/ProfileTexts.h"
#include "ui/widgets/ValueFlickInput.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace nv {
namespace {

class SettingCtrlTest : public test::SettingsFixture {
protected:
    // The export runs beside the frames for as long as the disk takes: frames are stepped until
    // it has ended, within a bound of real time.
    bool FramesUntilExported()
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (menu->GetState() == SettingCtrl::STATE::EXPORTING && std::chrono::steady_clock::now() < limit) {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        Frames(2);
        return menu->GetState() == SettingCtrl::STATE::IDLE;
    }
};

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
    UntilShown(*main->GetValueDialogCtrl());
    ASSERT_TRUE(Click("ValueDialogCtrl/Dialog/OKButton"));
    UntilHidden(*main->GetValueDialogCtrl());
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
    UntilShown(*main->GetValueDialogCtrl());
    main->GetValueDialogCtrl()->Show(StringManager::GetString("target_steps"), 12000, 65000, 1000, 1000, "");
    UntilShown(*main->GetValueDialogCtrl());
    ASSERT_TRUE(Click("ValueDialogCtrl/Dialog/OKButton"));
    Settle();
    EXPECT_EQ(SaveData::GetProfile()->stepAim, 12000);
    EXPECT_EQ(menu->StepAimText->GetText(), "12,000");
    EXPECT_EQ(Band().GetStoredPersonInfo()->stepAim, 12000);

    // Cancel: back to IDLE, nothing saved or written.
    const int writes = Band().Count("WritePersonInfo");
    menu->PushStepAimEdit();
    UntilShown(*main->GetValueDialogCtrl());
    main->GetValueDialogCtrl()->Show(StringManager::GetString("target_steps"), 20000, 65000, 1000, 1000, "");
    UntilShown(*main->GetValueDialogCtrl());
    ASSERT_TRUE(Click("ValueDialogCtrl/Dialog/CancelButton"));
    UntilHidden(*main->GetValueDialogCtrl());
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
    UntilFront("TopCtrl");
    EXPECT_FALSE(Find("SettingCtrl")->ActiveSelf());
    EXPECT_TRUE(Find("ShindanButtonGo")->ActiveSelf()) << "the stress check is offered on the top screen";
}

TEST_F(SettingCtrlTest, BackWhileTheBandCannotBeSparedCancelsTheWaitAndSaysWhy)
{
    StartConnected();
    OpenMenu();
    // The link goes: the controller reconnects, and the band settings cannot open meanwhile.
    Band().DropLink();
    ASSERT_TRUE(FramesUntil([this] { return !ctrl->IsSettingOpenable(); }, 600));
    menu->PushDeviceButton();
    ASSERT_TRUE(FramesUntil([this] { return ctrl->IsWaitLoadFromBand(); }, 600));
    EXPECT_EQ(menu->GetState(), SettingCtrl::STATE::WAIT_DEVICE_SETTING_SETUP_OPEN);
    ClearLog();
    Back();
    ASSERT_TRUE(FramesUntil([this] { return menu->GetState() == SettingCtrl::STATE::IDLE; }, 600));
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

TEST_F(SettingCtrlTest, ExportMyDataWritesTheFilesAndSaysWhere)
{
    StartScene();
    OpenMenu();
    const test::TempDataDir folder;
    const std::filesystem::path target = folder / "exported";
    menu->ExportTarget = target;
    ASSERT_TRUE(Click("ExportButton"));
    ASSERT_TRUE(FramesUntilExported());
    EXPECT_EQ(menu->GetLastExport(), target);
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(target))
        ++files;
    EXPECT_EQ(files, 7u);
    const std::string toast = "toast - " + Format(StringManager::GetString("msg_export_done"), target.string());
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [&](const std::string& l) { return l.find(toast) != std::string::npos; }));

    // The same place again: nothing is overwritten, and a dialog says why.
    ASSERT_TRUE(Click("ExportButton"));
    ASSERT_TRUE(FramesUntilExported());
    Frames(30);
    EXPECT_TRUE(Find("MessageDialogCtrl")->ActiveSelf());
    EXPECT_NE(TextOf("MessageDialogCtrl/Dialog/MessageText").find("not an empty folder"), std::string::npos)
        << TextOf("MessageDialogCtrl/Dialog/MessageText");
}

TEST_F(SettingCtrlTest, ProfileAndLicencePagesOpenFromTheMenu)
{
    StartConnected();
    OpenMenu();
    ASSERT_TRUE(Click("LicenseButton"));
    UntilFront("LicenseTextCtrl");
    Back();
    UntilFront("SettingCtrl");
    ASSERT_TRUE(Click("ProfileButton"));
    UntilFront("ProfileSettingCtrl");
}

// Each press of the theme row moves to the next choice and keeps it. A change of colour set
// builds the screens again in the new colours, with the menu open over the top screen and the
// band connected again; the system's choice that gives the same set rebuilds nothing.
TEST_F(SettingCtrlTest, ThemeChosenInTheMenuRebuildsTheScreensInItsColours)
{
    const char* savedGtkTheme = std::getenv("GTK_THEME");
    const std::string saved = savedGtkTheme ? savedGtkTheme : "";
    setenv("GTK_THEME", "Adwaita:dark", 1); // the system asks for dark
    SaveData::SetTheme(ThemeChoice::LIGHT);
    AppTheme::Apply();
    StartConnected();
    OpenMenu();
    EXPECT_EQ(menu->ThemeText->GetText(), StringManager::GetString("theme_light"));
    const auto headerColor = [this] { return Get<Image>("SettingCtrl/Header_NVC_TOP_BG2")->GetColor(); };
    EXPECT_EQ(headerColor(), Color::FromRgb(0x019CDF));

    const struct {
        ThemeChoice choice;
        const char* label;
        Theme theme;
        bool rebuilt;
    } steps[] = {
        { ThemeChoice::DARK, "theme_dark", Theme::DARK, true },
        { ThemeChoice::SYSTEM, "theme_system", Theme::DARK, false },
        { ThemeChoice::LIGHT, "theme_light", Theme::LIGHT, true },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.label);
        const unsigned loads = loop.Scenes().LoadCount();
        menu->PushTheme(); // below the fold of the menu
        Frames(2);
        EXPECT_EQ(SaveData::GetTheme(), step.choice);
        EXPECT_EQ(CurrentTheme::Get(), step.theme);
        EXPECT_EQ(loop.Scenes().LoadCount(), loads + (step.rebuilt ? 1u : 0u));
        main = Find("Main")->GetComponent<Main>();
        ctrl = main->GetNorvaneCtrl();
        menu = Get<SettingCtrl>("SettingCtrl");
        UntilFront("SettingCtrl");
        EXPECT_EQ(main->GetScreenStack()->GetScreens().front(), main->GetTopCtrl()) << "the top screen beneath";
        EXPECT_EQ(menu->ThemeText->GetText(), StringManager::GetString(step.label));
        EXPECT_EQ(headerColor(), step.theme == Theme::DARK ? ColorSet::FindColorDef("Header_NVC_TOP_BG2")->DarkColor : Color::FromRgb(0x019CDF));
        EXPECT_EQ(Get<Text>("SettingCtrl/Header_NVC_TOP_BG2/TitleText")->GetColor(), Color::White());
    }
    ASSERT_TRUE(FramesUntil([this] { return ctrl->GetState() == NorvaneCtrl::STATE::UPDATED; }, 6000))
        << "the rebuilt scene connects the band again";
    // Back goes to the top screen as usual.
    ASSERT_TRUE(Click("SettingCtrl/Header_NVC_TOP_BG2/BackButton"));
    UntilFront("TopCtrl");
    if (savedGtkTheme)
        setenv("GTK_THEME", saved.c_str(), 1);
    else
        unsetenv("GTK_THEME");
}

// The units chosen in the menu reach every text that shows a weight or a height, and every
// dialog that edits one; the profile keeps kilograms and centimetres.
TEST_F(SettingCtrlTest, UnitsChosenInTheMenuReachEveryWeightAndHeight)
{
    SaveData::SetWeightUnit(WeightUnit::KG);
    SaveData::SetHeightUnit(HeightUnit::CM);
    StartConnected();
    BodyFatScaleDB::WeightDataSetResult w;
    w.strDateTime = "2024/05/19 07:30:00";
    w.weightsum = 65.3f;
    main->GetBodyFatScaleDB()->StoreToDB({ w });
    TopCtrl* top = main->GetTopCtrl();
    top->UpdateTop(DateTime(2024, 5, 20), false);
    EXPECT_EQ(TextOf("WeightKgText"), "65.3 kg");

    OpenMenu();
    EXPECT_EQ(menu->WeightUnitText->GetText(), "kg");
    EXPECT_EQ(menu->HeightUnitText->GetText(), "cm");
    const struct {
        WeightUnit unit;
        const char* label;
        const char* card;
    } weights[] = { { WeightUnit::LB, "lb", "144.0 lb" }, { WeightUnit::ST_LB, "st + lb", "10 st, 4 lb" }, { WeightUnit::KG, "kg", "65.3 kg" } };
    for (const auto& step : weights) {
        menu->PushWeightUnit();
        EXPECT_EQ(SaveData::GetWeightUnit(), step.unit);
        EXPECT_EQ(menu->WeightUnitText->GetText(), step.label);
        top->UpdateTop(DateTime(2024, 5, 20), false);
        EXPECT_EQ(TextOf("WeightKgText"), step.card);
    }
    menu->PushWeightUnit(); // pounds
    menu->PushHeightUnit();
    EXPECT_EQ(SaveData::GetHeightUnit(), HeightUnit::FT_IN);
    EXPECT_EQ(menu->HeightUnitText->GetText(), "ft + in");
    // Back on the top screen, its weight card reads the new unit at once.
    ASSERT_TRUE(Click("SettingCtrl/Header_NVC_TOP_BG2/BackButton"));
    Frames(30);
    EXPECT_EQ(TextOf("WeightKgText"), "144.0 lb");
    OpenMenu();

    // The profile page shows them, and its dialogs offer pounds and inches.
    auto profile = SaveData::GetProfile();
    profile->height = 170;
    profile->weight = 70;
    ASSERT_TRUE(Click("ProfileButton"));
    UntilFront("ProfileSettingCtrl");
    ASSERT_TRUE(Find("ProfileSettingCtrl")->ActiveSelf());
    EXPECT_EQ(TextOf("ProfileSettingCtrl/ProfileCard_NVC_TOP_BG0/HeightEditButton/HeightText"), "5 ft, 7 in");
    EXPECT_EQ(TextOf("ProfileSettingCtrl/ProfileCard_NVC_TOP_BG0/WeightEditButton/WeightText"), "154 lb");
    ASSERT_TRUE(Click("HeightEditButton"));
    UntilShown(*main->GetValueDialogCtrl());
    EXPECT_EQ(main->GetValueDialogCtrl()->GetValue(), 67);
    ASSERT_TRUE(Click("ValueDialogCtrl/Dialog/OKButton"));
    UntilHidden(*main->GetValueDialogCtrl());
    EXPECT_EQ(SaveData::GetProfile()->height, 170) << "67 in is 170 cm again";
    ASSERT_TRUE(Click("WeightEditButton"));
    UntilShown(*main->GetValueDialogCtrl());
    EXPECT_EQ(main->GetValueDialogCtrl()->GetValue(), 154);
    ASSERT_TRUE(Click("ValueDialogCtrl/Dialog/OKButton"));
    UntilHidden(*main->GetValueDialogCtrl());
    EXPECT_EQ(SaveData::GetProfile()->weight, 70) << "154 lb is 70 kg again";
}

TEST(ProfileUnitsTest, DialogValuesInTheUsersUnitsComeBackAsStoredUnits)
{
    struct Case {
        int stored;
        int shown, max, min;
        int answer, back;
    };
    // Heights in inches: 50–250 cm is 20–98 in; 72 in is 183 cm.
    const Case heights[] = { { 170, 67, 98, 20, 72, 183 }, { 50, 20, 98, 20, 10, 50 }, { 250, 98, 98, 20, 99, 250 } };
    for (const Case& c : heights) {
        const auto range = ProfileTexts::HeightDialog(c.stored, HeightUnit::FT_IN);
        EXPECT_EQ(range.value, c.shown) << c.stored;
        EXPECT_EQ(range.max, c.max);
        EXPECT_EQ(range.min, c.min);
        EXPECT_EQ(ProfileTexts::HeightFromDialog(c.answer, HeightUnit::FT_IN), c.back) << c.answer;
    }
    // Weights in pounds: 25–300 kg is 55–661 lb; 200 lb is 91 kg.
    const Case weights[] = { { 70, 154, 661, 55, 200, 91 }, { 25, 55, 661, 55, 1, 25 }, { 300, 661, 661, 55, 700, 300 } };
    for (const WeightUnit unit : { WeightUnit::LB, WeightUnit::ST_LB })
        for (const Case& c : weights) {
            const auto range = ProfileTexts::WeightDialog(c.stored, unit);
            EXPECT_EQ(range.value, c.shown) << c.stored;
            EXPECT_EQ(range.max, c.max);
            EXPECT_EQ(range.min, c.min);
            EXPECT_EQ(ProfileTexts::WeightFromDialog(c.answer, unit), c.back) << c.answer;
        }
    // Metric passes through, clamped.
    EXPECT_EQ(ProfileTexts::HeightDialog(170, HeightUnit::CM).value, 170);
    EXPECT_EQ(ProfileTexts::WeightFromDialog(400, WeightUnit::KG), 300);
}

class MovieGuideCtrlTest : public test::SettingsFixture { };

TEST_F(MovieGuideCtrlTest, FourLinksOpenTheirGuidesAndOtherNumbersNothing)
{
    StartConnected();
    ASSERT_TRUE(Click("QuesButton"));
    UntilFront("MovieGuideCtrl");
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
    UntilFront("TopCtrl");
    EXPECT_FALSE(Find("MovieGuideCtrl")->ActiveSelf());
}

TEST_F(MovieGuideCtrlTest, ABrowserThatCannotStartIsToldWithAToast)
{
    StartConnected();
    ASSERT_TRUE(Click("QuesButton"));
    UntilFront("MovieGuideCtrl");
    Get<MovieGuideCtrl>("MovieGuideCtrl")->OpenUrl = [](const std::string&) { return false; };
    ClearLog();
    ASSERT_TRUE(Click("Link1Button"));
    ASSERT_TRUE(FramesUntil([this] { return Toasts(MovieGuideCtrl::BROWSER_FAILED_KEY) > 0; }, 600));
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
