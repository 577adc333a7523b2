/*
 * Drives the settings menu and the guide page inside the whole main scene with a simulated band,
 * and checks the unit conversions and guide links on their own without a scene. A scene test first
 * sets what the scene reads at start, then loads it, opens a page by a click and steps frames
 * until the slide, dialog or command queue has come to rest. Only then does it compare the shown
 * texts, SaveData and the commands the band recorded. The fixture's pointers such as menu and main
 * are filled when the scene loads, so nothing may use them earlier.
 */
#include "tests/ui/settings/SettingsFixture.h"

#include "engine/layout/Theme.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "platform/AppPaths.h"
#include "platform/DeploymentSettings.h"
#include "platform/Format.h"
#include "platform/services/UrlOpener.h"
#include "tests/support/TempDataDir.h"
#include "ui/dialogs/MessageDialogCtrl.h"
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
        // The bound is taken from the steady clock, which changes of the system time do not move,
        // and not from a number of frames, because frames pass at no fixed rate against the disk.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (menu->GetState() == SettingCtrl::STATE::EXPORTING && std::chrono::steady_clock::now() < limit) {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Running out of time leaves the state at EXPORTING, so a timeout comes back as false. A
        // true says only that the export ended, not that it succeeded.
        return menu->GetState() == SettingCtrl::STATE::IDLE;
    }
};

TEST_F(SettingCtrlTest, WithNoBandTheLineSaysDisconnectedWithoutBatteryOrBandButton)
{
    // SetUp has remembered a band, and the controller connects to it as the scene starts, so it
    // must be forgotten before StartScene. StartConnected would not do here, as it waits for a
    // load from the band.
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
    // Counted beforehand and compared as a difference, so that profile writes recorded while the
    // band was connecting do not matter.
    const int writesBefore = Band().Count("WritePersonInfo");
    ASSERT_TRUE(Click("StepAimEditButton"));
    EXPECT_EQ(menu->GetState(), SettingCtrl::STATE::WAIT_STEP_AIM_DIALOG);
    UntilShown(*main->GetValueDialogCtrl());
    ASSERT_TRUE(Click("ValueDialogCtrl/Dialog/OKButton"));
    UntilHidden(*main->GetValueDialogCtrl());
    EXPECT_EQ(menu->GetState(), SettingCtrl::STATE::IDLE);
    // The write to the band goes through the controller's command queue, so it is counted only
    // once the queue is idle.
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
    // Showing the open dialog again with 12000 stands in for turning its wheel. The menu still
    // waits for an answer from the same dialog, so OK hands it the new value.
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
    // 20000 differs from the goal of 12000 kept above, so a cancel that saved or sent anything
    // would show in the checks below.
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

TEST_F(SettingCtrlTest, WeightGoalIsChosenInTheUsersUnitAndKeptInTenthsOfAKilogram)
{
    StartConnected();
    OpenMenu();
    EXPECT_EQ(menu->WeightGoalText->GetText(), "\u2013") << "no goal until one is chosen";
    const struct {
        WeightUnit unit;
        int start; // the dialog's first value: the profile's weight, then the goal
        int chosen;
        int tenths; // stored
    } cases[] = {
        { WeightUnit::KG, 70, 65, 650 },
        { WeightUnit::LB, 143, 143, 649 },    // 143 lb is 64.9 kg
        { WeightUnit::ST_LB, 143, 150, 680 }, // stones and pounds are chosen in pounds
    };
    // The cases build on each other and cannot be reordered, since each dialog opens on the goal
    // the one before left. The first has no goal and opens on the profile's 70 kg; 65 kg is stored
    // as 650. That is 143.3 lb, so the second opens on 143, which is stored as 64.86 kg rounded to
    // 649. The third opens on 143 again, and 150 lb is 68.04 kg, stored as 680.
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.unit));
        SaveData::SetWeightUnit(c.unit);
        menu->UpdateUnitTexts();
        menu->PushWeightGoalEdit();
        UntilShown(*main->GetValueDialogCtrl());
        EXPECT_EQ(main->GetValueDialogCtrl()->GetValue(), c.start);
        // Only the value of the wheel is changed; its own limits and step are handed back to it,
        // so the dialog keeps the range the menu gave it for the unit.
        ValueFlickInput* wheel = main->GetValueDialogCtrl()->ValueFlickInput;
        wheel->Setup(c.chosen, wheel->MaxValue, wheel->MinValue, wheel->Step, "");
        ASSERT_TRUE(Click("ValueDialogCtrl/Dialog/OKButton"));
        Settle();
        EXPECT_EQ(SaveData::GetWeightGoalTenths(), c.tenths);
        EXPECT_EQ(menu->WeightGoalText->GetText(), DisplayFormat::Current().Weight(c.tenths / 10.0, c.unit, 0));
    }
    // Cancel keeps the goal.
    menu->PushWeightGoalEdit();
    UntilShown(*main->GetValueDialogCtrl());
    ASSERT_TRUE(Click("ValueDialogCtrl/Dialog/CancelButton"));
    Settle();
    EXPECT_EQ(SaveData::GetWeightGoalTenths(), 680);
    EXPECT_EQ(menu->GetState(), SettingCtrl::STATE::IDLE);
}

