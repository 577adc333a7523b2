/*
 * Checks how WeightRanks turns body values into ranks between 0 and 1. Rank is tested one axis at
 * a time, by value and sex, and Evaluate on a whole measurement, whose five ranks come back in one
 * array.
 */
#include "scale/screens/WeightRanks.h"

#include <gtest/gtest.h>

namespace nv {
namespace {

using AXIS = WeightRanks::AXIS;

TEST(WeightRanksTest, TheTablesAtTheirBoundsForBothSexes)
{
    const struct {
        AXIS axis;
        float value;
        bool isMan;
        float rank;
    } cases[] = {
        { AXIS::FAT_RATE, 18.0f, true, 0.75f },
        { AXIS::FAT_RATE, 17.9f, true, 1.0f },
        { AXIS::FAT_RATE, 13.0f, true, 1.0f },
        { AXIS::FAT_RATE, 36.0f, true, 0.0f },
        { AXIS::FAT_RATE, 4.9f, false, 0.0f },
        { AXIS::FAT_RATE, 22.0f, false, 1.0f },
        { AXIS::MUSCLE, 29.9f, false, 0.0f },
        { AXIS::MUSCLE, 30.0f, false, 0.25f },
        { AXIS::MUSCLE, 60.0f, true, 1.0f },
        { AXIS::MUSCLE, 59.9f, true, 0.75f },
        { AXIS::BONE_MASS, 4.0f, true, 1.0f },
        { AXIS::BONE_MASS, 6.0f, false, 0.75f },
        { AXIS::BONE_MASS, 9.0f, true, 0.0f },
        // 52.3f widened lies just below 52.3.
        { AXIS::MOISTURE, 52.3f, true, 0.75f },
        { AXIS::MOISTURE, 52.31f, true, 1.0f },
        { AXIS::MOISTURE, 55.7f, true, 0.75f }, // 55.7f widened lies just above 55.7
        { AXIS::MOISTURE, 48.1f, false, 0.75f },
        { AXIS::MOISTURE, 44.1f, true, 0.0f },
        { AXIS::BMR, 1300.0f, true, 0.0f },
        { AXIS::BMR, 1300.0f, false, 1.0f },
        { AXIS::BMR, 1301.0f, true, 0.25f },
        { AXIS::BMR, 1500.0f, true, 1.0f },
    };
    for (const auto& c : cases)
        EXPECT_EQ(WeightRanks::Rank(c.axis, c.value, c.isMan), c.rank)
            << static_cast<int>(c.axis) << " " << c.value << (c.isMan ? " man" : " woman");
}

// The leading 1.0 belongs to the fat rate of 15, which lies between 13.0 and 17.9 in the table
// above. The closing 0.0 belongs to the BMR of 1200, below the 1300 that ranks 0.0 for a man.
TEST(WeightRanksTest, EvaluateGivesTheRadarChartsOrder)
{
    BodyFatScaleDB::WeightDataSetResult w;
    w.fatRate = 15;
    w.muscle = 50;
    w.boneMass = 2.5f;
    w.moisture = 45;
    w.BMR = 1200;
    EXPECT_EQ(WeightRanks::Evaluate(w, true), (std::array<float, 5> { 1.0f, 0.5f, 0.5f, 0.25f, 0.0f }));
}

} // namespace
} // namespace nv
