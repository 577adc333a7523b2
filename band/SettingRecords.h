#pragma once

#include "band/NorvaneTypes.h"
#include "band/TimeData.h"

#include <memory>
#include <string>

// The band's own settings, in the form read from the band and in the form written to it. The
// connection controller keeps the read forms and the settings screens change them in place, so
// these records travel as std::shared_ptr.
namespace nv::band {

struct CustomSetting;

// The band's switchable functions as read.
struct CustomSettingData {
    ECustomStatus status = ECustomStatus::FAIL;
    bool is24Hour = false;
    EFunctionStatus metricSystem = EFunctionStatus::UNSUPPORT; // SUPPORT_OPEN metric, SUPPORT_CLOSE imperial
    EFunctionStatus autoHeartDetect = EFunctionStatus::UNSUPPORT;
    EFunctionStatus autoBpDetect = EFunctionStatus::UNSUPPORT;
    EFunctionStatus sportOverRemain = EFunctionStatus::UNSUPPORT;
    EFunctionStatus voiceBpHeart = EFunctionStatus::UNSUPPORT;
    EFunctionStatus findPhoneUi = EFunctionStatus::UNSUPPORT;
    EFunctionStatus secondsWatch = EFunctionStatus::UNSUPPORT;
    EFunctionStatus lowSpo2hRemain = EFunctionStatus::UNSUPPORT;
    EFunctionStatus skin = EFunctionStatus::UNSUPPORT; // wear detection
    EFunctionStatus autoIncall = EFunctionStatus::UNSUPPORT;
    int skinLevel = 0;

    CustomSettingData() = default;
    // Back from the written form: status FAIL and skinLevel 0, the two detections and the metric
    // switch as open/close (metric UNSUPPORT when the band has none), the rest copied.
    explicit CustomSettingData(const CustomSetting& setting);

    bool operator==(const CustomSettingData&) const = default;
};

// The same functions in the form written to the band.
struct CustomSetting {
    bool isHaveMetricSystem = false;
    bool isMetricSystem = false;
    bool is24Hour = false;
    bool isOpenAutoHeartDetect = false;
    bool isOpenAutoBpDetect = false;
    EFunctionStatus isOpenSportRemain = EFunctionStatus::UNSUPPORT;
    EFunctionStatus isOpenVoiceBpHeart = EFunctionStatus::UNSUPPORT;
    EFunctionStatus isOpenFindPhoneUI = EFunctionStatus::UNSUPPORT;
    EFunctionStatus isOpenStopWatch = EFunctionStatus::UNSUPPORT;
    EFunctionStatus isOpenSpo2hLowRemind = EFunctionStatus::UNSUPPORT;
    EFunctionStatus isOpenWearDetectSkin = EFunctionStatus::UNSUPPORT;
    EFunctionStatus isOpenAutoInCall = EFunctionStatus::UNSUPPORT;

    CustomSetting() = default;
    // status and skinLevel are not carried.
    explicit CustomSetting(const CustomSettingData& data);

    // True for SUPPORT, SUPPORT_OPEN and SUPPORT_CLOSE.
    static bool IsSupport(EFunctionStatus status);

    // "isHaveMetricSystem:True/.../isOpenAutoInCall:UNSUPPORT".
    std::string ToString() const;

    bool operator==(const CustomSetting&) const = default;
};

// Which notification sources the band forwards. A new record has all sixteen UNSUPPORT.
struct FunctionSocailMsgData {
    EFunctionStatus phone = EFunctionStatus::UNSUPPORT;
    EFunctionStatus msg = EFunctionStatus::UNSUPPORT; // SMS
    EFunctionStatus wechat = EFunctionStatus::UNSUPPORT;
    EFunctionStatus qq = EFunctionStatus::UNSUPPORT;
    EFunctionStatus sina = EFunctionStatus::UNSUPPORT;
    EFunctionStatus facebook = EFunctionStatus::UNSUPPORT;
    EFunctionStatus twitter = EFunctionStatus::UNSUPPORT;
    EFunctionStatus flickr = EFunctionStatus::UNSUPPORT;
    EFunctionStatus Linkin = EFunctionStatus::UNSUPPORT;
    EFunctionStatus whats = EFunctionStatus::UNSUPPORT;
    EFunctionStatus line = EFunctionStatus::UNSUPPORT;
    EFunctionStatus instagram = EFunctionStatus::UNSUPPORT;
    EFunctionStatus snapchat = EFunctionStatus::UNSUPPORT;
    EFunctionStatus skype = EFunctionStatus::UNSUPPORT;
    EFunctionStatus gmail = EFunctionStatus::UNSUPPORT;
    EFunctionStatus other = EFunctionStatus::UNSUPPORT;

    bool operator==(const FunctionSocailMsgData&) const = default;
};

struct NightTurnWristSetting;

// The band's turn-wrist detection as read: the gesture is recognised only between a start and an
// end time of day (only hour and minute count), with a sensitivity level.
struct NightTurnWristeData {
    ENightTurnWristeStatus OprateStauts = ENightTurnWristeStatus::SUCCESS;
    bool isSupportCustomSettingTime = false;
    bool nightTureWirsteStatusOpen = false;
    std::shared_ptr<TimeData> startTime = std::make_shared<TimeData>();
    std::shared_ptr<TimeData> endTime = std::make_shared<TimeData>();
    int level = 0;
    int defaultLevel = 0;

    NightTurnWristeData() = default;
    // The open flag, the level and the two time objects themselves (shared, not copied).
    explicit NightTurnWristeData(const NightTurnWristSetting& setting);

    // "open:True, start:2024/01/01 06:00:00 end:... level:5".
    std::string ToString() const;
};

// The turn-wrist settings in the form written.
struct NightTurnWristSetting {
    bool isOpen = false;
    std::shared_ptr<TimeData> startTime = std::make_shared<TimeData>();
    std::shared_ptr<TimeData> endTime = std::make_shared<TimeData>();
    int level = 5;

    NightTurnWristSetting() = default;
    // The start and end times are the read record's own objects, not copies.
    explicit NightTurnWristSetting(const NightTurnWristeData& data);
};

} // namespace nv::band
