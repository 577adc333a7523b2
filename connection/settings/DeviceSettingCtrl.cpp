/*
 * Shows the band's settings as the connection controller holds them and sends the user's changes
 * back through it. Opening or refreshing the page copies the controller's records into the
 * controls; a changed control goes the other way, into the record and then to a write. Both
 * directions pass through the same toggles and slider, so two flags mute the change handlers while
 * the page itself sets values. Questions to the user span several frames: a push handler shows a
 * dialog and sets mState, and Update polls for the answer. Connect has to run before Awake, and
 * Awake before the page is opened.
 */
#include "connection/settings/DeviceSettingCtrl.h"

#include "band/NorvaneCmdClearDeviceData.h"
#include "connection/ctrl/NorvaneCtrl.h"
#include "connection/settings/NotificationSettingCtrl.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "platform/Format.h"
#include "platform/display/DisplayFormat.h"
#include "storage/savedata/SaveData.h"
#include "ui/dialogs/MessageDialogCtrl.h"
#include "ui/dialogs/TimeDialogCtrl.h"
#include "ui/dialogs/ToastCtrl.h"
#include "ui/localization/scene/StringManager.h"
#include "ui/screen/ScreenHost.h"
#include "ui/screen/UtilScreen.h"

#include <cmath>

namespace nv {

namespace {
    using EFunctionStatus = Norvane::EFunctionStatus;

