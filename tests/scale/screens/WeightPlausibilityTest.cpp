/*
 * Runs WeightPlausibility::IsPlausible over a table of readings. Each row takes a fresh plausible
 * reading, changes it and states the verdict expected, so a false verdict can only come from that
 * row's change. Both ends of the weight range are tried from inside and outside.
 */
#include "scale/screens/WeightPlausibility.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace nv {
namespace {

using W = BodyFatScaleDB::WeightDataSetResult;

// The base must stay plausible itself, or the rows expecting false would pass without testing
// their own figure.
W Typical()
{
    W w;
    w.weightsum = 65.3f;
    w.BMI = 22.6f;
    w.fatRate = 18.5f;
    w.muscle = 58.0f;
    w.moisture = 54.0f;
    w.boneMass = 3.1f;
    w.subcutaneousFat = 15.7f;
    w.BMR = 1520;
    w.proteinRate = 16.4f;
    w.visceralFat = 7;
    w.physicalAge = 33;
    w.newAdc = 510;
    return w;
}

TEST(WeightPlausibilityTest, WeightBoundsAndEachFigureOutsideItsRange)
{
    // NaN compares false with every number, so a check of the form "below low or above high" would
    // let it through.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        const char* what;
        // Works by reference, so a row can set one field or, as the weight-only row does, replace
        // the whole reading.
        std::function<void(W&)> change;
        bool plausible;
    } cases[] = {
        { "a typical reading", [](W&) { }, true },
        { "20 kg, the lowest", [](W& w) { w.weightsum = 20.0f; }, true },
        { "250 kg, the highest", [](W& w) { w.weightsum = 250.0f; }, true },
        { "19.9 kg", [](W& w) { w.weightsum = 19.9f; }, false },
        { "250.1 kg", [](W& w) { w.weightsum = 250.1f; }, false },
        { "no weight", [](W& w) { w.weightsum = 0; }, false },
        { "weight not a number", [nan](W& w) { w.weightsum = nan; }, false },
        { "only the weight measured", [](W& w) { w = W {}; w.weightsum = 70.0f; }, true },
        { "fat rate over 100 %", [](W& w) { w.fatRate = 100.5f; }, false },
        { "negative muscle", [](W& w) { w.muscle = -1.0f; }, false },
        { "moisture 100 %", [](W& w) { w.moisture = 100.0f; }, true },
        { "protein infinite", [inf](W& w) { w.proteinRate = inf; }, false },
        { "subcutaneous fat over 100 %", [](W& w) { w.subcutaneousFat = 130.0f; }, false },
        { "BMI 301", [](W& w) { w.BMI = 301.4f; }, false },
        { "bone mass 25", [](W& w) { w.boneMass = 25.0f; }, false },
        { "basal metabolism negative", [](W& w) { w.BMR = -5.0f; }, false },
        { "visceral fat 61", [](W& w) { w.visceralFat = 61.0f; }, false },
        { "physical age 200", [](W& w) { w.physicalAge = 200.0f; }, false },
        { "impedance not a number", [nan](W& w) { w.newAdc = nan; }, false },
    };
    for (const auto& c : cases) {
        W w = Typical();
        c.change(w);
        // The loop goes on after a mismatch, so the row's text is needed to tell which one failed.
        EXPECT_EQ(WeightPlausibility::IsPlausible(w), c.plausible) << c.what;
    }
}

} // namespace
} // namespace nv
