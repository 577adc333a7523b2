/*
 * Declares the band driver that hands its work to a Java plug-in object. Construction only stores
 * the host and the class name; Init creates the object, and before that every operation gives its
 * neutral answer instead of failing. The overrides make up the common driver interface, while the
 * notification, lock and debug methods exist on this type alone, so their callers need a
 * NorvaneAndroid and not just a Norvane. The private Call helpers are the common route to the
 * plug-in and hold the null check.
 */
#pragma once

#include "band/Norvane.h"
#include "platform/plugin/PluginHost.h"

#include <memory>
#include <string>

namespace nv {

// The band driver of Android phones: every operation is one call of the band plug-in, a Java
// object that holds the Bluetooth protocol and the band's state machine; the driver state, the
// error flags and the results all live there. Without a plug-in object the operations answer
// PRE_INIT, IDLE, false, 0 or none.
class NorvaneAndroid : public Norvane {
public:
    static constexpr const char* PLUGIN_CLASS_NAME = "com.norvane.plugin.band.NorvanePlugin";

    // Both arguments have defaults, so this is also the default constructor; the current host is
    // looked up at the time of each such construction. A null host is accepted and shows up in
    // Init as a missing plug-in.
    explicit NorvaneAndroid(
        std::shared_ptr<PluginHost> host = PluginHost::GetCurrent(), std::string className = PLUGIN_CLASS_NAME);
    ~NorvaneAndroid() override;

    // False before Init as well as after a failed one, so it is a useful answer only once Init has
    // run.
    bool HasPlugin() const { return mPlugin != nullptr; }

    void Init() override;
    void OnDestroy() override;
    void Update(float dt) override;
    STATE GetState() override;
    ERROR GetError() override;
    float GetProgress() override;
    bool ScanDevices() override;
    std::vector<DeviceInfo> GetDevices() override;
    void Connect(const std::string& macAddr) override;
    bool Disconnect() override;
    bool ReadOriginDataAll() override;
    bool ReadOriginDataSingleDay(int day, int position) override;
    std::vector<OriginData> GetOriginDataList() override;
    bool ReadSleepDataAll() override;
    bool ReadSleepDataSingleDay(int day) override;
    std::vector<SleepData> GetSleepDataList() override;
    bool ReadStep() override;
    int GetStep() override;
    bool StartDetectHeart() override;
    bool StopDetectHeart() override;
    std::vector<HeartData> GetHeartDataList() override;
    bool StartDetectBP() override;
    bool StopDetectBP() override;
    std::vector<BpData> GetBPDataList() override;
    bool ReadBatteryLevel() override;
    int GetBatteryLevel() override;
    std::string GetMacAddr() override;
    bool WritePersonInfo(bool isMan, int height, int weight, int age, int stepAim) override;
    bool WriteLanguage(LANGUAGE lang) override;
    bool ReadCustomSettingData() override;
    std::shared_ptr<CustomSettingData> GetCustomSettingData() override;
    bool WriteCustomSetting(const CustomSetting& customSetting) override;
    bool ReadSettingSocialMsg() override;
    std::shared_ptr<FunctionSocailMsgData> GetSettingSocialMsg() override;
    bool WriteSettingSocialMsg(const FunctionSocailMsgData& socialMsgData) override;
    bool WriteSocialMsgContent(ESocailMsg socialMsg, const std::string& contactNameOrTitle,
        const std::string& contactPhoneNumber, const std::string& content) override;
    bool ReadNightTurnWristData() override;
    std::shared_ptr<NightTurnWristeData> GetNightTurnWristData() override;
    bool WriteNightTurnWrist(const NightTurnWristSetting& nightTurnWristSetting) override;
    bool ReadScreenStyle() override;
    int GetScreenStyle() override;
    bool WriteScreenStyle(int screenStyle) override;
    bool ClearDeviceData() override;
    bool CheckAndUpdateFirm() override;
    CHECK_AND_UPDATE_FIRM_STATE GetCheckAndUpdateFirmState() override;

    // Android only: the plug-in's notification listener, resident service, lock and debug log.
    bool IsEnabledNotificationListener();
    void StartNotificationCheckService();
    void ShowNotificationListenerServiceSettings();
    void SetNotificationText(const std::string& notificationText, const std::string& notificationChannelTitle,
        const std::string& notificationChannelDesc);
    // The result is the plug-in's answer to the request and not the lock state, which IsLocked
    // reads.
    bool SetLock(bool tf);
    bool IsLocked();
    void SetDebugLog(bool tf);

private:
    // The method name must be that of the Java method, and the arguments must follow its parameter
    // order.
    bool CallBool(const char* method, std::initializer_list<PluginValue> args = {});
    int CallInt(const char* method);
    void CallVoid(const char* method, std::initializer_list<PluginValue> args = {});
    std::optional<std::string> CallString(const char* method);

    // Declared before mPlugin, so it is destroyed after it: the driver's share in the host
    // outlasts the plug-in object.
    std::shared_ptr<PluginHost> mHost;
    std::string mClassName;
    // Null until Init succeeds. Code that uses it directly, without a Call helper, has to test it
    // first.
    std::unique_ptr<PluginObject> mPlugin;
    // Set by the first failed creation and never cleared, so a further attempt takes a new driver
    // object.
    bool mCreationFailed = false;
};

} // namespace nv