TEST_F(SettingCtrlTest, SwitchesKeepTheirChoiceAndTheStressButtonFollows)
{
    // Set before the scene loads, so that the top screen starts without the stress button and its
    // appearance at the end can only come from the switch. Sending to the server is already off
    // from SetUp.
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
    // Turned off again before more frames run, for the same reason SetUp has it off: there is no
    // server to receive an upload.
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
    // The controller notices the lost link only as frames pass. Pressing the button before that
    // would open the band settings at once instead of starting the wait this test is about.
    ASSERT_TRUE(FramesUntil([this] { return !ctrl->IsSettingOpenable(); }, 600));
    menu->PushDeviceButton();
    ASSERT_TRUE(FramesUntil([this] { return ctrl->IsWaitLoadFromBand(); }, 600));
    EXPECT_EQ(menu->GetState(), SettingCtrl::STATE::WAIT_DEVICE_SETTING_SETUP_OPEN);
    // Moves the mark from which Toasts counts, so that the single toast expected below is the one
    // caused by the back key.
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
    // A request left over from the cancelled wait would be served once the band can be spared
    // again, so the extra frames give it time to show itself.
    Frames(30);
    EXPECT_FALSE(Find("DeviceSettingCtrl")->ActiveSelf());
}

TEST_F(SettingCtrlTest, ExportMyDataWritesTheFilesAndSaysWhere)
{
    StartScene();
    OpenMenu();
    const test::TempDataDir folder;
    const std::filesystem::path target = folder / "exported";
    // Nothing has been exported to this path yet, so the first export fills it and ends in a
    // toast. The second finds the first one's files there and is refused with a dialog.
    menu->ExportTarget = target;
    ASSERT_TRUE(Click("ExportButton"));
    ASSERT_TRUE(FramesUntilExported());
    EXPECT_EQ(menu->GetLastExport(), target);
    size_t files = 0;
    // The iterator does not descend into subfolders, so this counts the entries directly in the
    // target. An export that gains or loses a file needs the number below changed with it.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(target))
        ++files;
    EXPECT_EQ(files, 7u);
    const std::string toast = Format(StringManager::GetString("msg_export_done"), target.string());
    ASSERT_FALSE(main->GetToastCtrl()->GetHistory().empty());
    EXPECT_EQ(main->GetToastCtrl()->GetHistory().back(), toast);

    // The same place again: nothing is overwritten, and a dialog says why.
    ASSERT_TRUE(Click("ExportButton"));
    // A refused export returns to IDLE just as a finished one does, so it is the dialog and its
    // text that tell the two apart.
    ASSERT_TRUE(FramesUntilExported());
    UntilShown(*main->GetMessageDialogCtrl());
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
    // Copied at once, because setenv may invalidate the storage getenv points to. The pointer
    // itself is kept only to tell at the end whether the variable was set at all, which an empty
    // copy could not say.
    const std::string saved = savedGtkTheme ? savedGtkTheme : "";
    setenv("GTK_THEME", "Adwaita:dark", 1); // the system asks for dark
    SaveData::SetTheme(ThemeChoice::LIGHT);
    AppTheme::Apply();
    StartConnected();
    OpenMenu();
    EXPECT_EQ(menu->ThemeText->GetText(), StringManager::GetString("theme_light"));
    // Looks the image up at each call, since a rebuilt scene has new objects and a kept pointer
    // would belong to the old one.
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
    // One press goes from light to dark, the next to the system's choice, the third back to light.
    // With GTK_THEME asking for dark, the second step stays at Theme::DARK, so the load count must
    // not move; the other two raise it by one.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.label);
        const unsigned loads = loop.Scenes().LoadCount();
        menu->PushTheme(); // below the fold of the menu
        Frames(2);
        EXPECT_EQ(SaveData::GetTheme(), step.choice);
        EXPECT_EQ(CurrentTheme::Get(), step.theme);
        EXPECT_EQ(loop.Scenes().LoadCount(), loads + (step.rebuilt ? 1u : 0u));
        // A rebuild replaces the scene's objects, so the fixture's pointers are fetched again
        // before anything uses them. The device and notification pointers are not renewed here, so
        // code added below must fetch those itself first.
        main = Find("Main")->GetComponent<Main>();
        ctrl = main->GetNorvaneCtrl();
        menu = Get<SettingCtrl>("SettingCtrl");
        UntilFront("SettingCtrl");
        EXPECT_EQ(main->GetScreenStack()->GetScreens().front(), main->GetTopCtrl()) << "the top screen beneath";
        EXPECT_EQ(menu->ThemeText->GetText(), StringManager::GetString(step.label));
        EXPECT_EQ(headerColor(), step.theme == Theme::DARK ? ColorSet::FindColorDef("Header_NVC_TOP_BG2")->DarkColor : Color::FromRgb(0x019CDF));
        EXPECT_EQ(Get<Text>("SettingCtrl/Header_NVC_TOP_BG2/TitleText")->GetColor(), Color::White());
    }
    // The steps above wait for the menu but not for the band, so the connection of the last
    // rebuilt scene may still be under way here.
    ASSERT_TRUE(FramesUntil([this] { return ctrl->GetState() == NorvaneCtrl::STATE::UPDATED; }, 6000))
        << "the rebuilt scene connects the band again";
    // Back goes to the top screen as usual.
    ASSERT_TRUE(Click("SettingCtrl/Header_NVC_TOP_BG2/BackButton"));
    UntilFront("TopCtrl");
    // The environment is shared by the whole process, so it is put back for later tests; a
    // variable that was not set is removed, not left empty.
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
    // The weighing is from the day before the one the top screen is asked to show, and the card
    // still reads it.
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
    // Three presses lead through pounds and stones back to kilograms, where the loop began. 65.3
    // kg is 143.96 lb, shown as 144.0 lb; as whole pounds that is 144, or 10 times 14 and 4 over,
    // hence 10 st, 4 lb.
    for (const auto& step : weights) {
        menu->PushWeightUnit();
        EXPECT_EQ(SaveData::GetWeightUnit(), step.unit);
        EXPECT_EQ(menu->WeightUnitText->GetText(), step.label);
        // The card is updated by hand while the menu covers the top screen. After the loop no such
        // call is made, so there the return to the top screen has to bring the new unit by itself.
        top->UpdateTop(DateTime(2024, 5, 20), false);
        EXPECT_EQ(TextOf("WeightKgText"), step.card);
    }
    menu->PushWeightUnit(); // pounds
    menu->PushHeightUnit();
    EXPECT_EQ(SaveData::GetHeightUnit(), HeightUnit::FT_IN);
    EXPECT_EQ(menu->HeightUnitText->GetText(), "ft + in");
    // Back on the top screen, its weight card reads the new unit at once.
    ASSERT_TRUE(Click("SettingCtrl/Header_NVC_TOP_BG2/BackButton"));
    UntilFront("TopCtrl");
    EXPECT_EQ(TextOf("WeightKgText"), "144.0 lb");
    OpenMenu();

    // The profile page shows them, and its dialogs offer pounds and inches.
    auto profile = SaveData::GetProfile();
    profile->height = 170;
    profile->weightTenths = 700;
    ASSERT_TRUE(Click("ProfileButton"));
    UntilFront("ProfileSettingCtrl");
    ASSERT_TRUE(Find("ProfileSettingCtrl")->ActiveSelf());
    // 170 cm is 66.9 inches, which rounds to 67, or 5 ft 7 in; 70.0 kg is 154.3 lb, shown as 154.
    EXPECT_EQ(TextOf("ProfileSettingCtrl/ProfileCard_NVC_TOP_BG0/HeightEditButton/HeightText"), "5 ft, 7 in");
    EXPECT_EQ(TextOf("ProfileSettingCtrl/ProfileCard_NVC_TOP_BG0/WeightEditButton/WeightText"), "154 lb");
    ASSERT_TRUE(Click("HeightEditButton"));
    UntilShown(*main->GetValueDialogCtrl());
    EXPECT_EQ(main->GetValueDialogCtrl()->GetValue(), 5);
    EXPECT_EQ(main->GetValueDialogCtrl()->GetSubValue(), 7);
    EXPECT_TRUE(Find("ValueDialogCtrl/Dialog/SubValueFlickInput")->ActiveSelf()) << "feet and inches on two wheels";
    ASSERT_TRUE(Click("ValueDialogCtrl/Dialog/OKButton"));
    UntilHidden(*main->GetValueDialogCtrl());
    EXPECT_EQ(SaveData::GetProfile()->height, 170) << "5 ft 7 in left as it was is 170 cm still";
    ASSERT_TRUE(Click("WeightEditButton"));
    UntilShown(*main->GetValueDialogCtrl());
    EXPECT_EQ(main->GetValueDialogCtrl()->GetValue(), 154);
    EXPECT_FALSE(Find("ValueDialogCtrl/Dialog/SubValueFlickInput")->ActiveSelf()) << "whole pounds on one wheel";
    // Converted back, 154 lb would be 69.85 kg and be stored as 699. An answer equal to what the
    // dialog opened on therefore has to keep the stored value and not go through the conversion.
    ASSERT_TRUE(Click("ValueDialogCtrl/Dialog/OKButton"));
    UntilHidden(*main->GetValueDialogCtrl());
    EXPECT_EQ(SaveData::GetProfile()->weightTenths, 700) << "154 lb left as it was is 70.0 kg still";

    // Back in kilograms the page shows the tenths, and the dialog picks them on a second wheel.
    ASSERT_TRUE(Click("ProfileSettingCtrl/Header_NVC_TOP_BG2/BackButton"));
    UntilFront("SettingCtrl");
    menu->PushWeightUnit(); // stones and pounds
    menu->PushWeightUnit(); // kilograms
    ASSERT_EQ(SaveData::GetWeightUnit(), WeightUnit::KG);
    profile->weightTenths = 653;
    ASSERT_TRUE(Click("ProfileButton"));
    UntilFront("ProfileSettingCtrl");
    EXPECT_EQ(TextOf("ProfileSettingCtrl/ProfileCard_NVC_TOP_BG0/WeightEditButton/WeightText"), "65.3 kg");
    ASSERT_TRUE(Click("WeightEditButton"));
    UntilShown(*main->GetValueDialogCtrl());
    EXPECT_EQ(main->GetValueDialogCtrl()->GetValue(), 65);
    EXPECT_EQ(main->GetValueDialogCtrl()->GetSubValue(), 3);
    EXPECT_EQ(main->GetValueDialogCtrl()->SubValueFlickInput->GetRollText(3)->GetText(), ".3");
    // Puts the second wheel on 8 within its range of 0 to 9. The first stays at 65, so the answer
    // is 65.8 kg, stored as 658.
    main->GetValueDialogCtrl()->SubValueFlickInput->Setup(8, 9, 0, 1, "kg");
    ASSERT_TRUE(Click("ValueDialogCtrl/Dialog/OKButton"));
    UntilHidden(*main->GetValueDialogCtrl());
    EXPECT_EQ(SaveData::GetProfile()->weightTenths, 658);
    EXPECT_EQ(TextOf("ProfileSettingCtrl/ProfileCard_NVC_TOP_BG0/WeightEditButton/WeightText"), "65.8 kg");
}

