/*
 * Checks that ChartRecords turns store records into chart points one for one and in their order.
 * Each test builds records by hand, converts them with one or more of the class's functions and
 * compares the fields. A value that cannot be used does not drop its record: the point stays, with
 * a zero rate or without a time.
 */
#include "ui/chartrecords/ChartRecords.h"

#include <gtest/gtest.h>

#include <vector>

using namespace nv;

namespace {

const DateTime AT(2024, 5, 10, 9, 30);

// Rate and activity class are judged apart: a rate of 201 gives bpm 0, yet its sport value of 5000
// still gives class 4.
TEST(ChartRecordsTest, RatesOutsideTheBandsBoundsAreNoReadingAndActivityGetsItsClass)
{
    const struct {
        int rate, sport;
        int bpm, activityClass;
    } cases[] = {
        { 29, 0, 0, 0 },      // below the valid bounds
        { 30, 220, 30, 0 },   // the lowest valid rate; rest up to 220
        { 72, 221, 72, 1 },
        { 90, 700, 90, 1 },
        { 110, 1400, 110, 2 },
        { 150, 3200, 150, 3 },
        { 200, 3201, 200, 4 }, // the highest valid rate
        { 201, 5000, 0, 4 },
        { 0, 0, 0, 0 },        // not measured
    };
    std::vector<NorvaneDB::HalfHourRateData> records;
    for (const auto& c : cases)
        records.push_back({ AT, c.rate, c.sport });
    const auto slots = ChartRecords::Rate(records);
    // Asserted before the loop, which uses one index for both lists.
    ASSERT_EQ(slots.size(), std::size(cases));
    for (std::size_t i = 0; i < slots.size(); ++i) {
        SCOPED_TRACE(cases[i].rate);
        EXPECT_EQ(slots[i].time, AT);
        EXPECT_EQ(slots[i].bpm, cases[i].bpm);
        EXPECT_EQ(slots[i].activityClass, cases[i].activityClass);
    }
}

TEST(ChartRecordsTest, SportBpAndSleepKeepTheirValuesInOrder)
{
    NorvaneDB::HalfHourSportData sport;
    sport.mDateTime = AT;
    sport.mStepValue = 812;
    sport.mSportValue = 2000;
    sport.mCalValue = 31.5f;
    sport.mDisValue = 0.6f;
    const auto s = ChartRecords::Sport(std::vector { sport });
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].time, AT);
    EXPECT_EQ(s[0].steps, 812);
    EXPECT_FLOAT_EQ(s[0].distance, 0.6f);
    EXPECT_FLOAT_EQ(s[0].calories, 31.5f);

    const auto bp = ChartRecords::Bp(std::vector<NorvaneDB::HalfHourBpData> { { AT, 131, 84 }, { AT.AddMinutes(30), 120, 70 } });
    ASSERT_EQ(bp.size(), 2u);
    EXPECT_EQ(bp[1].time, AT.AddMinutes(30));
    EXPECT_EQ(bp[0].high, 131);
    EXPECT_EQ(bp[0].low, 84);

    NorvaneDB::SleepData night;
    night.mSleepDown = AT.AddHours(-10);
    night.mSleepUp = AT.AddHours(-9);
    // Twelve characters for the hour from 23:30 to 0:30, one for each five minutes.
    night.mSleepLine = "001122001100";
    // The same night twice: equal records are not merged.
    const auto sleeps = ChartRecords::Sleep(std::vector { night, night });
    ASSERT_EQ(sleeps.size(), 2u);
    EXPECT_EQ(sleeps[1].down, night.mSleepDown);
    EXPECT_EQ(sleeps[1].up, night.mSleepUp);
    EXPECT_EQ(sleeps[1].stages, night.mSleepLine);
}

TEST(ChartRecordsTest, AWeightWhoseTimeCannotBeReadKeepsItsPlaceWithoutATime)
{
    BodyFatScaleDB::WeightDataSetResult good, bad;
    good.strDateTime = "2024-05-10 09:30:00";
    good.weightsum = 64.2f;
    bad.strDateTime = "yesterday";
    bad.weightsum = 65.0f;
    // The unreadable one stands in the middle, so dropping it would shift the last point and show
    // in the size.
    const auto points = ChartRecords::Weight(std::vector { good, bad, good });
    ASSERT_EQ(points.size(), 3u);
    ASSERT_TRUE(points[0].time.has_value());
    EXPECT_EQ(*points[0].time, AT);
    EXPECT_FLOAT_EQ(points[0].kg, 64.2f);
    EXPECT_FALSE(points[1].time.has_value());
    EXPECT_FLOAT_EQ(points[1].kg, 65.0f);
    EXPECT_TRUE(points[2].time.has_value());
}

} // namespace
