/*
 * Runs the settings menu as a small state machine on the frame thread. Connect supplies the
 * collaborators, Awake binds the widgets and their handlers, and OpenScreen fills them from the
 * stored values whenever the page comes to the front. Presses that need an answer later start a
 * dialog, a band setup or an export and leave IDLE; Update then polls for the outcome and returns
 * to IDLE. Handlers that check for IDLE ignore presses in between, so at most one such wait runs
 * at a time.
 */
#include "ui/settings/SettingCtrl.h"

#include "connection/ctrl/NorvaneCtrl.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "platform/DebugLog.h"
#include "platform/Format.h"
#include "platform/display/DisplayFormat.h"
#include "ui/settings/AppTheme.h"
#include "platform/services/AppServices.h"
#include "storage/savedata/SaveData.h"
#include "ui/dialogs/MessageDialogCtrl.h"
#include "ui/dialogs/ToastCtrl.h"
#include "ui/dialogs/ValueDialogCtrl.h"
#include "ui/localization/scene/StringManager.h"
#include "ui/screen/BandSettingPage.h"
#include "ui/screen/ScreenHost.h"
#include "ui/screen/UtilScreen.h"
#include "ui/widgets/BatteryIcon.h"

#include <algorithm>
#include <cmath>
#include <chrono>
#include <stdexcept>

namespace nv {

void SettingCtrl::Connect(const ScreenServices& services)
{
    Main = &services.Host();
    NorvaneCtrl = &services.Require<nv::NorvaneCtrl>(*this);
}

void SettingCtrl::Awake()
{
    RequireConnected(*this, Main, "screen host");
    mDevicePage = BindInScene<ScreenCtrl>("DeviceSettingCtrl");
    // The same page is kept under two types: Main->Open takes the ScreenCtrl, while the setup
    // calls need BandSettingPage. The cast gives null for a page of another type, which stops the
    // loading with an error instead of failing at the first press.
    DeviceSettingCtrl = dynamic_cast<BandSettingPage*>(mDevicePage);
    if (!DeviceSettingCtrl)
        throw std::runtime_error(Owner().LayoutSource() + ": " + Owner().Path() + ": the page DeviceSettingCtrl is no band settings page");
    ProfileSettingCtrl = BindInScene<ScreenCtrl>("ProfileSettingCtrl");
    LicenseInfoCtrl = BindInScene<ScreenCtrl>("LicenseTextCtrl");
    DeviceButton = Bind<Button>("DeviceButton");
    DeviceText = Bind<Text>("DeviceText");
    BatteryIcon = Bind<nv::BatteryIcon>("BatteryIcon");
    StepAimText = Bind<Text>("StepAimText");
    WeightGoalText = Bind<Text>("WeightGoalText");
    SendServerToggle = Bind<Toggle>("SendServerToggle");
    StressCheckToggle = Bind<Toggle>("StressCheckToggle");
    VersionText = Bind<Text>("VersionText");
    WeightUnitText = Bind<Text>("WeightUnitButton/WeightUnitText");
    HeightUnitText = Bind<Text>("HeightUnitButton/HeightUnitText");
    ThemeText = Bind<Text>("ThemeButton/ThemeText");

    // The handlers hold a bare this and so must not be called after this component is gone. A copy
    // gets handlers of its own when its Awake binds again.
    DeviceButton->OnClick = [this] { PushDeviceButton(); };
    Bind<Button>("BackButton")->OnClick = [this] { PushBack(); };
    Bind<Button>("ProfileButton")->OnClick = [this] { PushProfileButton(); };
    Bind<Button>("LicenseButton")->OnClick = [this] { PushLicenseButton(); };
    Bind<Button>("StepAimEditButton")->OnClick = [this] { PushStepAimEdit(); };
    Bind<Button>("WeightGoalEditButton")->OnClick = [this] { PushWeightGoalEdit(); };
    Bind<Button>("WeightUnitButton")->OnClick = [this] { PushWeightUnit(); };
    Bind<Button>("HeightUnitButton")->OnClick = [this] { PushHeightUnit(); };
    Bind<Button>("ThemeButton")->OnClick = [this] { PushTheme(); };
    Bind<Button>("ExportButton")->OnClick = [this] { PushExportButton(); };
    SendServerToggle->OnValueChanged = [this](bool) { SendServerToggleChanged(); };
    StressCheckToggle->OnValueChanged = [this](bool) { StressCheckToggleChanged(); };
    DeviceSettingCtrl->OnDeviceInfoChanged = [this] { UpdateDeviceInfo(); };

    VersionText->SetText(Format("Ver. {0}", AppServices::Version()));
}

void SettingCtrl::RemapReferences(const CloneMap& map)
{
    (void)map; // bound again by Awake
    // A copy starts with no wait in progress, as the dialog answer or export being waited for
    // belongs to the source.
    mState = STATE::IDLE;
}

void SettingCtrl::OpenScreen()
{
    UpdateDeviceInfo();
    UpdateStepAimText();
    UpdateWeightGoalText();
    UpdateUnitTexts();
    UpdateThemeText();
    // Without notification: showing the stored choice is not a change.
    SendServerToggle->SetIsOnWithoutNotify(SaveData::IsSendServer());
    StressCheckToggle->SetIsOnWithoutNotify(SaveData::IsStressCheck());
}

void SettingCtrl::UpdateDeviceInfo()
{
    const auto& info = NorvaneCtrl->GetConncetedDeviceInfo();
    const bool connected = info.has_value();
    DeviceText->SetText(connected ? Format("{0}", info->name) : StringManager::GetString("disconnected"));
    BatteryIcon->Owner().SetActive(connected);
    if (connected)
        BatteryIcon->SetBatteryLevel(NorvaneCtrl->GetBatteryLevel());
    // Hidden without a band, so PushDeviceButton cannot be reached by a tap when there is nothing
    // to set up.
    DeviceButton->Owner().SetActive(connected);
    // The band's settings as just read reach the band pages that are open.
    DeviceSettingCtrl->RefreshFromBand();
}

namespace {