TEST(ProfileUnitsTest, DialogValuesInTheUsersUnitsComeBackAsStoredUnits)
{
    // One trip through a dialog: the stored value, what the wheels open on, what is picked, and
    // what is stored for it. Heights are in centimetres and weights in tenths of a kilogram.
    struct Case {
        int stored;
        // Where a unit has only one wheel, the second number is 0 and is not compared.
        int shownMain, shownSub;
        int max, min; // of the first wheel
        int answerMain, answerSub;
        int back;
    };
    // Heights in feet and inches: 50–250 cm is 1 ft 8 in to 8 ft 2 in; 6 ft is 183 cm.
    const Case heights[] = { { 170, 5, 7, 8, 1, 6, 0, 183 }, { 50, 1, 8, 8, 1, 1, 0, 50 }, { 250, 8, 2, 8, 1, 8, 11, 250 } };
    // The wheels turn independently, so they can be set to a height outside the range, and the way
    // back has to clamp it. 1 ft 0 in is 30 cm and becomes 50; 8 ft 11 in is 272 cm and becomes
    // 250.
    for (const Case& c : heights) {
        const auto range = ProfileTexts::HeightDialog(c.stored, HeightUnit::FT_IN);
        // An assertion, not an expectation, because the second wheel is dereferenced below.
        ASSERT_TRUE(range.sub);
        EXPECT_EQ(range.main.value, c.shownMain) << c.stored;
        EXPECT_EQ(range.sub->value, c.shownSub) << c.stored;
        EXPECT_EQ(range.main.max, c.max);
        EXPECT_EQ(range.main.min, c.min);
        EXPECT_EQ(range.sub->max, 11);
        EXPECT_EQ(ProfileTexts::HeightFromDialog(c.answerMain, c.answerSub, HeightUnit::FT_IN, c.stored), c.back);
    }
    // Weights in tenths of a kilogram, each unit with the last value of its second wheel (-1:
    // none). Pounds: 25–300 kg is 55–661 lb; 200 lb is 90.7 kg. Stones and pounds: 3 st 13 lb to
    // 47 st 3 lb; 14 st 4 lb is 200 lb. Kilograms: whole, then tenths behind the separator.
    const struct {
        WeightUnit unit;
        int subMax;
        Case c;
    } weights[] = {
        { WeightUnit::LB, -1, { 700, 154, 0, 661, 55, 200, 0, 907 } },
        { WeightUnit::LB, -1, { 250, 55, 0, 661, 55, 1, 0, 250 } },
        { WeightUnit::LB, -1, { 3000, 661, 0, 661, 55, 700, 0, 3000 } },
        { WeightUnit::ST_LB, 13, { 700, 11, 0, 47, 3, 14, 4, 907 } },
        { WeightUnit::ST_LB, 13, { 250, 3, 13, 47, 3, 3, 0, 250 } },
        { WeightUnit::ST_LB, 13, { 3000, 47, 3, 47, 3, 47, 13, 3000 } },
        { WeightUnit::KG, 9, { 653, 65, 3, 300, 25, 72, 9, 729 } },
        { WeightUnit::KG, 9, { 250, 25, 0, 300, 25, 24, 9, 250 } },
        { WeightUnit::KG, 9, { 3000, 300, 0, 300, 25, 300, 9, 3000 } },
    };
    // Each unit has one answer inside the range and one beyond either end. 3 st 0 lb is 42 lb or
    // 19.1 kg and becomes 250, and 47 st 13 lb is 671 lb or 304.4 kg and becomes 3000. In
    // kilograms 24.9 and 300.9 can be set on the wheels too, and are clamped the same way.
    for (const auto& [unit, subMax, c] : weights) {
        SCOPED_TRACE(testing::Message() << "unit " << static_cast<int>(unit) << ", " << c.stored);
        const auto range = ProfileTexts::WeightDialog(c.stored, unit);
        // Stops the test when the second wheel is there or absent against the table; the prefix
        // check for kilograms further down relies on it being there.
        ASSERT_EQ(range.sub.has_value(), subMax >= 0);
        EXPECT_EQ(range.main.value, c.shownMain);
        EXPECT_EQ(range.main.max, c.max);
        EXPECT_EQ(range.main.min, c.min);
        if (range.sub) {
            EXPECT_EQ(range.sub->value, c.shownSub);
            EXPECT_EQ(range.sub->max, subMax);
        }
        if (unit == WeightUnit::KG) {
            EXPECT_EQ(range.sub->prefix, ".");
        }
        EXPECT_EQ(ProfileTexts::WeightFromDialog(c.answerMain, c.answerSub, unit, c.stored), c.back);
    }
    // Metric heights pass through, clamped.
    EXPECT_EQ(ProfileTexts::HeightDialog(170, HeightUnit::CM).main.value, 170);
    EXPECT_FALSE(ProfileTexts::HeightDialog(170, HeightUnit::CM).sub);
    EXPECT_EQ(ProfileTexts::HeightFromDialog(400, 0, HeightUnit::CM, 170), 250);
}

