#pragma once

#include "band/Norvane.h"
#include "band/NorvaneCmd.h"
#include "band/NorvaneCmdQueue.h"
#include "connection/ctrl/AndroidDriverOps.h"
#include "connection/ctrl/BandSettingsCache.h"
#include "connection/ctrl/SyncSchedule.h"
#include "platform/CallbackGuard.h"
#include "engine/core/Component.h"
#include "platform/DateTime.h"

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace nv {

class DataUploader;
class GameObject;
class NorvaneGenerator;
class NorvaneDB;
struct StoreFault;

// Owns the connection with the band. Stepped once per frame, it reconnects to the remembered band
// (scanning for it when only its address is known), reads the band's status and settings after
// each connection, writes the user's profile and, for a band other than the remembered one, a set
// of default settings, loads the band's data every ten minutes, uploads it at most once an hour
// when the user allows sending, and goes back to reconnecting whenever the link drops. It keeps
// the band's setting records that the settings screens edit, runs the command queue while the band
// is free, and turns driver error flags into toasts.
class NorvaneCtrl : public ComponentT<NorvaneCtrl> {
public:
    static constexpr int DEVICE_SCAN_COUNT = 10;
    static constexpr int DEVICE_CONNECT_TRY_COUNT = 3;
    static constexpr float SYNC_WEIGHT_TIME = 0.0f;
    static constexpr double UPDATE_INTERVAL_TIME_SEC = SyncSchedule::UPDATE_INTERVAL_TIME_SEC;
    static constexpr double UPLOAD_INTERVAL_TIME_SEC = SyncSchedule::UPLOAD_INTERVAL_TIME_SEC;
    // After a failed upload the next one comes sooner than the hour: a delay from this one,
    // doubled with every further failure up to the hourly interval.
    static constexpr double UPLOAD_RETRY_FIRST_SEC = SyncSchedule::UPLOAD_RETRY_FIRST_SEC;
    // After a load that failed on the database the next one comes after this delay, doubled
    // with every further failure up to the ten-minute interval: seconds first, then minutes.
    static constexpr double LOAD_RETRY_FIRST_SEC = SyncSchedule::LOAD_RETRY_FIRST_SEC;
    // How long the Android bridge may stay locked before the controller releases it.
    static constexpr float LOCK_WAIT_SEC = 1.0f;

    enum class STATE {
        INIT = 0,
        WAIT_LOCK = 1,
        PRE_CONNECT = 2,
        CONNECTING = 3,
        CANCEL_CONNECTING = 4,
        START_READ_STATUS = 5,
        READ_STATUS = 6,
        WRITE_DEFAULT_VALUE = 7,
        LOADING = 8,
        UPDATED = 9,
        UPLOADING = 10,
        TEMPORALY_DISCONNECT = 11,
    };

    using DeviceInfo = Norvane::DeviceInfo;

    // Scene references. The band driver comes from its scene host, set by the composition root
    // or found by the name "NorvaneGenerator"; the uploader is found by the name "DataUploader"
    // and the status text by "NorvaneStateText" when they are not set; either of those may be
    // absent (no upload, nothing to hide).
    NorvaneGenerator* NorvaneGeneratorRef = nullptr;
    DataUploader* DataUploaderRef = nullptr;
    GameObject* NorvaneStateText = nullptr;

    // Main's side, set by Main when it takes the controller: the dates whose stored data changed,
    // a change of the band's information, and a toast with a localized text.
    std::function<void(std::span<const DateTime> updateTimes)> OnUpdateInfo;
    std::function<void()> OnUpdateDeviceInfo;
    std::function<void(const std::string& text)> OnShowToast;
    // A fault of the band database the user must hear of (once per fault).
    std::function<void(const StoreFault& fault)> OnStoreFault;

    NorvaneCtrl();
    NorvaneCtrl(const NorvaneCtrl& other);
    ~NorvaneCtrl() override;

    // The localized texts of the set flags, in flag order; none for NONE.
    static std::vector<std::string> ErrorToString(Norvane::ERROR error);

    // Starts the driver, opens the band store and makes the command queue; state INIT.
    void Init();
    NorvaneDB* GetNorvaneDB() const { return mNorvaneDB.get(); }
    // The band driver the controller runs (none before it has one): screens that read the band's
    // state or drive it for themselves take it from here.
    const std::shared_ptr<Norvane>& GetDriver() const { return mNV; }

    // Starts a driver scan when both the controller and the driver are PRE_CONNECT.
    void ScaneDevice();
    void SetAutoConnect(bool tf) { mIsAutoConnect = tf; }
    bool IsAutoConnect() const { return mIsAutoConnect; }
    // A band the user picked; taken in PRE_CONNECT.
    void SetConnectRequestDeviceInfo(std::optional<DeviceInfo> info);
    const std::optional<DeviceInfo>& GetConncetedDeviceInfo() const { return mConnectedDevice; }
    // Only in CONNECTING.
    void CancelConnect();
    void Disconnect();
    // A screen holds the band for itself (true) or lets it go (false); a running load is
    // cancelled. Returns whether a load was cancelled for the screen.
    bool SetWaitLoadFormBand(bool tf);
    void SetTemporalyDisconnect(bool tf);
    bool IsSettingOpenable() const;

    // Appends a command of the controller's own or of a screen that lives as long as it.
    void EnequeueCmd(std::unique_ptr<NorvaneCmd> cmd);
    // Appends a screen's command. The command still runs if the screen is gone by then, but its
    // callback is dropped once the token has expired.
    void EnequeueCmd(std::unique_ptr<NorvaneCmd> cmd, CallbackGuard::Token owner);

    // False for NONE; otherwise toasts every text of ErrorToString in order and returns true.
    bool ShowError(Norvane::ERROR error);
    int GetBatteryLevel() const { return mSettings.GetBatteryLevel(); }
    // The step count last read live from the band for `day` (the top screen reads it every few
    // seconds); 0 for any other day and before a read, when the stored records are what counts.
    void SetLiveStep(DateTime day, int steps) { mSettings.SetLiveStep(day, steps); }
    int GetLiveStep(DateTime day) const { return mSettings.GetLiveStep(day); }
    void WriteProfileToNorvane();

    // The band's settings as last read; none until read. The settings screens change them in
    // place and then ask for a write, which does nothing while the record is none.
    const std::shared_ptr<Norvane::CustomSettingData>& GetCustomSettingData() const { return mSettings.GetCustomSettingData(); }
    const std::shared_ptr<Norvane::NightTurnWristeData>& GetNightTurnWristeData() const { return mSettings.GetNightTurnWristeData(); }
    const std::shared_ptr<Norvane::FunctionSocailMsgData>& GetSettingSocialMsgData() const { return mSettings.GetSettingSocialMsgData(); }
    void WriteCustomSetting();
    void WriteNightTurnWriste();
    void WriteSettingSocialMsgData();

    STATE GetState() const { return mState; }

    bool IsEnabledNotificationListener();
    void ShowNotificationListenerServiceSettings();

    // The Android bridge's own operations; none with other drivers.
    void SetAndroidDriverOps(std::shared_ptr<AndroidDriverOps> ops) { mAndroidOps = std::move(ops); }

    // Callbacks of the queued commands.
    void ReadBatteryLevelCB(int level, Norvane::ERROR error);
    void ReadCustomSettingDataCB(std::shared_ptr<Norvane::CustomSettingData> data, Norvane::ERROR error);
    void ReadNightTurnWriteDataCB(std::shared_ptr<Norvane::NightTurnWristeData> data, Norvane::ERROR error);
    void ReadSocialMsgDataCB(std::shared_ptr<Norvane::FunctionSocailMsgData> data, Norvane::ERROR error);
    void WritePersonInfoCB(Norvane::ERROR error);
    void WriteCustomDataCB(Norvane::ERROR error);
    void WriteNightTurnWristSettingCB(Norvane::ERROR error);
    void WriteSocialMsgDataCB(Norvane::ERROR error);

    // Inspection for screens and tests.
    NorvaneCmdQueue* GetCmdQueue() const { return mCmdQueue.get(); }
    int GetDeviceScanCount() const { return mDeviceScanCount; }
    int GetDeviceConnectCount() const { return mDeviceConnectCount; }
    bool IsNeedSetDefaultValue() const { return mIsNeedSetDefaultValue; }
    bool IsWaitLoadFromBand() const { return mIsWaitLoadFromBand; }
    bool IsLoadFromBandCanceled() const { return mIsLoadFromBandCanceled; }
    DateTime GetLastUpdateTime() const { return mSchedule.GetLastUpdateTime(); }
    // The end of the last load that read every day without a fault; none before one in this run.
    std::optional<DateTime> GetLastSyncTime() const { return mLastSyncTime; }
    DateTime GetLastUploadTime() const { return mSchedule.GetLastUploadTime(); }
    // Seconds from the end of the last upload to the next one: the hour, or less after failures.
    double GetUploadDelay() const { return mSchedule.GetUploadDelay(); }
    int GetUploadFailureCount() const { return mSchedule.GetUploadFailureCount(); }
    // Seconds from the end of the last load to the next one: ten minutes, or less after failures.
    double GetLoadDelay() const { return mSchedule.GetLoadDelay(); }
    int GetLoadFailureCount() const { return mSchedule.GetLoadFailureCount(); }

    void Awake() override;
    void Update(float dt) override;
    void RemapReferences(const CloneMap& map) override;

private:
    bool IsNVConnected() const;
    // Nothing to advance in the next frame: the controller waits for time, a tap or the band.
    bool IsAtRest() const;
    void AtUploadEnd();
    void AtLoadEnd();
    void ReportStoreFault();
    void AtDisconnected();
    void ReportFailedConnect();
    void SetState(STATE state, bool resetTimer);
    void StartLoading(bool updateDeviceInfo);
    void UpdateDeviceInfo();
    std::shared_ptr<Norvane> TakeDriver() const;
    void InitStore();
    void StepStore();

    void StepWaitLock(float dt);
    void StepPreConnect();
    void StepConnecting();
    void StepCancelConnecting();
    void StepStartReadStatus(float dt);
    void StepReadStatus();
    void StepWriteDefaultValue();
    void StepLoading();
    void StepUpdated();
    void StepUploading();

    std::shared_ptr<Norvane> mNV;
    std::optional<DeviceInfo> mConnectRequestDeviceInfo;
    std::optional<DeviceInfo> mConnectedDevice;
    std::optional<DateTime> mLastSyncTime;
    std::unique_ptr<NorvaneCmdQueue> mCmdQueue;
    bool mIsWaitLoadFromBand = false;
    bool mIsLoadFromBandCanceled = false;
    BandSettingsCache mSettings;
    float mWaitTimer = 0;
    int mDeviceScanCount = 0;
    int mDeviceConnectCount = 0;
    SyncSchedule mSchedule;
    STATE mState = STATE::INIT;
    bool mIsAutoConnect = true;
    bool mIsNeedSetDefaultValue = false;

    // After the queue: the store's loader holds on to it until the store goes.
    std::unique_ptr<NorvaneDB> mNorvaneDB;
    std::shared_ptr<AndroidDriverOps> mAndroidOps;
    bool mIsInit = false;
};

std::string ToString(NorvaneCtrl::STATE state);

} // namespace nv
