#pragma once

#include "ui/screen/ScreenCtrl.h"
#include "ui/screen/ScreenServices.h"

namespace nv {

class BatteryIcon;
class Button;
class BandSettingPage;
class NorvaneCtrl;
class ScreenHost;
class Text;
class Toggle;

// The settings menu: the connected band with its battery level and the way into the band
// settings, the daily step goal, sending to the server, offering the stress check on the top
// screen, the version, and the profile and licence pages.
class SettingCtrl : public ComponentT<SettingCtrl, ScreenCtrl>, public ConnectsToServices {
public:
    enum class STATE { IDLE = 0, WAIT_DEVICE_SETTING_SETUP_OPEN = 1, WAIT_STEP_AIM_DIALOG = 2 };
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
    Toggle* SendServerToggle = nullptr;
    Toggle* StressCheckToggle = nullptr;
    Text* VersionText = nullptr;

    using ScreenCtrl::OpenScreen;
    void OpenScreen() override;
    void UpdateDeviceInfo();
    void UpdateStepAimText();
    void PushDeviceButton();
    void PushProfileButton();
    void PushLicenseButton();
    void PushStepAimEdit();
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

    ScreenCtrl* mDevicePage = nullptr;
    STATE mState = STATE::IDLE;
};

} // namespace nv