    EFunctionStatus ToStatus(bool on) { return on ? EFunctionStatus::SUPPORT_OPEN : EFunctionStatus::SUPPORT_CLOSE; }
    // Every status other than SUPPORT_OPEN reads as off, so a toggle is on for exactly one value.
    bool IsOpen(EFunctionStatus status) { return status == EFunctionStatus::SUPPORT_OPEN; }
} // namespace

void DeviceSettingCtrl::Connect(const ScreenServices& services)
{
    // Only addresses are kept: the page owns neither the host nor the controller, and both must
    // outlive it.
    Main = &services.Host();
    NorvaneCtrl = &services.Require<nv::NorvaneCtrl>(*this);
}

void DeviceSettingCtrl::Awake()
{
    // Stops here if Connect has not run; the handlers set below use Main without testing it.
    RequireConnected(*this, Main, "screen host");
    NotificationSettingCtrl = BindInScene<nv::NotificationSettingCtrl>("NotificationSettingCtrl");
    ScrollView = Bind<ScrollRect>("ScrollView");
    DeviceInfoText = Bind<Text>("DeviceInfoText");
    SkinToggle = Bind<Toggle>("SkinToggle");
    RateToggle = Bind<Toggle>("RateToggle");
    BpToggle = Bind<Toggle>("BpToggle");
    FindToggle = Bind<Toggle>("FindToggle");
    TimerToggle = Bind<Toggle>("TimerToggle");
    ArmToggle = Bind<Toggle>("ArmToggle");
    ArmStartTime = Bind<Text>("ArmStartTime");
    ArmEndTime = Bind<Text>("ArmEndTime");
    ArmSensitivity = Bind<Text>("ArmSensitivity");
    ArmStartTimeButton = Bind<Button>("ArmStartTimeButton");
    ArmEndTimeButton = Bind<Button>("ArmEndTimeButton");
    ArmSensitivityButton = Bind<Button>("ArmSensitivityButton");
    ArmSensitivitySlider = Bind<Slider>("ArmSensitivitySlider");

    // One handler serves all five switches and ignores the passed bool, because ToggleChanged
    // reads every toggle anew and writes their shared record as a whole.
    for (Toggle* toggle : { SkinToggle, RateToggle, BpToggle, FindToggle, TimerToggle })
        toggle->OnValueChanged = [this](bool) { ToggleChanged(); };
    // Turn-wrist detection lives in a record of its own with its own write, hence separate
    // handlers and a separate mute flag.
    ArmToggle->OnValueChanged = [this](bool) { ArmValueChanged(); };
    ArmSensitivitySlider->OnValueChanged = [this](float) { ArmSliderValueChanged(); };
    ArmStartTimeButton->OnClick = [this] { PushArmStartTimeButton(); };
    ArmEndTimeButton->OnClick = [this] { PushArmEndTimeButton(); };
    ArmSensitivityButton->OnClick = [this] { PushArmSensivityDefaultValue(); };
    Bind<Button>("BackButton")->OnClick = [this] { PushBack(); };
    Bind<Button>("NotificationSettingButton")->OnClick = [this] { PushNotificationSettingButton(); };
    Bind<Button>("DisconnectButton")->OnClick = [this] { PushDisconnect(); };
    Bind<Button>("DataClearButton")->OnClick = [this] { PushDataClearButton(); };
}

void DeviceSettingCtrl::RemapReferences(const CloneMap& map)
{
    (void)map; // bound again by Awake
    // A copy has shown no band yet; its own UpdateDeviceInfo fills this again.
    mConnectedDevice.reset();
}

void DeviceSettingCtrl::ShowToast(const char* key) { Main->Toast().ShowToast(StringManager::GetString(key)); }

void DeviceSettingCtrl::SetupOpen()
{
    if (NorvaneCtrl->SetWaitLoadFormBand(true))
        ShowToast("pause_sync");
}

bool DeviceSettingCtrl::IsSetupOpenEnd() const { return NorvaneCtrl->IsSettingOpenable(); }

// The result is ignored, so giving up the wait shows no "restart_sync" toast, unlike leaving the
// page in CloseScreen.
void DeviceSettingCtrl::CancelSetupOpen() { NorvaneCtrl->SetWaitLoadFormBand(false); }

void DeviceSettingCtrl::OpenScreen(bool isFirst)
{
    // The controls are filled before the base class opens the page, so it does not come up with
    // the values of an earlier visit.
    UpdateDeviceInfo();
    Util::ScrollReset(ScrollView);
    ScreenCtrl::OpenScreen(isFirst);
    mState = STATE::IDLE;
}

void DeviceSettingCtrl::CloseScreen(bool isLast)
{
    ScreenCtrl::CloseScreen(isLast);
    mState = STATE::IDLE;
    // The order of the test matters: when isLast is false the call is skipped altogether, so the
    // band stays held while the page is merely covered by another one.
    if (isLast && NorvaneCtrl->SetWaitLoadFormBand(false))
        ShowToast("restart_sync");
}

void DeviceSettingCtrl::PushBack() { Main->CloseCurrentScreen(); }

void DeviceSettingCtrl::UpdateDeviceInfo()
{
    const std::optional<Norvane::DeviceInfo>& info = NorvaneCtrl->GetConncetedDeviceInfo();
    if (!info)
        return;
    mConnectedDevice = info;
    const std::shared_ptr<Norvane>& nv = NorvaneCtrl->GetDriver();
    // The driver's address is preferred; the one in the device info stands in while there is no
    // driver.
    DeviceInfoText->SetText(info->name + StringManager::GetString("label_separator") + (nv ? nv->GetMacAddr() : info->address));

    if (const auto& custom = NorvaneCtrl->GetCustomSettingData()) {
        // Keeps a callback from SetIsOn out of ToggleChanged. That handler reads all five toggles,
        // so after the first line here it would copy four positions not yet filled into the record
        // and write them to the band.
        mIsToggleChangeCBEnabled = false;
        SkinToggle->SetIsOn(IsOpen(custom->skin));
        RateToggle->SetIsOn(IsOpen(custom->autoHeartDetect));
        BpToggle->SetIsOn(IsOpen(custom->autoBpDetect));
        FindToggle->SetIsOn(IsOpen(custom->findPhoneUi));
        TimerToggle->SetIsOn(IsOpen(custom->secondsWatch));
        mIsToggleChangeCBEnabled = true;
    }
    // Outside the block above, because the turn-wrist record can be present when the custom
    // settings are not, and the reverse.
    UpdateArmControls();
}

void DeviceSettingCtrl::RefreshFromBand()
{
    // While a dialog is awaited this page is left as it is. The notification page is tested on its
    // own, since it can be in front while this one is not active.
    if (Owner().ActiveSelf() && mState == STATE::IDLE)
        UpdateDeviceInfo();
    if (NotificationSettingCtrl->Owner().ActiveSelf())
        NotificationSettingCtrl->RefreshFromBand();
}

void DeviceSettingCtrl::UpdateArmControls()
{
    const auto& arm = NorvaneCtrl->GetNightTurnWristeData();
    if (!arm)
        return;
    // Muted so that showing the record cannot count as a user change and be written straight back
    // to the band.
    mIsArmValueChangeCBEnabled = false;
    ArmToggle->SetIsOn(arm->nightTureWirsteStatusOpen);
    UpdateArmTexts();
    ArmSensitivitySlider->SetValue(static_cast<float>(arm->level));
    // Reads ArmToggle, so it must follow the SetIsOn above.
    UpdateArmEnabled();
    mIsArmValueChangeCBEnabled = true;
}

std::string DeviceSettingCtrl::TimeText(int hour, int minute, const std::string& caption)
{
    return caption + StringManager::GetString("label_separator") + DisplayFormat::Current().Time(hour, minute);
}

void DeviceSettingCtrl::UpdateArmTexts()
{
    // The texts come from the record, not from the controls, so callers change the record first
    // and call this afterwards.
    const auto& arm = NorvaneCtrl->GetNightTurnWristeData();
    if (!arm)
        return;
    ArmStartTime->SetText(TimeText(arm->startTime->hour, arm->startTime->minute, StringManager::GetString("time_detect_start")));
    ArmEndTime->SetText(TimeText(arm->endTime->hour, arm->endTime->minute, StringManager::GetString("time_detect_end")));
    ArmSensitivity->SetText(StringManager::GetString("sensitivity") + StringManager::GetString("label_separator")
        + DisplayFormat::Current().Integer(arm->level));
}

void DeviceSettingCtrl::UpdateArmEnabled()
{
    // Follows the toggle rather than the record; ArmToggle itself stays usable so that detection
    // can be switched on again.
    const bool on = ArmToggle->IsOn();
    ArmStartTimeButton->SetInteractable(on);
    ArmEndTimeButton->SetInteractable(on);
    ArmSensitivityButton->SetInteractable(on);
    ArmSensitivitySlider->SetInteractable(on);
    for (Text* text : { ArmStartTime, ArmEndTime, ArmSensitivity })
        text->SetAlpha(on ? 1.0f : DISABLED_TEXT_ALPHA);
}

void DeviceSettingCtrl::ToggleChanged()
{
    if (!mIsToggleChangeCBEnabled)
        return;
    const auto& custom = NorvaneCtrl->GetCustomSettingData();
    if (!custom)
        return; // never read from the band: nothing to write
    // All five fields are taken from the toggles even when one was tapped, so the toggles must
    // already mirror the record, which UpdateDeviceInfo sees to.
    custom->skin = ToStatus(SkinToggle->IsOn());
    custom->autoHeartDetect = ToStatus(RateToggle->IsOn());
    custom->autoBpDetect = ToStatus(BpToggle->IsOn());
    custom->findPhoneUi = ToStatus(FindToggle->IsOn());
    custom->secondsWatch = ToStatus(TimerToggle->IsOn());
    NorvaneCtrl->WriteCustomSetting();
}

void DeviceSettingCtrl::PushArmStartTimeButton()
{
    const auto& arm = NorvaneCtrl->GetNightTurnWristeData();
    if (!arm)
        return;
    Main->TimeDialog().Show(StringManager::GetString("time_detect_start"), arm->startTime->hour, arm->startTime->minute);
    // The time dialog is shared by start and end; this state is what tells Update which of the two
    // the answer belongs to.
    mState = STATE::WAIT_ARM_START_TIME_DIALOG;
}

void DeviceSettingCtrl::PushArmEndTimeButton()
{
    const auto& arm = NorvaneCtrl->GetNightTurnWristeData();
    if (!arm)
        return;
    Main->TimeDialog().Show(StringManager::GetString("time_detect_end"), arm->endTime->hour, arm->endTime->minute);
    mState = STATE::WAIT_ARM_END_TIME_DIALOG;
}

void DeviceSettingCtrl::ArmValueChanged()
{
    if (!mIsArmValueChangeCBEnabled)
        return;
    const auto& arm = NorvaneCtrl->GetNightTurnWristeData();
    if (!arm)
        return;
    // Only the switch changes. Times and level stay in the record and are there again when
    // detection is turned back on.
    arm->nightTureWirsteStatusOpen = ArmToggle->IsOn();
    UpdateArmEnabled();
    NorvaneCtrl->WriteNightTurnWriste();
    UpdateArmTexts();
}

void DeviceSettingCtrl::ArmSliderValueChanged()
{
    if (!mIsArmValueChangeCBEnabled)
        return;
    const auto& arm = NorvaneCtrl->GetNightTurnWristeData();
    if (!arm)
        return;
    // The slider yields a float but the record holds whole levels, cut toward zero: 4.9 is stored,
    // written and shown as 4.
    arm->level = static_cast<int>(std::trunc(ArmSensitivitySlider->GetValue()));
    NorvaneCtrl->WriteNightTurnWriste();
    UpdateArmTexts();
}

void DeviceSettingCtrl::PushArmSensivityDefaultValue()
{
    const auto& arm = NorvaneCtrl->GetNightTurnWristeData();
    if (!arm)
        return;
    arm->level = DEFAULT_SENSITIVITY;
    // The record already has the default, so the slider is moved with its handler muted; otherwise
    // the move could cause a second write besides the one below.
    mIsArmValueChangeCBEnabled = false;
    ArmSensitivitySlider->SetValue(static_cast<float>(DEFAULT_SENSITIVITY));
    mIsArmValueChangeCBEnabled = true;
    NorvaneCtrl->WriteNightTurnWriste();
    UpdateArmTexts();
}

void DeviceSettingCtrl::PushNotificationSettingButton() { Main->Open(NotificationSettingCtrl); }

void DeviceSettingCtrl::PushDisconnect()
{
    // Forgetting the band is not undone by a tap: it asks first.
    Main->MessageDialog().Show(StringManager::GetString("confirm_disconnect"));
    mState = STATE::WAIT_DISCONNECT_DIALOG;
}

void DeviceSettingCtrl::DisconnectNow()
{
    // The saved band is cleared first, so by the time Disconnect runs none is stored as the
    // previous one.
    SaveData::SavePrevConnectDevice(std::nullopt, std::nullopt);
    NorvaneCtrl->Disconnect();
    PushBack();
}

void DeviceSettingCtrl::PushDataClearButton()
{
    Main->MessageDialog().Show(StringManager::GetString("confirm_all_erase"));
    // Erasing and disconnecting ask through the same message dialog, so the state alone records
    // which question an OK answers.
    mState = STATE::WAIT_DATA_CLEAR_DIALOG;
}

void DeviceSettingCtrl::ClearDeviceDataCB(Norvane::ERROR error)
{
    // After a reported error the page stays open and neither the change callback nor the toast
    // follows.
    if (NorvaneCtrl->ShowError(error))
        return;
    if (OnDeviceInfoChanged)
        OnDeviceInfoChanged();
    // Only while the page is in front: the answer can come after the user has left it.
    if (Owner().ActiveSelf())
        PushBack();
    // Shown even if the page was left meanwhile, since the erase succeeded either way.
    ShowToast("complete_erase");
}

void DeviceSettingCtrl::Update(float dt)
{
    (void)dt;
    switch (mState) {
    case STATE::WAIT_ARM_START_TIME_DIALOG:
    case STATE::WAIT_ARM_END_TIME_DIALOG: {
        TimeDialogCtrl& dialog = Main->TimeDialog();
        // A result that is neither OK nor CANCEL means no answer yet: the state stays and the next
        // frame asks again.
        if (dialog.GetResult() == TimeDialogCtrl::RESULT::OK) {
            const auto& arm = NorvaneCtrl->GetNightTurnWristeData();
            if (arm) {
                // Refers into the controller's record, so the two assignments below edit what is
                // then written. It has to be chosen before mState is reset.
                band::TimeData& time = mState == STATE::WAIT_ARM_START_TIME_DIALOG ? *arm->startTime : *arm->endTime;
                time.hour = dialog.GetHour();
                time.minute = dialog.GetMinute();
                NorvaneCtrl->WriteNightTurnWriste();
                UpdateArmControls();
            }
            // Also reached when the record is absent, so the wait ends without a write.
            mState = STATE::IDLE;
        } else if (dialog.GetResult() == TimeDialogCtrl::RESULT::CANCEL) {
            mState = STATE::IDLE;
        }
        break;
    }
    case STATE::WAIT_DATA_CLEAR_DIALOG: {
        const MessageDialogCtrl& dialog = Main->MessageDialog();
        if (dialog.GetResult() == MessageDialogCtrl::RESULT::OK) {
            // The command answers later through ClearDeviceDataCB. Its callback captures this
            // page, which is why the guard's token is handed over with it.
            NorvaneCtrl->EnequeueCmd(std::make_unique<NorvaneCmdClearDeviceData>([this](Norvane::ERROR error) { ClearDeviceDataCB(error); }),
                mGuard.GetToken());
            mState = STATE::IDLE;
        } else if (dialog.GetResult() == MessageDialogCtrl::RESULT::CANCEL) {
            mState = STATE::IDLE;
        }
        break;
    }
    case STATE::WAIT_DISCONNECT_DIALOG: {
        const MessageDialogCtrl& dialog = Main->MessageDialog();
        if (dialog.GetResult() == MessageDialogCtrl::RESULT::OK) {
            // Reset before DisconnectNow, which closes the page, so no wait is left pending.
            mState = STATE::IDLE;
            DisconnectNow();
        } else if (dialog.GetResult() == MessageDialogCtrl::RESULT::CANCEL) {
            mState = STATE::IDLE;
        }
        break;
    }
    case STATE::IDLE:
        // The back button counts only in IDLE; during a wait it is left to the dialog.
        // IsDialogOpen covers dialogs that mState does not track.
        if (Util::IsPushAndroidBackButton() && !Util::IsDialogOpen())
            PushBack();
        break;
    }
}

} // namespace nv
