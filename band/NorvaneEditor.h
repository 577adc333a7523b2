#pragma once

#include "band/Norvane.h"
#include "band/NorvaneDummyDataCreator.h"
#include "band/NorvaneRealisticDataCreator.h"
#include "band/SimulatedBandFlash.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string_view>
#include <vector>

namespace nv {

// The simulated band: every operation of the driver on a small state machine stepped by Update,
// with records from NorvaneDummyDataCreator. It never fails (GetError is always NONE). It keeps
// what is written to it (custom settings, turn-wrist setting, notification switches, person
// info) and answers reads with copies of it, so that a change reads back after a reconnection;
// an erase drops every record made before it and every setting written. With a flash file
// (SetFlashFile) all this outlives the process. Each state change takes one Update.
class NorvaneEditor : public Norvane {
public:
    static constexpr float HEART_SAMPLE_INTERVAL_SEC = 2.0f;
    static constexpr int DUMMY_STEP = 1000;
    // The realistic profile's records when no seed is given, so that a restart reads the same days.
    static constexpr uint32_t DEFAULT_DATA_SEED = 20240501;

    // Which records the band makes: uniformly random values in every slot (future slots included,
    // the generator the band was first simulated with), or a believable day derived from the seed
    // and the date.
    enum class PROFILE { UNIFORM, REALISTIC };

    // Seeded from the system's entropy source.
    NorvaneEditor();
    // A fixed seed makes every scan and record reproducible.
    explicit NorvaneEditor(uint32_t seed);
    // Unseeded scans; the realistic records come from DEFAULT_DATA_SEED.
    explicit NorvaneEditor(PROFILE profile);
    NorvaneEditor(uint32_t seed, PROFILE profile);

    // "uniform" or "realistic" (the default); std::nullopt for any other text.
    static std::optional<PROFILE> ParseProfile(std::string_view text);
    PROFILE GetProfile() const { return mProfile; }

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

    // Half-hour summaries of the last origin read (no driver operation returns them).
    const std::vector<OriginHalfHourData>& GetOriginHalfHourDataList() const { return mOriginHalfHourData; }
    // Seconds towards the next heart sample.
    float GetDetectHeartTimer() const { return mDetectHeartTimer; }

    // What the band holds: the last writes (none before the first), and the last erase.
    using PersonInfo = SimulatedBandFlash::PersonInfo;
    const std::optional<CustomSetting>& GetStoredCustomSetting() const { return mCustomSetting; }
    const std::optional<NightTurnWristSetting>& GetStoredNightTurnWrist() const { return mTurnWrist; }
    const FunctionSocailMsgData& GetStoredSocialMsg() const { return *mSocialMsgData; }
    const std::optional<PersonInfo>& GetStoredPersonInfo() const { return mPersonInfo; }
    const std::optional<DateTime>& GetErasedAt() const { return mErasedAt; }

    // Keeps what the band holds in `file` from now on (its "flash"), starting from what the file
    // holds: the application's band remembers across restarts; without it the band forgets.
    void SetFlashFile(const std::filesystem::path& file);

private:
    NorvaneEditor(uint32_t seed, PROFILE profile, uint32_t dataSeed);

    // Operations that need the band are refused while it is not connected, so that a read
    // cannot carry a disconnected band into the connected states.
    bool AcceptCommand(const char* operation);
    void StoreOriginData(std::vector<OriginData> records);
    void AppendSleepData(const DateTime& day);
    void StepHeartDetection(float dt);
    // Records from before the last erase are gone from the band.
    void DropErased(std::vector<OriginData>& records) const;
    bool IsErased(const SleepData& night) const;
    // What the flash holds, taken into the band (another process may have written it).
    void ReloadFlash();
    void Take(const SimulatedBandFlash::Contents& contents);

    STATE mState = STATE::PRE_INIT;
    std::vector<DeviceInfo> mDevices;
    std::optional<DeviceInfo> mConnectedDevice;
    std::vector<OriginData> mOriginData;
    std::vector<OriginHalfHourData> mOriginHalfHourData;
    std::vector<SleepData> mSleepData;
    std::mt19937 mRandom;
    NorvaneDummyDataCreator mNVDC;
    PROFILE mProfile = PROFILE::UNIFORM;
    NorvaneRealisticDataCreator mRealistic;
    bool mIsDetectHeart = false;
    std::vector<HeartData> mDetectHeartList;
    float mDetectHeartTimer = 0;
    std::shared_ptr<FunctionSocailMsgData> mSocialMsgData;
    std::optional<CustomSetting> mCustomSetting;
    // Times held as copies: the written form shares them with the controller's record.
    std::optional<NightTurnWristSetting> mTurnWrist;
    std::optional<PersonInfo> mPersonInfo;
    std::optional<DateTime> mErasedAt;
    std::optional<SimulatedBandFlash> mFlash;
};

} // namespace nv
