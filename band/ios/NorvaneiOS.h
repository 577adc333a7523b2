/*
 * Stands in for a band with constant answers, given inline and without any member data. Commands
 * that return a bool report success at once, while the getters that would deliver their results
 * return empty lists, null records or fixed numbers. Nothing a caller does changes a later answer,
 * so the calls need no particular order.
 */
#pragma once

#include "band/Norvane.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace nv {

// The band driver of iPhones. It reaches no band: every operation answers a fixed value, so that
// the rest of the application runs there without one (the state stays PRE_INIT).
class NorvaneiOS : public Norvane {
public:
    // The command numbers of the iOS native band interface.
    enum class CMD : int32_t {
        // The values are written out and run from 0 to 31 without gaps. They are an interface to
        // native code, so a new command belongs at the end; renumbering would change what the
        // existing numbers mean.
        READ_DATA_ALL = 0,
        GET_ORIGIN_DATA_LIST = 1,
        GET_ORIGIN_HALF_HOUR_DATA_LIST = 2,
        GET_SLEEP_DATA_LIST = 3,
        READ_STEP = 4,
        GET_STEP = 5,
        START_DETECT_HEART = 6,
        STOP_DETECT_HEART = 7,
        GET_HEART_DATA_LIST = 8,
        START_DETECT_BP = 9,
        STOP_DETECT_BP = 10,
        GET_BP_DATA_LIST = 11,
        READ_BATTERY_LEVEL = 12,
        GET_BATTERY_LEVEL = 13,
        GET_MAC_ADDR = 14,
        WRITE_PERSON_INFO = 15,
        READ_CUSTOM_SETTING_DATA = 16,
        GET_CUSTOM_SETTING_DATA = 17,
        WRITE_CUSTOM_SETTING = 18,
        READ_SETTING_SOCIAL_MSG = 19,
        GET_SETTING_SOCIAL_MSG = 20,
        WRITE_SETTING_SOCIAL_MSG = 21,
        WRITE_SOCIAL_MSG_CONTENT = 22,
        READ_NIGHT_TURN_WRIST_DATA = 23,
        GET_NIGHT_TURN_WRIST_DATA = 24,
        WRITE_NIGHT_TURN_WRIST = 25,
        READ_SCREEN_STYLE = 26,
        GET_SCREEN_STYLE = 27,
        WRITE_SCREEN_STYLE = 28,
        CLEAR_DEVICE_DATA = 29,
        CHECK_AND_UPDATE_FIRM = 30,
        GET_CHECK_AND_UPDATE_FIRM_STATE = 31,
    };

    // True exactly for the text "true" (lower case, nothing around it); false for none.
    static bool StrToBool(const std::optional<std::string_view>& str);
    // A constant zero, so a layout that adds it to an offset is not shifted.
    static float GetStatusBarHeight() { return 0.0f; }

    // There is nothing to set up, step or release, so these three may be called repeatedly or not
    // at all.
    void Init() override { }
    void OnDestroy() override { }
    void Update(float) override { }
    // Init and Connect do not move the state on, so code that waits for another state would wait
    // forever.
    STATE GetState() override { return STATE::PRE_INIT; }
    ERROR GetError() override { return ERROR::NONE; }
    // The same value before, during and after a read; it is not tied to any command.
    float GetProgress() override { return 100.0f; }
    // Success here does not mean that a device was found: GetDevices stays empty afterwards.
    bool ScanDevices() override { return true; }
    std::vector<DeviceInfo> GetDevices() override { return {}; }
    // The address is ignored and no error follows, as GetError keeps answering NONE.
    void Connect(const std::string&) override { }
    bool Disconnect() override { return true; }
    bool ReadOriginDataAll() override { return true; }
    bool ReadOriginDataSingleDay(int, int) override { return true; }
    // Empty even after ReadOriginDataAll returned true, so callers must not index into the list on
    // the strength of that result. The sleep, heart and blood-pressure lists behave the same way.
    std::vector<OriginData> GetOriginDataList() override { return {}; }
    bool ReadSleepDataAll() override { return true; }
    bool ReadSleepDataSingleDay(int) override { return true; }
    std::vector<SleepData> GetSleepDataList() override { return {}; }
    bool ReadStep() override { return true; }
    // A fixed count that does not depend on ReadStep having been called.
    int GetStep() override { return 1000; }
    bool StartDetectHeart() override { return true; }
    bool StopDetectHeart() override { return true; }
    std::vector<HeartData> GetHeartDataList() override { return {}; }
    bool StartDetectBP() override { return true; }
    bool StopDetectBP() override { return true; }
    std::vector<BpData> GetBPDataList() override { return {}; }
    bool ReadBatteryLevel() override { return true; }
    int GetBatteryLevel() override { return 4; }
    // An empty string, which callers have to expect in place of an address.
    std::string GetMacAddr() override { return {}; }
    bool WritePersonInfo(bool, int, int, int, int) override { return true; }
    bool WriteLanguage(LANGUAGE) override { return true; }
    bool ReadCustomSettingData() override { return true; }
    // Null although ReadCustomSettingData reports success, so the pointer needs its own test. The
    // same holds for the social message and turn-wrist records.
    std::shared_ptr<CustomSettingData> GetCustomSettingData() override { return nullptr; }
    // The setting is dropped, and reading it back still gives null.
    bool WriteCustomSetting(const CustomSetting&) override { return true; }
    bool ReadSettingSocialMsg() override { return true; }
    std::shared_ptr<FunctionSocailMsgData> GetSettingSocialMsg() override { return nullptr; }
    bool WriteSettingSocialMsg(const FunctionSocailMsgData&) override { return true; }
    bool WriteSocialMsgContent(ESocailMsg, const std::string&, const std::string&, const std::string&) override
    {
        return true;
    }
    bool ReadNightTurnWristData() override { return true; }
    std::shared_ptr<NightTurnWristeData> GetNightTurnWristData() override { return nullptr; }
    bool WriteNightTurnWrist(const NightTurnWristSetting&) override { return true; }
    bool ReadScreenStyle() override { return true; }
    int GetScreenStyle() override { return 0; }
    // The style is not kept: GetScreenStyle answers 0 whatever was written.
    bool WriteScreenStyle(int) override { return true; }
    bool ClearDeviceData() override { return true; }
    bool CheckAndUpdateFirm() override { return true; }
    // Answers CHECK_SUCCESS even if CheckAndUpdateFirm was never called.
    CHECK_AND_UPDATE_FIRM_STATE GetCheckAndUpdateFirmState() override { return CHECK_AND_UPDATE_FIRM_STATE::CHECK_SUCCESS; }
};

} // namespace nv
