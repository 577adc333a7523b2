#pragma once

#include "band/BandRecords.h"
#include "band/NorvaneTypes.h"
#include "band/SettingRecords.h"
#include "band/TimeData.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace nv {

// The band driver: the one object per process through which the application talks to the band.
//
// Every operation returns at once. An operation that needs the band is started by a call and
// finished by polling (the command protocol): wait for WAITING_COMMAND, call the start operation
// (false = refused), then, once GetState is no longer PROCESSING_COMMAND, GetError gives the outcome
// and the matching Get operation the result. Heart detection is the exception: the state stays
// PROCESSING_COMMAND from StartDetectHeart to StopDetectHeart while GetHeartDataList is polled.
//
// The variants are the Android bridge, the iOS bridge and the simulated band (NorvaneEditor).
class Norvane {
public:
    enum class STATE : int32_t {
        PRE_INIT = 0, // not started, or the platform plug-in is missing
        INIT = 1,
        WAITING_BLUETOOTH_ENABLED = 2,
        SCANNING = 3,
        PRE_CONNECT = 4, // ready and not connected
        CONNECTING = 5,
        CONFIRMING_PASSWORD = 6,
        WAITING_COMMAND = 7, // connected and idle
        PROCESSING_COMMAND = 8, // connected and busy
    };

    // Bit flags: the failures of the last connection attempt or operation. NONE is success.
    enum class ERROR : int32_t {
        NONE = 0,
        BLUETOOTH_DISABLED = 1,
        DISCONNECTED = 2,
        PASSWORD_FAIL = 4,
        DEVICE_NOT_FOUND = 8,
        WRITE_DATA_FAIL = 16,
        READ_DATA_FAIL = 32,
    };
    // Every single flag, lowest first.
    static constexpr std::array<ERROR, 6> ERROR_FLAGS = { ERROR::BLUETOOTH_DISABLED, ERROR::DISCONNECTED,
        ERROR::PASSWORD_FAIL, ERROR::DEVICE_NOT_FOUND, ERROR::WRITE_DATA_FAIL, ERROR::READ_DATA_FAIL };

    using EFunctionStatus = band::EFunctionStatus;
    using ECustomStatus = band::ECustomStatus;
    using ENightTurnWristeStatus = band::ENightTurnWristeStatus;
    using ESocailMsg = band::ESocailMsg;
    using LANGUAGE = band::LANGUAGE;
    using CHECK_AND_UPDATE_FIRM_STATE = band::CHECK_AND_UPDATE_FIRM_STATE;

    using TimeData = band::TimeData;
    using DeviceInfo = band::DeviceInfo;
    using OriginData = band::OriginData;
    using HalfHourRateData = band::HalfHourRateData;
    using HalfHourBpData = band::HalfHourBpData;
    using HalfHourSportData = band::HalfHourSportData;
    using OriginHalfHourData = band::OriginHalfHourData;
    using SleepData = band::SleepData;
    using HeartData = band::HeartData;
    using BpData = band::BpData;
    using CustomSettingData = band::CustomSettingData;
    using CustomSetting = band::CustomSetting;
    using FunctionSocailMsgData = band::FunctionSocailMsgData;
    using NightTurnWristeData = band::NightTurnWristeData;
    using NightTurnWristSetting = band::NightTurnWristSetting;

    using Factory = std::function<std::shared_ptr<Norvane>()>;

    virtual ~Norvane();

    // Builds the variant of the platform the application is built for (the simulated band on the
    // desktop), keeps it as the single instance and returns it. Init is not called here. A second
    // Create replaces the instance; holders of the previous one keep it alive.
    static std::shared_ptr<Norvane> Create();
    // The single instance; none before Create.
    static std::shared_ptr<Norvane> GetInstance();
    // Lets a tool or a test choose the variant that Create builds; an empty factory restores the
    // platform's own.
    static void SetFactory(Factory factory);
    // Forgets the single instance (tests, tool shutdown). OnDestroy is the host's to call.
    static void ReleaseInstance();

    // Connected means WAITING_COMMAND or PROCESSING_COMMAND, nothing else.
    static bool IsConnectedState(STATE state);

