#pragma once

#include "scale/store/BodyFatScaleDB.h"

#include <string>

namespace nv::test {

// A measurement at a local time text with the given weight and a few fixed values.
inline BodyFatScaleDB::WeightDataSetResult Measurement(const std::string& time, float weight)
{
    BodyFatScaleDB::WeightDataSetResult w;
    w.strDateTime = time;
    w.weightsum = weight;
    w.BMI = 22.5f;
    w.fatRate = 18.25f;
    w.newAdc = 491;
    return w;
}

} // namespace nv::test
