/*
 * Converts the band's settings between the form read from it and the form written to it, and
 * writes them as text for the log. The conversions are constructors, one for each direction, and
 * they are not exact inverses: fields that only the read form has fall back to fixed values, and
 * some statuses shrink to a bool. The turn-wrist conversions pass on the same time objects, so a
 * change to a time through one record shows in the other.
 */
#include "band/SettingRecords.h"

#include "platform/Format.h"

namespace nv::band {
namespace {

EFunctionStatus OpenOrClose(bool isOpen) { return isOpen ? EFunctionStatus::SUPPORT_OPEN : EFunctionStatus::SUPPORT_CLOSE; }

// A missing time object (a record filled by hand) reads as the all-zero time.
std::string TimeText(const std::shared_ptr<TimeData>& time) { return time ? time->ToString() : TimeData().ToString(); }

} // namespace

// The two detections come from bools, so they end up open or closed and never UNSUPPORT: an
// autoHeartDetect read as UNSUPPORT becomes SUPPORT_CLOSE after a trip through CustomSetting.
CustomSettingData::CustomSettingData(const CustomSetting& setting)
    : status(ECustomStatus::FAIL)
    , is24Hour(setting.is24Hour)
    , metricSystem(setting.isHaveMetricSystem ? OpenOrClose(setting.isMetricSystem) : EFunctionStatus::UNSUPPORT)
    , autoHeartDetect(OpenOrClose(setting.isOpenAutoHeartDetect))
    , autoBpDetect(OpenOrClose(setting.isOpenAutoBpDetect))
    , sportOverRemain(setting.isOpenSportRemain)
    , voiceBpHeart(setting.isOpenVoiceBpHeart)
    , findPhoneUi(setting.isOpenFindPhoneUI)
    , secondsWatch(setting.isOpenStopWatch)
    , lowSpo2hRemain(setting.isOpenSpo2hLowRemind)
    , skin(setting.isOpenWearDetectSkin)
    , autoIncall(setting.isOpenAutoInCall)
    , skinLevel(0)
{
}

// The metric switch is split into two bools, whether it exists and whether it is on. A plain
// SUPPORT gives true and false, which the conversion back turns into SUPPORT_CLOSE.
CustomSetting::CustomSetting(const CustomSettingData& data)
    : isHaveMetricSystem(IsSupport(data.metricSystem))
    , isMetricSystem(data.metricSystem == EFunctionStatus::SUPPORT_OPEN)
    , is24Hour(data.is24Hour)
    , isOpenAutoHeartDetect(data.autoHeartDetect == EFunctionStatus::SUPPORT_OPEN)
    , isOpenAutoBpDetect(data.autoBpDetect == EFunctionStatus::SUPPORT_OPEN)
    , isOpenSportRemain(data.sportOverRemain)
    , isOpenVoiceBpHeart(data.voiceBpHeart)
    , isOpenFindPhoneUI(data.findPhoneUi)
    , isOpenStopWatch(data.secondsWatch)
    , isOpenSpo2hLowRemind(data.lowSpo2hRemain)
    , isOpenWearDetectSkin(data.skin)
    , isOpenAutoInCall(data.autoIncall)
{
}

bool CustomSetting::IsSupport(EFunctionStatus status)
{
    switch (status) {
    case EFunctionStatus::SUPPORT:
    case EFunctionStatus::SUPPORT_OPEN:
    case EFunctionStatus::SUPPORT_CLOSE:
        return true;
    case EFunctionStatus::UNSUPPORT:
    case EFunctionStatus::UNKONW:
        return false;
    }
    // Reached only by a number that is no enumerator, such as a cast 5; it counts as unsupported.
    return false;
}

std::string CustomSetting::ToString() const
{
    return Format("isHaveMetricSystem:{0}/isMetricSystem:{1}/is24Hour:{2}/isOpenAutoHeartDetect:{3}/isOpenAutoBpDetect{4}",
               isHaveMetricSystem, isMetricSystem, is24Hour, isOpenAutoHeartDetect, isOpenAutoBpDetect)
        + Format("/isOpenSportRemain:{0}/isOpenVoiceBpHeart:{1}/isOpenFindPhoneUI:{2}/isOpenStopWatch:{3}/isOpenSpo2hLowRemind{4}",
            isOpenSportRemain, isOpenVoiceBpHeart, isOpenFindPhoneUI, isOpenStopWatch, isOpenSpo2hLowRemind)
        + Format("/isOpenWearDetectSkin:{0}/isOpenAutoInCall:{1}", isOpenWearDetectSkin, isOpenAutoInCall);
}

// The status, the custom-time flag and the default level keep their initial values: SUCCESS, false
// and 0.
NightTurnWristeData::NightTurnWristeData(const NightTurnWristSetting& setting)
    : nightTureWirsteStatusOpen(setting.isOpen)
    , startTime(setting.startTime)
    , endTime(setting.endTime)
    , level(setting.level)
{
}

std::string NightTurnWristeData::ToString() const
{
    return Format("open:{0}, start:{1} end:{2} level:{3}", nightTureWirsteStatusOpen, TimeText(startTime),
        TimeText(endTime), level);
}

NightTurnWristSetting::NightTurnWristSetting(const NightTurnWristeData& data)
    : isOpen(data.nightTureWirsteStatusOpen)
    , startTime(data.startTime)
    , endTime(data.endTime)
    , level(data.level)
{
}

} // namespace nv::band
