#pragma once

#include "scale/store/BodyFatScaleDB.h"

namespace nv {

// Whether a scale's result can be a person's: a weight of 20 to 250 kg and every body-composition
// figure within its physical range. A figure of 0 is one the scale did not measure (no contact
// with bare feet) and passes. A reading that fails is the scale's fault and is not stored.
namespace WeightPlausibility {

    inline constexpr float MIN_WEIGHT_KG = 20.0f;
    inline constexpr float MAX_WEIGHT_KG = 250.0f;

    bool IsPlausible(const BodyFatScaleDB::WeightDataSetResult& w);

} // namespace WeightPlausibility

} // namespace nv
