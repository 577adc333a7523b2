#pragma once

#include "band/TimeData.h"

#include <cstdint>
#include <string>
#include <vector>

// Records that the band reports: scan results, the 5-minute activity and vital log, sleep and
// live detection samples. Field names and their order are those of the plug-in's JSON (JsonFields).
namespace nv::band {

// One band found by a scan. The address is the key by which bands are told apart.
struct DeviceInfo {
    std::string name;
    std::string address; // "00:01:02:03:04:00"
    int rssi = 0;

    // "name,address,rssi".
    std::string ToString() const;

    bool operator==(const DeviceInfo&) const = default;
};

// One 5-minute record. Only mTime, the rate, sport, step, pressure, calorie and distance values
// are kept by the data store; the rest is the band's own bookkeeping, carried as it came.
struct OriginData {
    std::string date;
    int allPackage = 0;
    int packageNumber = 0;
    TimeData mTime; // start of the slot
    int rateValue = 0; // bpm, 0 when not measured in the slot
    int sportValue = 0;
    int stepValue = 0;
    int highValue = 0; // systolic, 0 when not measured
    int lowValue = 0; // diastolic, 0 when not measured
    int wear = 0;
    int tempOne = 0;
    int tempTwo = 0;
    double calValue = 0; // as the band reports it
    double disValue = 0; // as the band reports it
    int calcType = 0;

    bool operator==(const OriginData&) const = default;

    static constexpr auto JsonFields()
    {
        return std::tuple { JsonField("date", &OriginData::date), JsonField("allPackage", &OriginData::allPackage),
            JsonField("packageNumber", &OriginData::packageNumber), JsonField("mTime", &OriginData::mTime),
            JsonField("rateValue", &OriginData::rateValue), JsonField("sportValue", &OriginData::sportValue),
            JsonField("stepValue", &OriginData::stepValue), JsonField("highValue", &OriginData::highValue),
            JsonField("lowValue", &OriginData::lowValue), JsonField("wear", &OriginData::wear),
            JsonField("tempOne", &OriginData::tempOne), JsonField("tempTwo", &OriginData::tempTwo),
            JsonField("calValue", &OriginData::calValue), JsonField("disValue", &OriginData::disValue),
            JsonField("calcType", &OriginData::calcType) };
    }
};

// Half-hour summaries made by the simulated band from its 5-minute records.
struct HalfHourRateData {
    std::string date;
    TimeData time;
    int rateValue = 0;
};

struct HalfHourBpData {
    std::string date;
    TimeData time;
    int highValue = 0;
    int lowValue = 0;
};

struct HalfHourSportData {
    std::string date;
    TimeData time;
    int stepValue = 0;
    int sportValue = 0;
    double disValue = 0;
    double calValue = 0;
};

struct OriginHalfHourData {
    std::vector<HalfHourRateData> halfHourRateDatas;
    std::vector<HalfHourBpData> halfHourBps;
    std::vector<HalfHourSportData> halfHourSportDatas;
    int allStep = 0; // steps of the whole day
};

// One sleep record.
struct SleepData {
    // The day the record belongs to: year, month and day joined by "-" without leading zeros
    // ("2019-3-7").
    std::string Date;
    int cali_flag = 0;
    int sleepQulity = 0;
    int wakeCount = 0;
    int deepSleepTime = 0; // minutes
    int lowSleepTime = 0; // minutes
    int allSleepTime = 0; // deep + low, minutes
    // One character per 5 minutes from falling asleep: "0" light, "1" deep, "2" awake.
    std::string sleepLine;
    TimeData sleepDown;
    TimeData sleepUp;

    bool operator==(const SleepData&) const = default;

    static constexpr auto JsonFields()
    {
        return std::tuple { JsonField("Date", &SleepData::Date), JsonField("cali_flag", &SleepData::cali_flag),
            JsonField("sleepQulity", &SleepData::sleepQulity), JsonField("wakeCount", &SleepData::wakeCount),
            JsonField("deepSleepTime", &SleepData::deepSleepTime),
            JsonField("lowSleepTime", &SleepData::lowSleepTime),
            JsonField("allSleepTime", &SleepData::allSleepTime), JsonField("sleepLine", &SleepData::sleepLine),
            JsonField("sleepDown", &SleepData::sleepDown), JsonField("sleepUp", &SleepData::sleepUp) };
    }
};

// One sample of a running heart detection.
struct HeartData {
    enum class HeartStatus : int32_t {
        STATE_INIT = 0,
        STATE_HEART_BUSY = 1,
        STATE_HEART_DETECT = 2,
        STATE_HEART_WEAR_ERROR = 3,
        STATE_HEART_NORMAL = 4,
    };

    HeartStatus heartStatus = HeartStatus::STATE_INIT;
    int data = 0; // bpm

    bool operator==(const HeartData&) const = default;
};

// One sample of a running blood-pressure detection.
struct BpData {
    enum class BPDetectStatus : int32_t {
        STATE_BP_BUSY = 0,
        STATE_BP_NORMAL = 1,
    };

    BPDetectStatus status = BPDetectStatus::STATE_BP_BUSY;
    int progress = 0;
    int highPressure = 0;
    int lowPressure = 0;
    bool isHaveProgress = false;

    bool operator==(const BpData&) const = default;
};

std::string ToString(HeartData::HeartStatus value);
std::string ToString(BpData::BPDetectStatus value);
bool TryParse(std::string_view name, HeartData::HeartStatus& out);
bool TryParse(std::string_view name, BpData::BPDetectStatus& out);

} // namespace nv::band