// Whatever is picked in one unit, stored, and shown in another and back, opens on what was
// picked; and a dialog left where it opened stores nothing new, in any unit.
TEST(ProfileUnitsTest, EveryPickedValueRoundTripsWithoutDrift)
{
    using namespace ProfileTexts;
    // Reduces a dialog to the pair of values it opens on, with 0 for an absent second wheel, so
    // the result can be handed straight back as an untouched answer.
    const auto opened = [](const DialogRange& r) { return std::pair { r.main.value, r.sub ? r.sub->value : 0 }; };
    // 20 to 98 inches are the whole inches from 1 ft 8 in to 8 ft 2 in. An inch is wider than a
    // centimetre, so rounding cannot merge two of them: 72 inches are stored as 183 cm, which is
    // 72.05 inches and opens on 6 ft 0 in again.
    for (int in = 20; in <= 98; ++in) {
        const int cm = HeightFromDialog(in / 12, in % 12, HeightUnit::FT_IN, 170);
        EXPECT_EQ(opened(HeightDialog(cm, HeightUnit::FT_IN)), std::pair(in / 12, in % 12)) << in << " in";
    }
    // Several centimetres open on the same inches: 169, 170 and 171 all show 5 ft 7 in. Each can
    // come back as itself only because the stored value is passed along with the untouched answer.
    for (int cm = HEIGHT_MIN; cm <= HEIGHT_MAX; ++cm) {
        const auto [ft, in] = opened(HeightDialog(cm, HeightUnit::FT_IN));
        EXPECT_EQ(HeightFromDialog(ft, in, HeightUnit::FT_IN, cm), cm);
    }
    // A pound is about 4.5 tenths of a kilogram, so each keeps tenths of its own. The lowest is a
    // special case: 55 lb is 24.95 kg, is raised to the minimum of 25.0, and still opens on 55.
    for (int lb = 55; lb <= 661; ++lb) {
        const int tenths = WeightFromDialog(lb, 0, WeightUnit::LB, 700);
        EXPECT_EQ(opened(WeightDialog(tenths, WeightUnit::LB)).first, lb) << lb << " lb";
        EXPECT_EQ(opened(WeightDialog(tenths, WeightUnit::ST_LB)), std::pair(lb / 14, lb % 14)) << lb << " lb";
        // Shown in kilograms and left there, the same tenths stay, and so does the pound.
        const auto [kg, tenth] = opened(WeightDialog(tenths, WeightUnit::KG));
        EXPECT_EQ(WeightFromDialog(kg, tenth, WeightUnit::KG, tenths), tenths);
    }
    // Runs through the tenths themselves, most of which share their pound with neighbours: 698 and
    // 700 both open on 154 lb, and each must come back unchanged.
    for (int tenths = SaveData::Profile::WEIGHT_TENTHS_MIN; tenths <= SaveData::Profile::WEIGHT_TENTHS_MAX; ++tenths) {
        for (const WeightUnit unit : { WeightUnit::KG, WeightUnit::LB, WeightUnit::ST_LB }) {
            const auto [main, sub] = opened(WeightDialog(tenths, unit));
            EXPECT_EQ(WeightFromDialog(main, sub, unit, tenths), tenths) << tenths << " in unit " << static_cast<int>(unit);
        }
    }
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
    // Replaced before any link is pressed, so that no browser starts; returning true reports
    // success, and no failure toast may follow. It holds a reference to the local list, so it must
    // not be called once the test body has ended.
    guide->OpenUrl = [&opened](const std::string& url) {
        opened.push_back(url);
        return true;
    };
    // The links are numbered from 1 to 4, so these are the numbers just outside both ends and a
    // negative one.
    guide->ClickLink(0);
    guide->ClickLink(5);
    guide->ClickLink(-1);
    EXPECT_TRUE(opened.empty());
    for (int i = 1; i <= 4; ++i)
        ASSERT_TRUE(Click("Link" + std::to_string(i) + "Button"));
    ASSERT_EQ(opened.size(), 4u);
    for (const std::string& url : opened) {
        EXPECT_TRUE(UrlOpener::IsOpenable(url)) << url;
        // Searching backwards from position 0 can match only at the start, which makes this a test
        // for the prefix.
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
    // Waits for the first toast, and the line after it then makes sure that one press did not ask
    // for it twice.
    ASSERT_TRUE(FramesUntil([this] { return Toasts(MovieGuideCtrl::BROWSER_FAILED_KEY) > 0; }, 600));
    EXPECT_EQ(Toasts(MovieGuideCtrl::BROWSER_FAILED_KEY), 1);
}

TEST(GuideLinksTest, PagesInThePhonesLanguageElseEnglishAndWebAddressesAsTheyAre)
{
    const std::filesystem::path assets = AppPaths::AssetDir();
    // Four pages in fourteen languages make 56 files. Resolving falls back to English without a
    // word, so a page lacking in one language is noticed only by looking for each file.
    for (const char* page : { "pairing", "top_screen", "stress_check", "scale" })
        for (const char* language : { "japanese", "english", "chinesesimplified", "chinesetraditional", "korean", "french",
                 "german", "italian", "spanish", "russian", "indonesian", "vietnamese", "malay", "thai" })
            EXPECT_TRUE(std::filesystem::is_regular_file(assets / "guides" / language / (std::string(page) + ".html")))
                << language << "/" << page;
    EXPECT_EQ(GuideLinks::ResolveValue("guides/{lang}/pairing.html", "japanese"),
        UrlOpener::FileUrl(assets / "guides/japanese/pairing.html"));
    EXPECT_EQ(GuideLinks::ResolveValue("guides/{lang}/pairing.html", "thai"),
        UrlOpener::FileUrl(assets / "guides/thai/pairing.html"));
    // There is no folder for this language, so the English page is taken.
    EXPECT_EQ(GuideLinks::ResolveValue("guides/{lang}/pairing.html", "klingon"),
        UrlOpener::FileUrl(assets / "guides/english/pairing.html"));
    EXPECT_EQ(GuideLinks::ResolveValue("https://videos.example.com/watch?v=1", "japanese"), "https://videos.example.com/watch?v=1");
    // The page exists neither in the language asked for nor in English, so there is nothing left
    // to fall back to.
    EXPECT_EQ(GuideLinks::ResolveValue("guides/{lang}/absent.html", "japanese"), "");
    EXPECT_EQ(GuideLinks::ResolveValue("", "japanese"), "");
}

} // namespace
} // namespace nv
