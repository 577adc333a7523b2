/*
 * Turns stored records into chart inputs by running one small conversion per record through a
 * shared helper. The helper appends exactly one output for each input and skips nothing, so index
 * i of a result still belongs to record i of the source. Most fields are copied as they are; heart
 * rates are filtered and weight times are parsed from text.
 */
#include "ui/chartrecords/ChartRecords.h"

namespace nv::ChartRecords {

namespace {

    template <typename Out, typename In, typename F>
    std::vector<Out> Each(std::span<const In> data, F convert)
    {
        std::vector<Out> out;
        out.reserve(data.size());
        for (const In& d : data)
            out.push_back(convert(d));
        return out;
    }

} // namespace

std::vector<ChartInput::SportSlot> Sport(std::span<const NorvaneDB::HalfHourSportData> data)
{
    return Each<ChartInput::SportSlot>(data, [](const NorvaneDB::HalfHourSportData& d) {
        return ChartInput::SportSlot { d.mDateTime, d.mStepValue, d.mDisValue, d.mCalValue };
    });
}

// Both bounds count as valid. A rate outside them becomes 0, but its slot keeps its time and
// activity class, so the sequence has no hole.
std::vector<ChartInput::RateSlot> Rate(std::span<const NorvaneDB::HalfHourRateData> data)
{
    return Each<ChartInput::RateSlot>(data, [](const NorvaneDB::HalfHourRateData& d) {
        const bool valid = d.mRateValue >= NorvaneDB::RATE_VALID_LOW && d.mRateValue <= NorvaneDB::RATE_VALID_HIGH;
        return ChartInput::RateSlot { d.mDateTime, valid ? d.mRateValue : 0, d.GetSportValueType() };
    });
}

std::vector<ChartInput::BpSlot> Bp(std::span<const NorvaneDB::HalfHourBpData> data)
{
    return Each<ChartInput::BpSlot>(data, [](const NorvaneDB::HalfHourBpData& d) {
        return ChartInput::BpSlot { d.mDateTime, d.mHighValue, d.mLowValue };
    });
}

ChartInput::Sleep Sleep(const NorvaneDB::SleepData& sleep) { return { sleep.mSleepDown, sleep.mSleepUp, sleep.mSleepLine }; }

std::vector<ChartInput::Sleep> Sleep(std::span<const NorvaneDB::SleepData> data)
{
    return Each<ChartInput::Sleep>(data, [](const NorvaneDB::SleepData& d) { return Sleep(d); });
}

std::vector<ChartInput::WeightPoint> Weight(std::span<const BodyFatScaleDB::WeightDataSetResult> data)
{
    return Each<ChartInput::WeightPoint>(data, [](const BodyFatScaleDB::WeightDataSetResult& w) {
        return ChartInput::WeightPoint { DateTime::Parse(w.strDateTime), w.weightsum };
    });
}

} // namespace nv::ChartRecords
