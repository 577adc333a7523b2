#include "scale/screens/WeightPlausibility.h"

#include <cmath>

namespace nv::WeightPlausibility {

namespace {

    bool Within(float value, float low, float high) { return std::isfinite(value) && value >= low && value <= high; }

} // namespace

bool IsPlausible(const BodyFatScaleDB::WeightDataSetResult& w)
{
    if (!Within(w.weightsum, MIN_WEIGHT_KG, MAX_WEIGHT_KG))
        return false;
    // Shares of the body weight, in percent.
    for (float share : { w.fatRate, w.muscle, w.moisture, w.subcutaneousFat, w.proteinRate })
        if (!Within(share, 0.0f, 100.0f))
            return false;
    // 250 kg on the shortest adult gives a BMI near 200.
    return Within(w.BMI, 0.0f, 200.0f) && Within(w.boneMass, 0.0f, 20.0f) && Within(w.BMR, 0.0f, 10000.0f)
        && Within(w.visceralFat, 0.0f, 60.0f) && Within(w.physicalAge, 0.0f, 150.0f) && Within(w.newAdc, 0.0f, 100000.0f);
}

} // namespace nv::WeightPlausibility
