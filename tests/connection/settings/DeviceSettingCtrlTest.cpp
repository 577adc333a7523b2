/*
 * Drives the band's settings page through its own widgets and compares three places: the
 * controller's records reached through ctrl, the copy the simulated band has stored, and the text
 * and toggles on the page. Every test connects first, and most then open the page, act on one
 * control, call Settle and look at the results. Writes are checked by difference: a command count
 * is taken just before the action and compared afterwards, so commands sent while connecting do
 * not matter. Actions that need a confirmation or a time go through a dialog, which has to be
 * fully shown before it is clicked.
 */
#include "tests/ui/settings/SettingsFixture.h"

#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "ui/dialogs/MessageDialogCtrl.h"
#include "ui/dialogs/TimeDialogCtrl.h"

namespace nv {
namespace {

using EFunctionStatus = Norvane::EFunctionStatus;

class DeviceSettingCtrlTest : public test::SettingsFixture { };

TEST_F(DeviceSettingCtrlTest, RefreshShowsTheBandAndWritesNothing)
{
    StartConnected();
    // The handle refers to the controller's live record, not to a copy, so the three changes below
    // are what the page finds when it opens.
    const auto custom = ctrl->GetCustomSettingData();
    ASSERT_TRUE(custom);
    custom->skin = EFunctionStatus::SUPPORT_OPEN;
    custom->autoBpDetect = EFunctionStatus::SUPPORT_CLOSE;
    custom->findPhoneUi = EFunctionStatus::SUPPORT; // supported but not open: shown off
    // Taken after connecting and before the page opens, so the comparison covers exactly the
    // commands caused by opening.
    const size_t before = Band().commands.size();
    OpenBandSettings();
    Settle();
    // The size of the whole command list is compared, so a command of any kind sent during opening
    // fails the test, not just a write of these settings.
    EXPECT_EQ(Band().commands.size(), before) << "setting the controls from the record writes nothing";
    EXPECT_EQ(device->DeviceInfoText->GetText(), std::string(NorvaneDummyDataCreator::DUMMY_DEVICE_NAME) + StringManager::GetString("label_separator") + BAND_ADDRESS());
    EXPECT_TRUE(ToggleAt("SkinToggle").IsOn());
    EXPECT_FALSE(ToggleAt("BpToggle").IsOn());
    EXPECT_FALSE(ToggleAt("FindToggle").IsOn());
    // The simulated band's turn-wrist setting: on, 06:00 to 23:00, level 5.
    EXPECT_TRUE(ToggleAt("ArmToggle").IsOn());
    // The character before AM is a narrow no-break space, so an ordinary space would not match.
    // The escape takes exactly four hex digits, which is why the A that follows is not read as
    // part of it.
    EXPECT_EQ(TextOf("ArmStartTime"), StringManager::GetString("time_detect_start") + ": 6:00\u202FAM");
    EXPECT_EQ(TextOf("ArmEndTime"), StringManager::GetString("time_detect_end") + ": 11:00\u202FPM");
    EXPECT_EQ(TextOf("ArmSensitivity"), StringManager::GetString("sensitivity") + ": 5");
    EXPECT_EQ(Get<Slider>("ArmSensitivitySlider")->GetValue(), 5.0f);
}

TEST_F(DeviceSettingCtrlTest, EachToggleWritesItsFieldAndAllFiveTogether)
{
    StartConnected();
    OpenBandSettings();
    // The pointer to member lets one loop body read the same field from the controller's record
    // and from the band's stored copy.
    struct Case {
        const char* toggle;
        EFunctionStatus Norvane::CustomSettingData::*field;
    };
    for (const Case& c : { Case { "SkinToggle", &Norvane::CustomSettingData::skin },
             Case { "RateToggle", &Norvane::CustomSettingData::autoHeartDetect },
             Case { "BpToggle", &Norvane::CustomSettingData::autoBpDetect },
             Case { "FindToggle", &Norvane::CustomSettingData::findPhoneUi },
             Case { "TimerToggle", &Norvane::CustomSettingData::secondsWatch } }) {
        SCOPED_TRACE(c.toggle);
        // The expected value is derived from the state found, so the case holds whichever way the
        // toggle starts. One found off must end as SUPPORT_OPEN, one found on as SUPPORT_CLOSE.
        const bool was = ToggleAt(c.toggle).IsOn();
        // Counted again in each round, so every click has to add exactly one write of its own.
        const int writes = Band().Count("WriteCustomSetting");
        ASSERT_TRUE(Click(c.toggle));
        Settle();
        EXPECT_EQ(Band().Count("WriteCustomSetting"), writes + 1);
        EXPECT_EQ((*ctrl->GetCustomSettingData()).*c.field, was ? EFunctionStatus::SUPPORT_CLOSE : EFunctionStatus::SUPPORT_OPEN);
        // Stops the test here if the band has stored nothing, because the next line dereferences
        // the result.
        ASSERT_TRUE(Band().GetStoredCustomSetting());
        // The stored form is converted to CustomSettingData so that the same member pointer can be
        // applied to it.
        const Norvane::CustomSettingData stored(*Band().GetStoredCustomSetting());
        // Compares open with not open only. A toggle that was off gives true on both sides, and
        // one that was on gives false on both.
        EXPECT_EQ(stored.*c.field == EFunctionStatus::SUPPORT_OPEN, !was);
    }
}

TEST_F(DeviceSettingCtrlTest, StartTimeDialogAt0730SetsTheTimeTheTextAndWrites)
{
    StartConnected();
    OpenBandSettings();
    ASSERT_TRUE(Click("ArmStartTimeButton"));
    EXPECT_EQ(device->GetState(), DeviceSettingCtrl::STATE::WAIT_ARM_START_TIME_DIALOG);
    auto* dialog = main->GetTimeDialogCtrl();
    UntilShown(*dialog);
    EXPECT_EQ(TextOf("TimeDialogCtrl/Dialog/CaptionText"), StringManager::GetString("time_detect_start"));
    // Shows the open dialog again with 7:30 instead of operating its time controls. The page is
    // still waiting for the answer, so OK then delivers this time.
    dialog->Show(StringManager::GetString("time_detect_start"), 7, 30);
    UntilShown(*dialog);
    // Taken while the dialog is still open, so the one write expected later can only come from the
    // confirmation.
    const int writes = Band().Count("WriteNightTurnWrist");
    ASSERT_TRUE(Click("TimeDialogCtrl/Dialog/OKButton"));
    UntilHidden(*dialog);
    EXPECT_EQ(device->GetState(), DeviceSettingCtrl::STATE::IDLE);
    EXPECT_EQ(ctrl->GetNightTurnWristeData()->startTime->hour, 7);
    EXPECT_EQ(ctrl->GetNightTurnWristeData()->startTime->minute, 30);
    EXPECT_EQ(TextOf("ArmStartTime"), StringManager::GetString("time_detect_start") + ": 7:30\u202FAM");
    Settle();
    // Compared after Settle, unlike the record and the text above: the write to the band may still
    // be under way when the dialog has gone.
    EXPECT_EQ(Band().Count("WriteNightTurnWrist"), writes + 1);
    EXPECT_EQ(Band().GetStoredNightTurnWrist()->startTime->hour, 7);
    EXPECT_EQ(Band().GetStoredNightTurnWrist()->startTime->minute, 30);

    // Cancel leaves the end time as it was and writes nothing.
    ASSERT_TRUE(Click("ArmEndTimeButton"));
    UntilShown(*dialog);
    ASSERT_TRUE(Click("TimeDialogCtrl/Dialog/CancelButton"));
    Settle();
    EXPECT_EQ(device->GetState(), DeviceSettingCtrl::STATE::IDLE);
    EXPECT_EQ(ctrl->GetNightTurnWristeData()->endTime->hour, 23);
    // Still the single write made for the start time; Cancel must not add a second.
    EXPECT_EQ(Band().Count("WriteNightTurnWrist"), writes + 1);
}

TEST_F(DeviceSettingCtrlTest, TurnWristOffGreysAndDisablesItsControlsAndWrites)
{
    StartConnected();
    OpenBandSettings();
    // The click below flips the switch, so if it started off every later check would be reversed.
    ASSERT_TRUE(ToggleAt("ArmToggle").IsOn());
    // Full opacity is established first, so that the 0.5 found later is known to come from
    // switching off.
    for (const char* text : { "ArmStartTime", "ArmEndTime", "ArmSensitivity" })
        EXPECT_FLOAT_EQ(Get<Text>(text)->GetColor().a, 1.0f) << text;
    const int writes = Band().Count("WriteNightTurnWrist");
    ASSERT_TRUE(Click("ArmToggle"));
    Settle();
    EXPECT_FALSE(ctrl->GetNightTurnWristeData()->nightTureWirsteStatusOpen);
    EXPECT_EQ(Band().Count("WriteNightTurnWrist"), writes + 1);
    EXPECT_FALSE(Band().GetStoredNightTurnWrist()->isOpen);
    for (const char* text : { "ArmStartTime", "ArmEndTime", "ArmSensitivity" })
        EXPECT_FLOAT_EQ(Get<Text>(text)->GetColor().a, 0.5f) << text;
    for (const char* control : { "ArmStartTimeButton", "ArmEndTimeButton", "ArmSensitivityButton" })
        EXPECT_FALSE(Get<Button>(control)->IsInteractable()) << control;
    EXPECT_FALSE(Get<Slider>("ArmSensitivitySlider")->IsInteractable());
    // A tap on a disabled time button opens nothing.
    Click("ArmStartTimeButton");
    // The result of the click is not checked, because what matters is the state: an accepted tap
    // would have left WAIT_ARM_START_TIME_DIALOG here.
    EXPECT_EQ(device->GetState(), DeviceSettingCtrl::STATE::IDLE);

    // A second click must undo the greying as well as the lock, so one button and one text are
    // looked at again.
    ASSERT_TRUE(Click("ArmToggle"));
    Settle();
    EXPECT_TRUE(Get<Button>("ArmStartTimeButton")->IsInteractable());
    EXPECT_FLOAT_EQ(Get<Text>("ArmSensitivity")->GetColor().a, 1.0f);
}

TEST_F(DeviceSettingCtrlTest, SensitivitySliderAndDefaultButtonWriteTheLevel)
{
    StartConnected();
    OpenBandSettings();
    // Setting the value on the widget stands for a drag: the record, the band and the label must
    // all follow from the slider's own change.
    Get<Slider>("ArmSensitivitySlider")->SetValue(8.0f);
    Settle();
    EXPECT_EQ(ctrl->GetNightTurnWristeData()->level, 8);
    EXPECT_EQ(Band().GetStoredNightTurnWrist()->level, 8);
    EXPECT_EQ(TextOf("ArmSensitivity"), StringManager::GetString("sensitivity") + ": 8");
    // Taken after the write for level 8 has settled, so only the reset is counted.
    const int writes = Band().Count("WriteNightTurnWrist");
    device->PushArmSensivityDefaultValue(); // the row lies below the first screenful
    Settle();
    // The reset also moves the slider from 8 back to 5, and that movement could trigger a write
    // just as SetValue did above. Exactly one more write shows that the two do not add up.
    EXPECT_EQ(Band().Count("WriteNightTurnWrist"), writes + 1) << "one write, not one more from the slider";
    EXPECT_EQ(Band().GetStoredNightTurnWrist()->level, 5);
    EXPECT_EQ(Get<Slider>("ArmSensitivitySlider")->GetValue(), 5.0f);
}

TEST_F(DeviceSettingCtrlTest, DisconnectForgetsTheBandSoTheControllerDoesNotReconnect)
{
    StartConnected();
    OpenBandSettings();
    // Baseline for the end of the test, where no further connection attempt may have been made.
    const size_t connects = Band().connects.size();
    // Asked first: cancelling keeps the band.
    device->PushDisconnect();
    UntilShown(*main->GetMessageDialogCtrl());
    EXPECT_EQ(TextOf("MessageDialogCtrl/Dialog/MessageText"), StringManager::GetString("confirm_disconnect"));
    Click("MessageDialogCtrl/Dialog/CancelButton");
    // The first dialog has to be gone before the second request, or the next UntilShown could be
    // satisfied by the old one.
    UntilHidden(*main->GetMessageDialogCtrl());
    EXPECT_TRUE(Find("DeviceSettingCtrl")->ActiveSelf());
    EXPECT_TRUE(SaveData::LoadPrevConnectDevice()[0].has_value()) << "still remembered after Cancel";
    EXPECT_TRUE(ctrl->GetConncetedDeviceInfo().has_value());

    device->PushDisconnect();
    UntilShown(*main->GetMessageDialogCtrl());
    Click("MessageDialogCtrl/Dialog/OKButton");
    UntilFront("SettingCtrl");
    EXPECT_FALSE(Find("DeviceSettingCtrl")->ActiveSelf());
    // Both entries must be empty, not just the first one looked at after Cancel.
    const auto remembered = SaveData::LoadPrevConnectDevice();
    EXPECT_FALSE(remembered[0].has_value());
    EXPECT_FALSE(remembered[1].has_value());
    EXPECT_FALSE(ctrl->IsWaitLoadFromBand());
    // Fixed on purpose: the forgotten band must not be connected again later.
    Frames(600);
    EXPECT_EQ(ctrl->GetState(), NorvaneCtrl::STATE::PRE_CONNECT);
    // The state alone would miss an attempt that began and ended within the 600 frames; the
    // unchanged count rules that out.
    EXPECT_EQ(Band().connects.size(), connects);
    EXPECT_FALSE(ctrl->GetConncetedDeviceInfo().has_value());
    EXPECT_EQ(menu->DeviceText->GetText(), StringManager::GetString("disconnected"));
    EXPECT_FALSE(Find("DeviceButton")->ActiveSelf());
}

TEST_F(DeviceSettingCtrlTest, OpeningDuringALoadPausesItAndLeavingRestartsIt)
{
    StartConnected();
    OpenMenu();
    // A load under way: the one after a reconnection.
    Band().DropLink();
    // Everything below is about interrupting a load, so the test ends here if the controller does
    // not reach LOADING by itself.
    ASSERT_TRUE(FramesUntil([this] { return ctrl->GetState() == NorvaneCtrl::STATE::LOADING; }, 3000));
    // Clears earlier messages so that the toast counts below start from zero.
    ClearLog();
    ASSERT_TRUE(Click("DeviceButton"));
    EXPECT_EQ(Toasts("pause_sync"), 1);
    EXPECT_TRUE(ctrl->IsLoadFromBandCanceled());
    UntilFront("DeviceSettingCtrl");
    // While the page is open the controller stays idle for it.
    Frames(120);
    // After leaving the load unfinished the controller must rest in UPDATED, not slip back into
    // LOADING while the page is open.
    EXPECT_EQ(ctrl->GetState(), NorvaneCtrl::STATE::UPDATED);
    Back();
    ASSERT_TRUE(FramesUntil([this] { return Toasts("restart_sync") == 1; }, 60));
    // The small frame limit is the point of the check: a load that came back only at a regular
    // interval would miss it.
    ASSERT_TRUE(FramesUntil([this] { return ctrl->GetState() == NorvaneCtrl::STATE::LOADING; }, 30))
        << "the load starts again without waiting ten minutes";
}

TEST_F(DeviceSettingCtrlTest, EraseAfterConfirmationEmptiesTheBandOrCancelKeepsIt)
{
    StartConnected();
    OpenBandSettings();
    device->PushDataClearButton();
    UntilShown(*main->GetMessageDialogCtrl());
    EXPECT_EQ(TextOf("MessageDialogCtrl/Dialog/MessageText"), StringManager::GetString("confirm_all_erase"));
    ASSERT_TRUE(Click("MessageDialogCtrl/Dialog/CancelButton"));
    Settle();
    // An absolute zero works here because connecting and opening the page do not send this command
    // either.
    EXPECT_EQ(Band().Count("ClearDeviceData"), 0);
    EXPECT_EQ(device->GetState(), DeviceSettingCtrl::STATE::IDLE);

    device->PushDataClearButton();
    UntilShown(*main->GetMessageDialogCtrl());
    ClearLog();
    ASSERT_TRUE(Click("MessageDialogCtrl/Dialog/OKButton"));
    ASSERT_TRUE(FramesUntil([this] { return Toasts("complete_erase") == 1; }, 3000));
    EXPECT_EQ(Band().Count("ClearDeviceData"), 1);
    UntilFront("SettingCtrl");
    EXPECT_FALSE(Find("DeviceSettingCtrl")->ActiveSelf());
    EXPECT_TRUE(Find("SettingCtrl")->ActiveSelf());
    // Guards the dereference in the loop below.
    ASSERT_TRUE(Band().GetErasedAt().has_value());
    // The band sends nothing from before the erase.
    ASSERT_TRUE(Band().ReadOriginDataSingleDay(1, 0));
    EXPECT_TRUE(Band().GetOriginDataList().empty()) << "yesterday is gone";
    // Today may still have slots, unlike yesterday, but none may start before the erase. A slot
    // starting exactly at that moment is accepted, and an empty list passes as well.
    ASSERT_TRUE(Band().ReadOriginDataSingleDay(0, 0));
    for (const Norvane::OriginData& slot : Band().GetOriginDataList())
        EXPECT_GE(slot.mTime.ToDateTime(), *Band().GetErasedAt());
    ASSERT_TRUE(Band().ReadSleepDataSingleDay(1));
    EXPECT_TRUE(Band().GetSleepDataList().empty());
}

TEST_F(DeviceSettingCtrlTest, FailedWriteShowsTheChoiceUntilTheNextConnectionReadsTheBand)
{
    StartConnected();
    OpenBandSettings();
    // The band must hold the switch as on before writes start to fail. Otherwise the refused
    // change would leave page and band equal, and the reconnection would have nothing to correct.
    ASSERT_TRUE(Click("SkinToggle")); // on, written
    Settle();
    Band().failWrites = true;
    ClearLog();
    ASSERT_TRUE(Click("SkinToggle")); // off, refused by the band
    Settle();
    EXPECT_EQ(Toasts("failed_write"), 1);
    EXPECT_FALSE(ToggleAt("SkinToggle").IsOn()) << "the page keeps the user's choice";
    Band().failWrites = false;
    // The error value is cleared along with the refusal, so that the new connection starts with
    // neither.
    Band().error = Norvane::ERROR::NONE;
    Reconnect();
    // The toggle goes from off, the refused choice, back to on, the last value the band accepted.
    EXPECT_TRUE(ToggleAt("SkinToggle").IsOn()) << "the open page shows what the band holds";
    EXPECT_EQ(ctrl->GetCustomSettingData()->skin, EFunctionStatus::SUPPORT_OPEN);
}

} // namespace
} // namespace nv
