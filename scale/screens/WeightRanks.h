#pragma once

#include "scale/store/BodyFatScaleDB.h"

#include <array>

namespace nv {

// The body-composition ranks of the weight page's radar chart: 0, 0.25, 0.5, 0.75 or 1.0 per
// axis, from one value of a measurement and the user's sex. Intervals include their lower bound
// and exclude the upper one; a value in none of them ranks 0.
namespace WeightRanks {

    enum class AXIS { FAT_RATE = 0, MUSCLE = 1, BONE_MASS = 2, MOISTURE = 3, BMR = 4 };
    inline constexpr int AXIS_NUM = 5;

    // The moisture value is widened to double and compared with bounds in double precision, so
    // 52.3f (just below 52.3) ranks as below 52.3; every other comparison is in single precision.
    float Rank(AXIS axis, float value, bool isMan);
    // Fat rate, muscle, bone mass, moisture and basal metabolism, in the radar chart's order.
    std::array<float, AXIS_NUM> Evaluate(const BodyFatScaleDB::WeightDataSetResult& w, bool isMan);

} // namespace WeightRanks

} // namespace nv
