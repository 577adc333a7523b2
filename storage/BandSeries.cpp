#include "storage/BandSeries.h"

#include "platform/util/Util.h"

namespace nv {
namespace {

constexpr int64_t SLOT_SECONDS = 30 * 60;

// The half-hour slots of a local day, by real time from its 00:00 to the next day's 00:00: 48 on
// most days, 46 or 50 when the clocks move by an hour (47 or 49 by half an hour).
struct DaySlots {
    int64_t start = 0;
    int count = 0;

    explicit DaySlots(DateTime day)
        : start(Util::DateTimeToUnixTime(day.Date()))
    {
        const int64_t end = Util::DateTimeToUnixTime(day.Date().AddDays(1));
        count = static_cast<int>((end - start + SLOT_SECONDS - 1) / SLOT_SECONDS);
    }
    int64_t Start(int k) const { return start + SLOT_SECONDS * k; }
};

// The records' instants, in the order given: the slots are real half hours, and within the hour
// repeated in autumn the wall-clock times do not rise with them.
std::vector<int64_t> InstantsOf(const std::vector<NorvaneDB::OriginData>& records)
{
    std::vector<int64_t> instants;
    instants.reserve(records.size());
    for (const auto& r : records)
        instants.push_back(Util::DateTimeToUnixTime(r.mDateTime));
    return instants;
}

// The records of slot [start, end): scanning from the first record, stopping at the first one at
// or after the end, keeping those at or after the start.
template <typename Fn>
void ForEachInSlot(const std::vector<NorvaneDB::OriginData>& records, const std::vector<int64_t>& instants,
    int64_t start, int64_t end, Fn&& fn)
{
    for (size_t i = 0; i < records.size(); ++i) {
        if (instants[i] >= end)
            break;
        if (instants[i] >= start)
            fn(records[i]);
    }
}

} // namespace

std::vector<NorvaneDB::HalfHourRateData> BandSeries::Rate(const std::vector<OriginData>& originData, DateTime originLatest)
{
    std::vector<HalfHourRateData> series;
    if (originData.empty())
        return series;
    const DaySlots slots(originData.front().mDateTime);
    const std::vector<int64_t> instants = InstantsOf(originData);
    const int64_t latest = Util::DateTimeToUnixTime(originLatest);
    for (int k = 0; k < slots.count; ++k) {
        const int64_t start = slots.Start(k);
        // Slots after the newest stored record have no data yet; today's series ends there.
        if (start > latest)
            break;
        int64_t rateSum = 0;
        int rateCount = 0;
        int sport = 0;
        ForEachInSlot(originData, instants, start, start + SLOT_SECONDS, [&](const OriginData& r) {
            if (r.mRateValue >= NorvaneDB::RATE_VALID_LOW && r.mRateValue <= NorvaneDB::RATE_VALID_HIGH) {
                rateSum += r.mRateValue;
                ++rateCount;
            }
            sport += r.mSportValue;
        });
        series.push_back(
            { Util::UnixTimeToDateTime(start), rateCount > 0 ? static_cast<int>(rateSum / rateCount) : 0, sport });
    }
    return series;
}

std::vector<NorvaneDB::HalfHourBpData> BandSeries::Bp(const std::vector<OriginData>& originData)
{
    std::vector<HalfHourBpData> series;
    for (const auto& r : originData) {
        if (r.mHighValue >= NorvaneDB::BP_HIGH_VALID_LOW && r.mHighValue <= NorvaneDB::BP_HIGH_VALID_HIGH
            && r.mLowValue >= NorvaneDB::BP_LOW_VALID_LOW && r.mLowValue <= NorvaneDB::BP_LOW_VALID_HIGH)
            series.push_back({ r.mDateTime, r.mHighValue, r.mLowValue });
    }
    return series;
}

std::vector<NorvaneDB::HalfHourSportData> BandSeries::Sport(const std::vector<OriginData>& originData)
{
    std::vector<HalfHourSportData> series;
    if (originData.empty())
        return series;
    const DaySlots slots(originData.front().mDateTime);
    const std::vector<int64_t> instants = InstantsOf(originData);
    series.reserve(static_cast<size_t>(slots.count));
    for (int k = 0; k < slots.count; ++k) {
        const int64_t start = slots.Start(k);
        int steps = 0;
        int sport = 0;
        double cal = 0;
        double dis = 0;
        ForEachInSlot(originData, instants, start, start + SLOT_SECONDS, [&](const OriginData& r) {
            steps += r.mStepValue;
            if (r.mSportValue <= NorvaneDB::SPORT_VALID_HIGH)
                sport += r.mSportValue;
            cal += r.mCalValue;
            dis += r.mDisValue;
        });
        series.push_back(
            { Util::UnixTimeToDateTime(start), steps, sport, static_cast<float>(cal), static_cast<float>(dis) });
    }
    return series;
}

int BandSeries::TotalStep(const std::vector<HalfHourSportData>& sportData)
{
    int total = 0;
    for (const auto& s : sportData)
        total += s.mStepValue;
    return total;
}

int BandSeries::MaxStep(const std::vector<HalfHourSportData>& sportData)
{
    int max = 0;
    for (const auto& s : sportData)
        if (s.mStepValue > max)
            max = s.mStepValue;
    return max;
}

float BandSeries::TotalCal(const std::vector<HalfHourSportData>& sportData)
{
    float total = 0;
    for (const auto& s : sportData)
        total += s.mCalValue;
    return total;
}

float BandSeries::TotalDis(const std::vector<HalfHourSportData>& sportData)
{
    float total = 0;
    for (const auto& s : sportData)
        total += s.mDisValue;
    return total;
}

} // namespace nv
