#pragma once

#include "band/Norvane.h"
#include "platform/CallbackGuard.h"
#include "ui/screen/BandSettingPage.h"
#include "ui/screen/ScreenCtrl.h"
#include "ui/screen/ScreenServices.h"

#include <functional>
#include <optional>
#include <string>

namespace nv {

class Button;
class NorvaneCtrl;
class NotificationSettingCtrl;
class ScreenHost;
class ScrollRect;
class Slider;
class Text;
class Toggle;

// The band settings page: the connected band, five function switches of its custom settings,
// turn-wrist detection (on/off, start and end time, sensitivity), the way to the notification
// settings, disconnecting (which forgets the band) and erasing the band's data. Every change is
// written to the band at once through the connection controller, which holds the band for this
// page from SetupOpen until the page is popped.
class DeviceSettingCtrl : public ComponentT<DeviceSettingCtrl, ScreenCtrl>, public ConnectsToServices, public BandSettingPage {
public:
    enum class STATE {
        IDLE = 0,
        WAIT_ARM_START_TIME_DIALOG = 1,
        WAIT_ARM_END_TIME_DIALOG = 2,
        WAIT_DATA_CLEAR_DIALOG = 3,
        WAIT_DISCONNECT_DIALOG = 4,
    };
    static constexpr int DEFAULT_SENSITIVITY = 5;
    // Opacity of the turn-wrist texts while the detection is off.
    static constexpr float DISABLED_TEXT_ALPHA = 0.5f;

    // Handed over by the scene's root.
    ScreenHost* Main = nullptr;
    nv::NorvaneCtrl* NorvaneCtrl = nullptr;
    // Bound by name.
    nv::NotificationSettingCtrl* NotificationSettingCtrl = nullptr;
    ScrollRect* ScrollView = nullptr;
    Text* DeviceInfoText = nullptr;
    Toggle* SkinToggle = nullptr;
    Toggle* RateToggle = nullptr;
    Toggle* BpToggle = nullptr;
    Toggle* FindToggle = nullptr;
    Toggle* TimerToggle = nullptr;
    Toggle* ArmToggle = nullptr;
    Text* ArmStartTime = nullptr;
    Text* ArmEndTime = nullptr;
    Text* ArmSensitivity = nullptr;
    Button* ArmStartTimeButton = nullptr;
    Button* ArmEndTimeButton = nullptr;
    Button* ArmSensitivityButton = nullptr;
    Slider* ArmSensitivitySlider = nullptr;

    // Before the settings menu opens the page: hold the band ("pause_sync" when a load was
    // cancelled for it). The menu opens the page once IsSetupOpenEnd holds.
    void SetupOpen() override;
    bool IsSetupOpenEnd() const override;
    // The menu gave up waiting: the band is let go again, as if the page had been left.
    void CancelSetupOpen() override;

    void OpenScreen(bool isFirst) override;
    void CloseScreen(bool isLast) override;
    using ScreenCtrl::CloseScreen;
    using ScreenCtrl::OpenScreen;
    void PushBack();
    void ToggleChanged();
    void PushArmStartTimeButton();
    void PushArmEndTimeButton();
    void ArmValueChanged();
    void ArmSliderValueChanged();
    void PushArmSensivityDefaultValue();
    void PushNotificationSettingButton();
    void PushDisconnect();
    // After the confirmation: forgets the band and disconnects.
    void DisconnectNow();
    void PushDataClearButton();
    // Shows the connected band and its settings as the controller holds them; changes nothing
    // without a band.
    void UpdateDeviceInfo();
    // After a connection's reads: this page and the notification page, where open, show what
    // the band holds.
    void RefreshFromBand() override;
    void ClearDeviceDataCB(Norvane::ERROR error);

    STATE GetState() const { return mState; }
    const std::optional<Norvane::DeviceInfo>& GetShownDevice() const { return mConnectedDevice; }
    // "{2}: {0:00}:{1:00}" with the hour, the minute and the caption.
    static std::string TimeText(int hour, int minute, const std::string& caption);

    void Connect(const ScreenServices& services) override;
    void Awake() override;
    void Update(float dt) override;
    void RemapReferences(const CloneMap& map) override;

private:
    void UpdateArmControls();
    void UpdateArmTexts();
    void UpdateArmEnabled();
    void ShowToast(const char* key);

    std::optional<Norvane::DeviceInfo> mConnectedDevice;
    bool mIsToggleChangeCBEnabled = true;
    bool mIsArmValueChangeCBEnabled = true;
    STATE mState = STATE::IDLE;
    CallbackGuard mGuard;
};

} // namespace nv