    // The goal dialog's unit: kilograms, or pounds for both pound units.
    bool GoalInPounds() { return SaveData::GetWeightUnit() != WeightUnit::KG; }
    // Converts tenths of a kilogram to the whole units the dialog counts in, rounding to the
    // nearest: 700 tenths are 70 kg, shown as 70 or, at about 0.4536 kg to the pound, as 154.
    int GoalUnitsOfTenths(int tenths)
    {
        const double kg = tenths / 10.0;
        return static_cast<int>(std::lround(GoalInPounds() ? kg / DisplayFormat::KG_PER_LB : kg));
    }

} // namespace

void SettingCtrl::UpdateWeightGoalText()
{
    const std::optional<int> goal = SaveData::GetWeightGoalTenths();
    // Dividing by 10.0 keeps the fraction: 705 tenths go in as 70.5 kg, where an integer division
    // would give 70.
    WeightGoalText->SetText(goal ? DisplayFormat::Current().Weight(*goal / 10.0, SaveData::GetWeightUnit(), 0) : std::string("\u2013"));
}

void SettingCtrl::PushWeightGoalEdit()
{
    if (mState != STATE::IDLE)
        return;
    using P = SaveData::Profile;
    // value_or evaluates its argument in either case, so the profile is read even when a goal is
    // set.
    const int from = SaveData::GetWeightGoalTenths().value_or(SaveData::GetProfile()->weightTenths);
    const std::string unit = DisplayFormat::Current().UnitName(GoalInPounds() ? "pound" : "kilogram");
    // The start value and both limits go through the same conversion, so the dialog works in one
    // unit throughout. The upper limit comes before the lower one.
    Main->ValueDialog().Show(StringManager::GetString("weight_goal"), GoalUnitsOfTenths(from),
        GoalUnitsOfTenths(P::WEIGHT_TENTHS_MAX), GoalUnitsOfTenths(P::WEIGHT_TENTHS_MIN), unit);
    mState = STATE::WAIT_WEIGHT_GOAL_DIALOG;
}

void SettingCtrl::StepWaitWeightGoalDialog()
{
    if (ValueDialogAnswered([this](const ValueDialogCtrl& dialog) {
            using P = SaveData::Profile;
            // Back from the dialog's unit to kilograms, then to tenths: 154 pounds are about 69.85
            // kg and are stored as 699. The unit is read again here, so it must still be the one
            // the dialog was opened with; PushWeightUnit ensures this by doing nothing outside
            // IDLE.
            const double kg = GoalInPounds() ? dialog.GetValue() * DisplayFormat::KG_PER_LB : dialog.GetValue();
            // The limits shown in pounds were rounded, so converting one back can land slightly
            // outside the range in tenths; the clamp brings it in again.
            SaveData::SetWeightGoalTenths(
                std::clamp(static_cast<int>(std::lround(kg * 10)), P::WEIGHT_TENTHS_MIN, P::WEIGHT_TENTHS_MAX));
            UpdateWeightGoalText();
        }))
        mState = STATE::IDLE;
}

void SettingCtrl::UpdateStepAimText() { StepAimText->SetText(DisplayFormat::Current().Integer(SaveData::GetProfile()->stepAim)); }

std::string SettingCtrl::WeightUnitLabel(WeightUnit unit)
{
    const DisplayFormat& format = DisplayFormat::Current();
    switch (unit) {
    case WeightUnit::LB:
        return format.UnitName("pound");
    case WeightUnit::ST_LB:
        return format.UnitName("stone") + " + " + format.UnitName("pound");
    // Kilograms are returned after the switch, which also gives a value outside the enum a label.
    case WeightUnit::KG:
        break;
    }
    return format.UnitName("kilogram");
}

std::string SettingCtrl::HeightUnitLabel(HeightUnit unit)
{
    const DisplayFormat& format = DisplayFormat::Current();
    return unit == HeightUnit::FT_IN ? format.UnitName("foot") + " + " + format.UnitName("inch") : format.UnitName("centimeter");
}

void SettingCtrl::UpdateUnitTexts()
{
    WeightUnitText->SetText(WeightUnitLabel(SaveData::GetWeightUnit()));
    HeightUnitText->SetText(HeightUnitLabel(SaveData::GetHeightUnit()));
    UpdateWeightGoalText(); // shown in the unit just chosen
}

void SettingCtrl::PushWeightUnit()
{
    if (mState != STATE::IDLE)
        return;
    // Counts on the units being numbered 0 to 2: 0 goes to 1, 1 to 2, and 2 back to 0. A further
    // unit needs the 3 raised, or it would never be reached.
    SaveData::SetWeightUnit(static_cast<WeightUnit>((static_cast<int>(SaveData::GetWeightUnit()) + 1) % 3));
    UpdateUnitTexts();
}

std::string SettingCtrl::ThemeLabel(ThemeChoice choice)
{
    switch (choice) {
    case ThemeChoice::LIGHT:
        return StringManager::GetString("theme_light");
    case ThemeChoice::DARK:
        return StringManager::GetString("theme_dark");
    case ThemeChoice::SYSTEM:
        break;
    }
    return StringManager::GetString("theme_system");
}

void SettingCtrl::UpdateThemeText() { ThemeText->SetText(ThemeLabel(AppTheme::Choice())); }

void SettingCtrl::PushTheme()
{
    if (mState != STATE::IDLE)
        return;
    // Steps on from the choice in effect, which may be the run's override: with LIGHT stored and
    // DARK set for the run, the press moves on from DARK. Choose then drops the override, so the
    // new choice shows at once.
    AppTheme::Choose(static_cast<ThemeChoice>((static_cast<int>(AppTheme::Choice()) + 1) % 3));
    UpdateThemeText();
    // Layouts take their colours when they are built.
    if (AppTheme::Apply())
        Main->Rebuild("SettingCtrl");
}

void SettingCtrl::PushHeightUnit()
{
    if (mState != STATE::IDLE)
        return;
    SaveData::SetHeightUnit(SaveData::GetHeightUnit() == HeightUnit::CM ? HeightUnit::FT_IN : HeightUnit::CM);
    UpdateUnitTexts();
}

// Only starts the setup; the page itself is opened by StepWaitDeviceSettingSetupOpen once the
// setup has ended.
void SettingCtrl::PushDeviceButton()
{
    if (mState != STATE::IDLE)
        return;
    DeviceSettingCtrl->SetupOpen();
    mState = STATE::WAIT_DEVICE_SETTING_SETUP_OPEN;
}

void SettingCtrl::PushProfileButton() { Main->Open(ProfileSettingCtrl); }

void SettingCtrl::PushLicenseButton() { Main->Open(LicenseInfoCtrl); }

void SettingCtrl::PushStepAimEdit()
{
    if (mState != STATE::IDLE)
        return;
    Main->ValueDialog().Show(StringManager::GetString("target_steps"), SaveData::GetProfile()->stepAim, STEP_AIM_MAX,
        STEP_AIM_MIN, STEP_AIM_STEP, "");
    mState = STATE::WAIT_STEP_AIM_DIALOG;
}

void SettingCtrl::PushExportButton()
{
    if (mState != STATE::IDLE)
        return;
    // Kept for the whole run, because StepExporting names this folder in its message even if
    // ExportTarget has been changed since.
    mExportTarget = ExportTarget.empty() ? DataExport::DefaultTarget() : ExportTarget;
    DataExport::Options options { mExportTarget, std::nullopt, std::nullopt, std::nullopt };
    // The profile is the frame thread's; the export takes a copy of it.
    options.profile = *SaveData::GetProfile();
    // The options are captured by value, so the worker uses neither this controller nor the live
    // profile. The future has to be stored: one returned by std::async waits in its destructor for
    // the task, so dropping it here would block the frame until the export ended.
    mExport = std::async(std::launch::async, [options] { return DataExport::Run(options); });
    mState = STATE::EXPORTING;
}

void SettingCtrl::StepExporting()
{
    // A wait of zero seconds only asks whether the result is there, so the frame goes on while the
    // export runs.
    if (mExport.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return;
    // get empties the future and may be called once per export; leaving EXPORTING right after it
    // keeps later frames from asking again.
    const DataExport::Result result = mExport.get();
    mState = STATE::IDLE;
    if (result.ok) {
        // Set on success only, so a failed export leaves the previous folder in place.
        mLastExport = mExportTarget;
        Main->Toast().ShowToast(Format(StringManager::GetString("msg_export_done"), mExportTarget.string()));
    } else {
        DebugLog::Error("SettingCtrl: export failed: " + result.error);
        Main->MessageDialog().ShowOKOnly(Format(StringManager::GetString("msg_export_failed"), result.error));
    }
}

void SettingCtrl::SendServerToggleChanged() { SaveData::SetSendServer(SendServerToggle->IsOn()); }

void SettingCtrl::StressCheckToggleChanged() { SaveData::SetStressCheck(StressCheckToggle->IsOn()); }

void SettingCtrl::PushBack() { Main->CloseCurrentScreen(); }

void SettingCtrl::Update(float dt)
{
    (void)dt;
    // The back key closes the menu only in IDLE. During the band setup it cancels the wait
    // instead, and while a dialog answer or an export is pending it does nothing here.
    switch (mState) {
    case STATE::IDLE:
        if (Util::IsPushAndroidBackButton() && !Util::IsDialogOpen())
            PushBack();
        break;
    case STATE::WAIT_DEVICE_SETTING_SETUP_OPEN:
        StepWaitDeviceSettingSetupOpen();
        break;
    case STATE::WAIT_STEP_AIM_DIALOG:
        StepWaitStepAimDialog();
        break;
    case STATE::WAIT_WEIGHT_GOAL_DIALOG:
        StepWaitWeightGoalDialog();
        break;
    case STATE::EXPORTING:
        StepExporting();
        break;
    }
}

void SettingCtrl::StepWaitDeviceSettingSetupOpen()
{
    // Checked before the back key, so if the setup ends in the frame of the press, the page still
    // opens.
    if (DeviceSettingCtrl->IsSetupOpenEnd()) {
        Main->Open(mDevicePage);
        mState = STATE::IDLE;
        return;
    }
    // The controller may not spare the band for a long time (a reconnection): the back key
    // gives up the wait, lets the band go and says why the page did not open.
    if (Util::IsPushAndroidBackButton() && !Util::IsDialogOpen()) {
        DeviceSettingCtrl->CancelSetupOpen();
        Main->Toast().ShowToast(StringManager::GetString("band_not_ready"));
        mState = STATE::IDLE;
    }
}

bool SettingCtrl::ValueDialogAnswered(const std::function<void(const ValueDialogCtrl&)>& onOk)
{
    const ValueDialogCtrl& dialog = Main->ValueDialog();
    switch (dialog.GetResult()) {
    case ValueDialogCtrl::RESULT::NONE:
        // Not answered yet: the caller keeps its state and asks again in the next frame.
        return false;
    // Cancelling skips onOk but still counts as an answer, so the wait ends with nothing stored.
    case ValueDialogCtrl::RESULT::CANCEL:
        break;
    case ValueDialogCtrl::RESULT::OK:
        onOk(dialog);
        break;
    }
    return true;
}

void SettingCtrl::StepWaitStepAimDialog()
{
    if (ValueDialogAnswered([this](const ValueDialogCtrl& dialog) {
            // Held to the range the dialog was given, so 70000 would become 65000. The value is
            // set in the profile first, as saving, the label and the write to the band all follow
            // from it.
            SaveData::GetProfile()->stepAim = std::clamp(dialog.GetValue(), STEP_AIM_MIN, STEP_AIM_MAX);
            SaveData::SaveProfile();
            UpdateStepAimText();
            NorvaneCtrl->WriteProfileToNorvane();
        }))
        mState = STATE::IDLE;
}

} // namespace nv