    // The driver's operations, in this order.
    virtual void Init() = 0;
    // Must tolerate a second call: the host calls it when it is destroyed and again at quit.
    virtual void OnDestroy() = 0;
    // One step of the driver; the host calls it once per frame with the frame's elapsed seconds.
    virtual void Update(float dt) = 0;
    virtual STATE GetState() = 0;
    virtual ERROR GetError() = 0;
    virtual float GetProgress() = 0; // percent
    virtual bool ScanDevices() = 0;
    virtual std::vector<DeviceInfo> GetDevices() = 0;
    virtual void Connect(const std::string& macAddr) = 0;
    virtual bool Disconnect() = 0;
    virtual bool ReadOriginDataAll() = 0;
    // `day` days before today (0 today), from 5-minute slot `position` of that day to its end.
    virtual bool ReadOriginDataSingleDay(int day, int position) = 0;
    virtual std::vector<OriginData> GetOriginDataList() = 0;
    virtual bool ReadSleepDataAll() = 0;
    virtual bool ReadSleepDataSingleDay(int day) = 0;
    virtual std::vector<SleepData> GetSleepDataList() = 0;
    virtual bool ReadStep() = 0;
    virtual int GetStep() = 0;
    virtual bool StartDetectHeart() = 0;
    virtual bool StopDetectHeart() = 0;
    // Samples received since the previous call, oldest first; the call consumes them.
    virtual std::vector<HeartData> GetHeartDataList() = 0;
    virtual bool StartDetectBP() = 0;
    virtual bool StopDetectBP() = 0;
    virtual std::vector<BpData> GetBPDataList() = 0;
    virtual bool ReadBatteryLevel() = 0;
    virtual int GetBatteryLevel() = 0; // small index, 0 lowest
    virtual std::string GetMacAddr() = 0; // empty when not connected yet
    virtual bool WritePersonInfo(bool isMan, int height, int weight, int age, int stepAim) = 0;
    virtual bool WriteLanguage(LANGUAGE lang) = 0;
    virtual bool ReadCustomSettingData() = 0;
    virtual std::shared_ptr<CustomSettingData> GetCustomSettingData() = 0; // none before a read
    virtual bool WriteCustomSetting(const CustomSetting& customSetting) = 0;
    virtual bool ReadSettingSocialMsg() = 0;
    virtual std::shared_ptr<FunctionSocailMsgData> GetSettingSocialMsg() = 0;
    virtual bool WriteSettingSocialMsg(const FunctionSocailMsgData& socialMsgData) = 0;
    virtual bool WriteSocialMsgContent(ESocailMsg socialMsg, const std::string& contactNameOrTitle,
        const std::string& contactPhoneNumber, const std::string& content)
        = 0;
    virtual bool ReadNightTurnWristData() = 0;
    virtual std::shared_ptr<NightTurnWristeData> GetNightTurnWristData() = 0;
    virtual bool WriteNightTurnWrist(const NightTurnWristSetting& nightTurnWristSetting) = 0;
    virtual bool ReadScreenStyle() = 0;
    virtual int GetScreenStyle() = 0;
    virtual bool WriteScreenStyle(int screenStyle) = 0;
    virtual bool ClearDeviceData() = 0;
    virtual bool CheckAndUpdateFirm() = 0;
    virtual CHECK_AND_UPDATE_FIRM_STATE GetCheckAndUpdateFirmState() = 0;

    bool IsConnected() { return IsConnectedState(GetState()); }

protected:
    Norvane() = default;
    Norvane(const Norvane&) = delete;
    Norvane& operator=(const Norvane&) = delete;
};

constexpr Norvane::ERROR operator|(Norvane::ERROR a, Norvane::ERROR b)
{
    return static_cast<Norvane::ERROR>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr Norvane::ERROR operator&(Norvane::ERROR a, Norvane::ERROR b)
{
    return static_cast<Norvane::ERROR>(static_cast<int32_t>(a) & static_cast<int32_t>(b));
}
constexpr Norvane::ERROR operator~(Norvane::ERROR a)
{
    return static_cast<Norvane::ERROR>(~static_cast<int32_t>(a));
}
constexpr Norvane::ERROR& operator|=(Norvane::ERROR& a, Norvane::ERROR b) { return a = a | b; }
constexpr Norvane::ERROR& operator&=(Norvane::ERROR& a, Norvane::ERROR b) { return a = a & b; }
// True when every bit of `flag` is set in `error` (false for flag NONE).
constexpr bool HasFlag(Norvane::ERROR error, Norvane::ERROR flag)
{
    return flag != Norvane::ERROR::NONE && (error & flag) == flag;
}

std::string ToString(Norvane::STATE state);
// "NONE", one name, or the set names joined by ", " lowest first ("DISCONNECTED, READ_DATA_FAIL");
// bits without a name give the number.
std::string ToString(Norvane::ERROR error);
bool TryParse(std::string_view name, Norvane::STATE& out);

} // namespace nv
