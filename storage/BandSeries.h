#pragma once

#include "storage/NorvaneDB.h"

#include <vector>

namespace nv {

// The series the graphs draw, computed in memory from one day's five-minute records (ascending,
// as the store returns them): half-hour rate, blood pressure and sport series, and their sums.
class BandSeries {
public:
    using OriginData = NorvaneDB::OriginData;
    using HalfHourRateData = NorvaneDB::HalfHourRateData;
    using HalfHourBpData = NorvaneDB::HalfHourBpData;
    using HalfHourSportData = NorvaneDB::HalfHourSportData;

    // Half-hour rates and sport sums, ending with the slot that holds `originLatest` (the
    // newest stored record).
    static std::vector<NorvaneDB::HalfHourRateData> Rate(const std::vector<OriginData>& originData, DateTime originLatest);
    static std::vector<NorvaneDB::HalfHourBpData> Bp(const std::vector<OriginData>& originData);
    static std::vector<HalfHourSportData> Sport(const std::vector<OriginData>& originData);
    static int TotalStep(const std::vector<HalfHourSportData>& sportData);
    static int MaxStep(const std::vector<HalfHourSportData>& sportData);
    static float TotalCal(const std::vector<HalfHourSportData>& sportData);
    static float TotalDis(const std::vector<HalfHourSportData>& sportData);
};

} // namespace nv
