#pragma once

#include "charts/ChartInputs.h"
#include "scale/store/BodyFatScaleDB.h"
#include "storage/NorvaneDB.h"

#include <span>
#include <vector>

namespace nv {

// The stores' records as the charts' inputs, one input per record and in the same order, so that
// a page can find the record behind a chart's index.
namespace ChartRecords {

    std::vector<ChartInput::SportSlot> Sport(std::span<const NorvaneDB::HalfHourSportData> data);
    // A rate outside the band's valid bounds counts as no reading.
    std::vector<ChartInput::RateSlot> Rate(std::span<const NorvaneDB::HalfHourRateData> data);
    std::vector<ChartInput::BpSlot> Bp(std::span<const NorvaneDB::HalfHourBpData> data);
    ChartInput::Sleep Sleep(const NorvaneDB::SleepData& sleep);
    std::vector<ChartInput::Sleep> Sleep(std::span<const NorvaneDB::SleepData> data);
    // A time text that cannot be read gives a point without a time.
    std::vector<ChartInput::WeightPoint> Weight(std::span<const BodyFatScaleDB::WeightDataSetResult> data);

} // namespace ChartRecords

} // namespace nv
