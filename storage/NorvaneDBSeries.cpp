// The half-hour series drawn by the graphs, and the text forms of the stored records.
#include "storage/NorvaneDB.h"

#include "platform/Format.h"

namespace nv {
namespace {

// Reduces a list of time-stamped records to series for drawing. The rate and sport series sort the
// records into 48 slots of 30 minutes, counted from the day of the first record, while the blood
// pressure series keeps single readings and only filters them. The step, calorie and distance
// figures are then folded from the finished sport series. Records must come in ascending time,
// since the first one sets the day and each slot's scan stops early.
constexpr int SLOT_COUNT = 48;
constexpr double SLOT_MINUTES = 30;

// Indices of the records of slot [start, end): scanning from the first record, stopping at the
// first one at or after the end, keeping those at or after the start.
template <typename Fn>
void ForEachInSlot(const std::vector<NorvaneDB::OriginData>& records, DateTime start, DateTime end, Fn&& fn)
{
    for (const auto& r : records) {
        // Stopping here is only right for ascending times: a late record out of order would hide
        // those behind it. The end is exclusive, so a record at exactly 10:30 belongs to the slot
        // that starts then, not to the one before.
        if (r.mDateTime >= end)
            break;
        if (r.mDateTime >= start)
            fn(r);
    }
}

} // namespace

std::string NorvaneDB::OriginData::ToString() const
{
    return Format("DT:{0} R:{1} ST:{2} SP:{3} H:{4} L:{5} C:{6} D:{7}", mDateTime, mRateValue, mStepValue,
        mSportValue, mHighValue, mLowValue, mCalValue, mDisValue);
}

std::string NorvaneDB::HalfHourRateData::ToString() const { return Format("DT:{0} R:{1}", mDateTime, mRateValue); }

int NorvaneDB::HalfHourRateData::GetSportValueType() const
{
    // The value graded is the sum over a slot, not a single record: 100, 150 and 200 in one half
    // hour make 450, which gives 1.
    if (mSportValue <= 220)
        return 0;
    if (mSportValue <= 700)
        return 1;
    if (mSportValue <= 1400)
        return 2;
    if (mSportValue <= 3200)
        return 3;
    return 4;
}

std::string NorvaneDB::HalfHourBpData::ToString() const
{
    return Format("DT:{0} H:{1} L:{2}", mDateTime, mHighValue, mLowValue);
}

std::string NorvaneDB::HalfHourSportData::ToString() const
{
    return Format("DT:{0} ST:{1} SP:{2} C:{3} D:{4}", mDateTime, mStepValue, mSportValue, mCalValue, mDisValue);
}

std::string NorvaneDB::SleepData::ToString() const
{
    return Format("D:{0} SQ:{1} WC:{2} DS:{3} LS:{4} AS:{5} SL:{6} SD:{7} SU:{8}", mDate, mSleepQuality, mWakeCount,
        mDeepSleepTime, mLowSleepTime, mAllSleepTime, mSleepLine, mSleepDown, mSleepUp);
}

std::vector<NorvaneDB::HalfHourRateData> NorvaneDB::GenHalfHourRateData(const std::vector<OriginData>& originData) const
{
    std::vector<HalfHourRateData> series;
    if (originData.empty())
        return series;
    // Reading the first record needs the empty check above; records of a later day fall outside
    // all the slots.
    const DateTime base = originData.front().mDateTime.Date();
    for (int k = 0; k < SLOT_COUNT; ++k) {
        const DateTime start = base.AddMinutes(SLOT_MINUTES * k);
        // Slots after the newest stored record have no data yet; today's series ends there.
        if (start > mOriginLatest)
            break;
        int64_t rateSum = 0;
        int rateCount = 0;
        int sport = 0;
        ForEachInSlot(originData, start, start.AddMinutes(SLOT_MINUTES), [&](const OriginData& r) {
            // A rate outside the limits is kept out of both sum and count, so it cannot pull the
            // average; the record's sport value is still added below.
            if (r.mRateValue >= RATE_VALID_LOW && r.mRateValue <= RATE_VALID_HIGH) {
                rateSum += r.mRateValue;
                ++rateCount;
            }
            sport += r.mSportValue;
        });
        // The integer division drops the fraction: valid rates 70 and 75 give 145 / 2 = 72. A slot
        // without a valid rate gets 0, which also avoids dividing by zero.
        series.push_back({ start, rateCount > 0 ? static_cast<int>(rateSum / rateCount) : 0, sport });
    }
    return series;
}

std::vector<NorvaneDB::HalfHourBpData> NorvaneDB::GenHalfHourBpData(const std::vector<OriginData>& originData)
{
    std::vector<HalfHourBpData> series;
    for (const auto& r : originData) {
        // Both pressures must be within their inclusive limits or the whole record is dropped.
        // Those kept carry their own time rather than a slot's start.
        if (r.mHighValue >= BP_HIGH_VALID_LOW && r.mHighValue <= BP_HIGH_VALID_HIGH
            && r.mLowValue >= BP_LOW_VALID_LOW && r.mLowValue <= BP_LOW_VALID_HIGH)
            series.push_back({ r.mDateTime, r.mHighValue, r.mLowValue });
    }
    return series;
}

std::vector<NorvaneDB::HalfHourSportData> NorvaneDB::GenHalfHourSportData(const std::vector<OriginData>& originData)
{
    std::vector<HalfHourSportData> series;
    if (originData.empty())
        return series;
    series.reserve(SLOT_COUNT);
    const DateTime base = originData.front().mDateTime.Date();
    // Unlike the rate series, this one runs through the whole day, so any non-empty input yields
    // 48 entries, with zeros where a slot has no records.
    for (int k = 0; k < SLOT_COUNT; ++k) {
        const DateTime start = base.AddMinutes(SLOT_MINUTES * k);
        int steps = 0;
        int sport = 0;
        double cal = 0;
        double dis = 0;
        ForEachInSlot(originData, start, start.AddMinutes(SLOT_MINUTES), [&](const OriginData& r) {
            steps += r.mStepValue;
            // Too high a sport value is left out alone; the record's steps, calories and distance
            // still count.
            if (r.mSportValue <= SPORT_VALID_HIGH)
                sport += r.mSportValue;
            cal += r.mCalValue;
            dis += r.mDisValue;
        });
        // Sums are kept in double and narrowed to float once, so rounding does not build up per
        // record.
        series.push_back({ start, steps, sport, static_cast<float>(cal), static_cast<float>(dis) });
    }
    return series;
}

int NorvaneDB::GetTotalStep(const std::vector<HalfHourSportData>& sportData)
{
    int total = 0;
    for (const auto& s : sportData)
        total += s.mStepValue;
    return total;
}

int NorvaneDB::GetMaxStep(const std::vector<HalfHourSportData>& sportData)
{
    // Starting from 0 makes an empty series give 0.
    int max = 0;
    for (const auto& s : sportData)
        if (s.mStepValue > max)
            max = s.mStepValue;
    return max;
}

float NorvaneDB::GetTotalCal(const std::vector<HalfHourSportData>& sportData)
{
    float total = 0;
    for (const auto& s : sportData)
        total += s.mCalValue;
    return total;
}

float NorvaneDB::GetTotalDis(const std::vector<HalfHourSportData>& sportData)
{
    float total = 0;
    for (const auto& s : sportData)
        total += s.mDisValue;
    return total;
}

} // namespace nv
