#pragma once

#include "platform/ThemeChoice.h"
#include "platform/display/DisplayFormat.h"
#include "storage/transfer/DataExport.h"
#include "ui/screen/ScreenCtrl.h"
#include "ui/screen/ScreenServices.h"

#include <filesystem>
#include <functional>
#include <future>

namespace nv {

class BatteryIcon;
class Button;
class BandSettingPage;
class NorvaneCtrl;
class ScreenHost;
class Text;
class Toggle;
class ValueDialogCtrl;

// The settings menu: the connected band with its battery level and the way into the band
// settings, the daily step goal, sending to the server, offering the stress check on the top
// screen, the units, the colour theme, the version, and the profile and licence pages.
class SettingCtrl : public ComponentT<SettingCtrl, ScreenCtrl>, public ConnectsToServices {
public:
    enum class STATE {
        IDLE = 0,
        WAIT_DEVICE_SETTING_SETUP_OPEN = 1,
        WAIT_STEP_AIM_DIALOG = 2,
        EXPORTING = 3,
        WAIT_WEIGHT_GOAL_DIALOG = 4,
    };
    static constexpr int STEP_AIM_MAX = 65000;
    static constexpr int STEP_AIM_MIN = 1000;
    static constexpr int STEP_AIM_STEP = 1000;

    // Handed over by the scene's root.
    ScreenHost* Main = nullptr;
    nv::NorvaneCtrl* NorvaneCtrl = nullptr;
    // Bound by name.
    // The band settings page, found by name.
    BandSettingPage* DeviceSettingCtrl = nullptr;
    ScreenCtrl* ProfileSettingCtrl = nullptr;
    // The licence text page ("LicenseTextCtrl" in the scene).
    ScreenCtrl* LicenseInfoCtrl = nullptr;
    Button* DeviceButton = nullptr;
    Text* DeviceText = nullptr;
    nv::BatteryIcon* BatteryIcon = nullptr;
    Text* StepAimText = nullptr;
    Text* WeightGoalText = nullptr;
    Toggle* SendServerToggle = nullptr;
    Toggle* StressCheckToggle = nullptr;
    Text* VersionText = nullptr;
    Text* WeightUnitText = nullptr;
    Text* HeightUnitText = nullptr;
    Text* ThemeText = nullptr;

    using ScreenCtrl::OpenScreen;
    void OpenScreen() override;
    void UpdateDeviceInfo();
    void UpdateStepAimText();
    // The weight goal in whole kilograms or pounds (stones and pounds are offered in pounds),
    // from the goal or, without one, the profile's weight; "–" without a goal.
    void PushWeightGoalEdit();
    void UpdateWeightGoalText();
    // Each press moves to the next unit (kg, lb, st and lb; cm, ft and in) and keeps it.
    void PushWeightUnit();
    void PushHeightUnit();
    void UpdateUnitTexts();
    static std::string WeightUnitLabel(WeightUnit unit);
    static std::string HeightUnitLabel(HeightUnit unit);
    // Each press moves to the next colour set (light, dark, the system's) and keeps it; the
    // screens are built again in the new colours, this menu open on the top screen.
    void PushTheme();
    void UpdateThemeText();
    static std::string ThemeLabel(ThemeChoice choice);
    void PushDeviceButton();
    void PushProfileButton();
    void PushLicenseButton();
    void PushStepAimEdit();
    // Exports everything to a new folder in the user's documents folder, off the frame thread,
    // and says where with a toast (or why not in a message dialog).
    void PushExportButton();
    // Where the next export goes; the documents folder unless a test says otherwise.
    std::filesystem::path ExportTarget;
    const std::filesystem::path& GetLastExport() const { return mLastExport; }
    void SendServerToggleChanged();
    void StressCheckToggleChanged();
    void PushBack();

    STATE GetState() const { return mState; }

    void Connect(const ScreenServices& services) override;
    void Awake() override;
    void Update(float dt) override;
    void RemapReferences(const CloneMap& map) override;

private:
    void StepWaitDeviceSettingSetupOpen();
    void StepWaitStepAimDialog();
    void StepWaitWeightGoalDialog();
    // Runs `onOk` when the value dialog was answered with OK; true once it is answered at all.
    bool ValueDialogAnswered(const std::function<void(const ValueDialogCtrl&)>& onOk);
    void StepExporting();

    ScreenCtrl* mDevicePage = nullptr;
    STATE mState = STATE::IDLE;
    std::future<DataExport::Result> mExport;
    std::filesystem::path mExportTarget;
    std::filesystem::path mLastExport;
};

} // namespace nv
