// Week, month and year summaries of each measure against figures worked out by hand on small
// stores: a week with a missing day, a month across a clock change, a leap year.
#include "storage/TrendQuery.h"

#include "platform/util/Util.h"
#include "storage/NorvaneDB.h"
#include "tests/storage/NorvaneDBTestSupport.h"
#include "tests/storage/StorageTestSupport.h"

#include <algorithm>

namespace nv {
namespace {

using test::Origin;

// Stores records directly, with no band, and summarizes them. The store is opened in SetUp and not
// on construction because the data folder is set there, after the members exist.
class TrendQueryTest : public test::StorageFixture {
protected:
    void SetUp() override
    {
        StorageFixture::SetUp();
        mDB.Init(nullptr);
    }
    // Builds a new TrendQuery for each call, so what one call leaves for the next is in the
    // database and not in the query object. The 1000 is the step goal that goalDays counts
    // against.
    TrendSummary Run(TrendMeasure m, TrendPeriod p, DateTime date, DayOfWeek first = DayOfWeek::Monday)
    {
        return TrendQuery(mDB.GetDatabase(), nullptr, 1000).Summarize(m, p, date, first);
    }

    NorvaneDB mDB;
};

TEST_F(TrendQueryTest, PeriodRangesFollowTheWeekStartAndTheCalendar)
{
    struct Case {
        TrendPeriod period;
        DateTime date;
        DayOfWeek first;
        // The range is half open: to is the first day after the period.
        DateTime from, to;
    };
    // For Friday 2027-01-01 a Monday week starts four days earlier and a Sunday week five, both in
    // the old year. The first case also drops the hour, 15:00, and the third shows that a date on
    // the week's first day starts its own week.
    const Case cases[] = {
        // 2027-01-01 is a Friday.
        { TrendPeriod::WEEK, DateTime(2027, 1, 1, 15), DayOfWeek::Monday, DateTime(2026, 12, 28), DateTime(2027, 1, 4) },
        { TrendPeriod::WEEK, DateTime(2027, 1, 1), DayOfWeek::Sunday, DateTime(2026, 12, 27), DateTime(2027, 1, 3) },
        { TrendPeriod::WEEK, DateTime(2026, 12, 27), DayOfWeek::Sunday, DateTime(2026, 12, 27), DateTime(2027, 1, 3) },
        { TrendPeriod::MONTH, DateTime(2024, 2, 29), DayOfWeek::Monday, DateTime(2024, 2, 1), DateTime(2024, 3, 1) },
        { TrendPeriod::MONTH, DateTime(2026, 12, 31), DayOfWeek::Monday, DateTime(2026, 12, 1), DateTime(2027, 1, 1) },
        { TrendPeriod::YEAR, DateTime(2024, 7, 4), DayOfWeek::Monday, DateTime(2024, 1, 1), DateTime(2025, 1, 1) },
    };
    for (const auto& c : cases) {
        const auto r = PeriodRange(c.period, c.date, c.first);
        EXPECT_EQ(r.from, c.from) << c.date.ToString();
        EXPECT_EQ(r.to, c.to) << c.date.ToString();
    }
}

TEST_F(TrendQueryTest, WeekOfStepsSkipsTheMissingDay)
{
    // Mon 2026-12-28 .. Sun 2027-01-03; Wednesday has nothing. The goal is 1000.
    mDB.StoreToDB({
        Origin(DateTime(2026, 12, 28, 8), 0, 600, 0, 0, 0, 10.0, 0.5),
        Origin(DateTime(2026, 12, 28, 23, 55), 0, 600, 0, 0, 0, 10.0, 0.5),
        Origin(DateTime(2026, 12, 29, 0), 0, 300),
        Origin(DateTime(2026, 12, 31, 12), 0, 0),
        Origin(DateTime(2027, 1, 3, 23, 55), 0, 2000, 0, 0, 0, 8.0, 1.0),
        Origin(DateTime(2027, 1, 4, 0), 0, 9999), // next week
        Origin(DateTime(2026, 12, 27, 23, 55), 0, 9999), // last week
    });
    // The date asked for is the empty Wednesday itself; it merely picks the week and needs no data
    // of its own.
    const auto s = Run(TrendMeasure::STEPS, TrendPeriod::WEEK, DateTime(2026, 12, 30));
    // Monday, Tuesday, Thursday and Sunday. Thursday's record has 0 steps but still makes it a day
    // with data, unlike Wednesday, which has no record.
    EXPECT_EQ(s.dataDays, 4);
    EXPECT_EQ(s.totalSteps, 3500);
    EXPECT_DOUBLE_EQ(s.totalCal, 28.0);
    EXPECT_DOUBLE_EQ(s.totalDis, 2.0);
    // Monday reaches the goal with 600 + 600 although neither record does alone; Sunday has 2000.
    EXPECT_EQ(s.goalDays, 2);
    ASSERT_EQ(s.buckets.size(), 7u);
    EXPECT_TRUE(s.buckets[0].hasData);
    EXPECT_DOUBLE_EQ(s.buckets[0].value, 1200);
    EXPECT_FALSE(s.buckets[2].hasData);
}

TEST_F(TrendQueryTest, MonthAcrossTheSpringChangeKeepsEachRecordOnItsLocalDay)
{
    // Set before storing, so that the local times below are taken by Berlin's rules and not by the
    // fixture's UTC.
    SetZone("Europe/Berlin"); // clocks go forward on 2026-03-29 at 02:00
    mDB.StoreToDB({
        Origin(DateTime(2026, 3, 28, 23, 55), 0, 100),
        Origin(DateTime(2026, 3, 29, 0, 0), 0, 10),
        Origin(DateTime(2026, 3, 29, 3, 0), 0, 20),
        Origin(DateTime(2026, 3, 29, 23, 55), 0, 30),
        Origin(DateTime(2026, 3, 30, 0, 0), 0, 1000),
        Origin(DateTime(2026, 4, 1, 0, 0), 0, 5000),
    });
    const auto s = Run(TrendMeasure::STEPS, TrendPeriod::MONTH, DateTime(2026, 3, 5));
    ASSERT_EQ(s.buckets.size(), 31u);
    EXPECT_DOUBLE_EQ(s.buckets[27].value, 100);
    // 10 + 20 + 30. The day has 23 hours; counting 24 from its midnight would reach 01:00 on the
    // 30th and draw in the 1000 steps recorded at 00:00.
    EXPECT_DOUBLE_EQ(s.buckets[28].value, 60);
    EXPECT_DOUBLE_EQ(s.buckets[29].value, 1000);
    // 100 + 60 + 1000; the record of 1 April at 00:00 lies on the range's end and stays out.
    EXPECT_EQ(s.totalSteps, 1160);
    EXPECT_EQ(s.dataDays, 3);
    // The 30th has exactly 1000 steps, so meeting the goal is enough.
    EXPECT_EQ(s.goalDays, 1);
}

TEST_F(TrendQueryTest, LeapYearCountsTheLeapDayAndBarsByMonth)
{
    mDB.StoreToDB({
        Origin(DateTime(2024, 2, 28, 12), 0, 100),
        Origin(DateTime(2024, 2, 29, 12), 0, 300),
        Origin(DateTime(2024, 3, 1, 12), 0, 1000),
        Origin(DateTime(2024, 12, 31, 23, 55), 0, 7),
        Origin(DateTime(2025, 1, 1, 0), 0, 9999),
    });
    const auto s = Run(TrendMeasure::STEPS, TrendPeriod::YEAR, DateTime(2024, 6, 1));
    // 100 + 300 + 1000 + 7. The total adds raw steps, while the bars of a year are daily means:
    // February's is 400 over its two days with data, not over 29.
    EXPECT_EQ(s.totalSteps, 1407);
    EXPECT_EQ(s.dataDays, 4);
    ASSERT_EQ(s.buckets.size(), 12u);
    EXPECT_DOUBLE_EQ(s.buckets[1].value, 200); // February: the mean of its two days
    EXPECT_DOUBLE_EQ(s.buckets[2].value, 1000);
    EXPECT_FALSE(s.buckets[0].hasData);
    EXPECT_TRUE(s.buckets[11].hasData);
}

TEST_F(TrendQueryTest, RestingRateIsTheLowestHalfHourOfTheNightElseOfTheDay)
{
    // Monday: a night 2026-12-27 23:00 - 2026-12-28 06:00 whose lowest half hour is 23:30 (50,
    // the mean of 49 and 51), below a daytime 40 that does not count. Tuesday: no night, the
    // lowest half hour of the day is 61 (60 and 62; 20 and 250 are not rates).
    mDB.StoreToDB({
        Origin(DateTime(2026, 12, 27, 23, 30), 49),
        Origin(DateTime(2026, 12, 27, 23, 35), 51),
        Origin(DateTime(2026, 12, 28, 2, 0), 58),
        Origin(DateTime(2026, 12, 28, 14, 0), 40),
        Origin(DateTime(2026, 12, 29, 9, 0), 60),
        Origin(DateTime(2026, 12, 29, 9, 5), 62),
        Origin(DateTime(2026, 12, 29, 9, 10), 20),
        Origin(DateTime(2026, 12, 29, 12, 0), 250),
        Origin(DateTime(2026, 12, 29, 13, 0), 70),
    });
    // 120 and 300 minutes make 420, so the night that starts at 23:00 ends at 06:00. It takes in
    // the 02:00 record and leaves out the one at 14:00.
    mDB.StoreToDB({ test::Sleep("2026-12-28", DateTime(2026, 12, 27, 23, 0), 120, 300, "0") });
    const auto s = Run(TrendMeasure::HEART_RATE, TrendPeriod::WEEK, DateTime(2026, 12, 28));
    EXPECT_EQ(s.dataDays, 2);
    EXPECT_DOUBLE_EQ(s.buckets[0].value, 50);
    // The half hour from 09:00 gives (60 + 62) / 2. Had the 20 at 09:10 counted, it would be about
    // 47.
    EXPECT_DOUBLE_EQ(s.buckets[1].value, 61);
    EXPECT_DOUBLE_EQ(s.restingRate, 55.5);
}

TEST_F(TrendQueryTest, BloodPressureSleepAndStressFigures)
{
    mDB.StoreToDB({
        Origin(DateTime(2026, 12, 28, 8), 0, 0, 0, 120, 80),
        Origin(DateTime(2026, 12, 28, 9), 0, 0, 0, 140, 90),
        Origin(DateTime(2026, 12, 30, 9), 0, 0, 0, 100, 60),
        Origin(DateTime(2026, 12, 30, 10), 0, 0, 0, 301, 90), // not a reading
    });
    const auto bp = Run(TrendMeasure::BLOOD_PRESSURE, TrendPeriod::WEEK, DateTime(2026, 12, 28));
    EXPECT_EQ(bp.readings, 3);
    EXPECT_DOUBLE_EQ(bp.meanHigh, 120);
    // The record with 301 is dropped whole, so its 90 does not enter this mean of 80, 90 and 60.
    EXPECT_DOUBLE_EQ(bp.meanLow, 230.0 / 3);
    EXPECT_EQ(bp.highestHigh, 140);
    EXPECT_EQ(bp.highestLow, 90);
    EXPECT_EQ(bp.lowestHigh, 100);
    EXPECT_EQ(bp.lowestLow, 60);
    EXPECT_EQ(bp.dataDays, 2);

    // Bed at 23:00 and 01:00 averages to midnight, not noon.
    mDB.StoreToDB({
        test::Sleep("2026-12-28", DateTime(2026, 12, 27, 23, 0), 60, 360, "0"),
        test::Sleep("2026-12-29", DateTime(2026, 12, 29, 1, 0), 120, 300, "0"),
    });
    const auto sleep = Run(TrendMeasure::SLEEP, TrendPeriod::WEEK, DateTime(2026, 12, 28));
    EXPECT_EQ(sleep.dataDays, 2);
    EXPECT_DOUBLE_EQ(sleep.meanAsleep, 420);
    EXPECT_DOUBLE_EQ(sleep.meanDeep, 90);
    // In minutes after midnight the two are 1380 and 60, whose plain mean is 720. With 23:00 taken
    // as -60 the mean is 0.
    EXPECT_DOUBLE_EQ(sleep.meanBed, 0);
    // Both nights last 420 minutes, so they end at 06:00 and 08:00.
    EXPECT_DOUBLE_EQ(sleep.meanRise, 7 * 60);

    mDB.AddStressCheckHistoryData(DateTime(2026, 12, 1, 9), 40);
    mDB.AddStressCheckHistoryData(DateTime(2026, 12, 1, 21), 60);
    mDB.AddStressCheckHistoryData(DateTime(2026, 12, 31, 9), 80);
    mDB.AddStressCheckHistoryData(DateTime(2027, 1, 1, 0), 10);
    const auto stress = Run(TrendMeasure::STRESS, TrendPeriod::MONTH, DateTime(2026, 12, 15));
    EXPECT_EQ(stress.checks, 3);
    // The mean is over checks, (40 + 60 + 80) / 3; a mean of the two days' means would be 65. The
    // check at 2027-01-01 00:00 belongs to the next month.
    EXPECT_DOUBLE_EQ(stress.meanScore, 60);
    EXPECT_EQ(stress.dataDays, 2);
}

TEST_F(TrendQueryTest, MonthAcrossTheAutumnChangeGivesItsLongDayTwentyFiveHours)
{
    SetZone("Europe/Berlin"); // clocks go back on 2026-10-25 at 03:00: that day has 25 hours
    mDB.StoreToDB({
        Origin(DateTime(2026, 10, 25, 1, 55), 70, 10),
        Origin(DateTime(2026, 10, 25, 3, 5), 60, 20),
        Origin(DateTime(2026, 10, 25, 23, 30), 45, 30), // after 23:00, which is 24 h past midnight
        Origin(DateTime(2026, 10, 26, 0, 10), 40, 1000),
    });
    const auto steps = Run(TrendMeasure::STEPS, TrendPeriod::MONTH, DateTime(2026, 10, 1));
    ASSERT_EQ(steps.buckets.size(), 31u);
    // 10 + 20 + 30. A day cut at 24 hours would end at 23:00 and hand the 23:30 record to the
    // 26th, giving 30 and 1030.
    EXPECT_DOUBLE_EQ(steps.buckets[24].value, 60);
    EXPECT_DOUBLE_EQ(steps.buckets[25].value, 1000);
    const auto rate = Run(TrendMeasure::HEART_RATE, TrendPeriod::MONTH, DateTime(2026, 10, 1));
    // No sleep is stored, so the lowest half hour of the day counts, which is the 45 in its
    // twenty-fifth hour.
    EXPECT_DOUBLE_EQ(rate.buckets[24].value, 45);
    EXPECT_DOUBLE_EQ(rate.buckets[25].value, 40);
    // Lowest and highest are taken among the days' resting rates, not among single records, so the
    // 70 at 01:55 does not appear.
    EXPECT_EQ(rate.restingLowest, 40);
    EXPECT_EQ(rate.restingHighest, 45);
}

TEST_F(TrendQueryTest, TheLeapDayHoldsEachMeasure)
{
    const DateTime leap(2024, 2, 29);
    mDB.StoreToDB({
        Origin(leap.AddHours(9), 64, 500, 0, 130, 85),
        Origin(leap.AddHours(9).AddMinutes(5), 66, 700, 0, 110, 75),
    });
    mDB.StoreToDB({ test::Sleep("2024-02-29", DateTime(2024, 2, 28, 22, 30), 90, 330, "0") });
    mDB.AddStressCheckHistoryData(leap.AddHours(20), 500);
    for (auto m : { TrendMeasure::STEPS, TrendMeasure::HEART_RATE, TrendMeasure::BLOOD_PRESSURE, TrendMeasure::SLEEP,
             TrendMeasure::STRESS }) {
        const auto s = Run(m, TrendPeriod::MONTH, leap);
        ASSERT_EQ(s.buckets.size(), 29u);
        EXPECT_EQ(s.dataDays, 1) << static_cast<int>(m);
        // Index 28 is the 29th. The sleep counts here though it began on the 28th, since it ended
        // at 05:30 on the leap day.
        EXPECT_TRUE(s.buckets[28].hasData) << static_cast<int>(m);
    }
    const auto week = Run(TrendMeasure::BLOOD_PRESSURE, TrendPeriod::WEEK, leap); // Mon 26 Feb - Sun 3 Mar
    EXPECT_EQ(week.range.from, DateTime(2024, 2, 26));
    // The leap day is a Thursday, index 3 in a Monday week. value holds the mean of the high
    // readings, (130 + 110) / 2, and value2 that of the low ones, (85 + 75) / 2.
    EXPECT_DOUBLE_EQ(week.buckets[3].value, 120);
    EXPECT_DOUBLE_EQ(week.buckets[3].value2, 80);
    EXPECT_EQ(week.highestHigh, 130);
    EXPECT_EQ(week.lowestLow, 75);
    const auto sleep = Run(TrendMeasure::SLEEP, TrendPeriod::YEAR, leap);
    EXPECT_DOUBLE_EQ(sleep.buckets[1].value, 420);
    // A bed time before midnight comes back as minutes of the clock, 1350, and not as -90.
    EXPECT_DOUBLE_EQ(sleep.meanBed, 22 * 60 + 30);
    EXPECT_DOUBLE_EQ(sleep.meanRise, 5 * 60 + 30);
    // No rate in the night: the day's lowest half hour, 09:00 with both records, (64 + 66) / 2.
    EXPECT_DOUBLE_EQ(Run(TrendMeasure::HEART_RATE, TrendPeriod::YEAR, leap).buckets[1].value, 65);
}

TEST_F(TrendQueryTest, ADaysSleepIsWhatEndsInItAndItsNightTheLongest)
{
    mDB.StoreToDB({
        test::Sleep("2026-12-28", DateTime(2026, 12, 27, 23, 0), 60, 300, "0"), // up 05:00
        test::Sleep("2026-12-28", DateTime(2026, 12, 28, 14, 0), 0, 60, "0"), // a nap to 15:00
        test::Sleep("2026-12-29", DateTime(2026, 12, 29, 0, 30), 120, 300, "0"), // up 07:30
        // Dated by the evening it starts on, as the simulated band dates its nights: it is the
        // night before Thursday.
        test::Sleep("2026-12-30", DateTime(2026, 12, 30, 22, 0), 60, 420, "0"), // up 06:00
    });
    const auto s = Run(TrendMeasure::SLEEP, TrendPeriod::WEEK, DateTime(2026, 12, 28));
    EXPECT_EQ(s.dataDays, 3);
    EXPECT_FALSE(s.buckets[2].hasData);
    EXPECT_DOUBLE_EQ(s.buckets[3].value, 480);
    // Monday adds the nap to its night, 360 + 60 = 420; Tuesday has 120 + 300 and Thursday 60 +
    // 420. The mean is 440.
    EXPECT_DOUBLE_EQ(s.meanAsleep, (420 + 420 + 480) / 3.0);
    EXPECT_DOUBLE_EQ(s.meanDeep, 80);
    // The longest sleep of a day sets its bed time, so the nap at 14:00 is ignored. Around
    // midnight the three are -60, 30 and -120, mean -50, which is 23:10.
    EXPECT_DOUBLE_EQ(s.meanBed, 23 * 60 + 10); // 23:00, 00:30, 22:00
    EXPECT_DOUBLE_EQ(s.meanRise, 6 * 60 + 10); // 05:00, 07:30, 06:00
    // The same nights are the heart rate's.
    mDB.StoreToDB({ Origin(DateTime(2026, 12, 31, 3), 48), Origin(DateTime(2026, 12, 31, 12), 40) });
    // Thursday's night runs from 22:00 to 06:00, so the 48 at 03:00 counts and the lower 40 at
    // noon does not.
    EXPECT_DOUBLE_EQ(Run(TrendMeasure::HEART_RATE, TrendPeriod::WEEK, DateTime(2026, 12, 28)).buckets[3].value, 48);
}

TEST_F(TrendQueryTest, ADaysSummaryFollowsTheRecordsTheBandBrings)
{
    // Reads one number from a query that names its column N. The query must return a row, as COUNT
    // does even on an empty table.
    const auto count = [this](const char* sql) { return mDB.GetDatabase()->ExecuteQuery(sql)->Rows[0].AsInt("N"); };
    mDB.StoreToDB({ Origin(DateTime(2026, 12, 28, 8), 60, 100, 0, 120, 80), Origin(DateTime(2026, 12, 29, 8), 62, 50) });
    auto s = Run(TrendMeasure::STEPS, TrendPeriod::WEEK, DateTime(2026, 12, 28));
    EXPECT_EQ(s.totalSteps, 150);
    // After the query there is one summary row for each day with records, and nothing is left
    // waiting to be summed again.
    EXPECT_EQ(count("SELECT COUNT(*) AS N FROM DAY_SUMMARY"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) AS N FROM DAY_SUMMARY_STALE"), 0);

    // A later load brings more of Monday and stores one of its slots again with other values.
    mDB.StoreToDB({ Origin(DateTime(2026, 12, 28, 8), 50, 300, 0, 150, 95), Origin(DateTime(2026, 12, 28, 21), 55, 7) });
    // Has to be read before the next Run, which works off the stale entries.
    EXPECT_EQ(count("SELECT COUNT(*) AS N FROM DAY_SUMMARY_STALE"), 2);
    s = Run(TrendMeasure::STEPS, TrendPeriod::WEEK, DateTime(2026, 12, 28));
    // 300 + 7 + 50. The 08:00 slot was stored again, so its 100 is replaced and not added to;
    // otherwise the sum would be 457.
    EXPECT_EQ(s.totalSteps, 357);
    EXPECT_DOUBLE_EQ(s.buckets[0].value, 307);
    const auto bp = Run(TrendMeasure::BLOOD_PRESSURE, TrendPeriod::WEEK, DateTime(2026, 12, 28));
    // The slot's first pressure, 120 over 80, went with the old record, and the 21:00 record
    // carries none.
    EXPECT_EQ(bp.readings, 1);
    EXPECT_EQ(bp.highestHigh, 150);
    EXPECT_EQ(bp.lowestLow, 95);
    const auto rate = Run(TrendMeasure::HEART_RATE, TrendPeriod::WEEK, DateTime(2026, 12, 28));
    EXPECT_DOUBLE_EQ(rate.buckets[0].value, 50);
    EXPECT_DOUBLE_EQ(rate.buckets[1].value, 62);
    // The summary read back is what the records give.
    EXPECT_EQ(Run(TrendMeasure::STEPS, TrendPeriod::WEEK, DateTime(2026, 12, 28)).totalSteps, 357);

    // Records removed from the store leave no day behind.
    mDB.DeleteAllRecords();
    EXPECT_EQ(Run(TrendMeasure::STEPS, TrendPeriod::WEEK, DateTime(2026, 12, 28)).dataDays, 0);
    mDB.StoreToDB({ Origin(DateTime(2026, 12, 30, 8), 60, 10) });
    // Deletes by plain SQL, past the store's own methods, so the summary has to follow changes
    // made in the database itself. The query below comes before the row count because it brings
    // the summary table up to date.
    mDB.GetDatabase()->ExecuteNonQuery("DELETE FROM ORIGIN_DATA");
    EXPECT_EQ(Run(TrendMeasure::STEPS, TrendPeriod::WEEK, DateTime(2026, 12, 28)).dataDays, 0);
    EXPECT_EQ(count("SELECT COUNT(*) AS N FROM DAY_SUMMARY"), 0);
}

TEST_F(TrendQueryTest, PeriodWithoutDataHoldsNoDay)
{
    for (auto m : { TrendMeasure::STEPS, TrendMeasure::HEART_RATE, TrendMeasure::BLOOD_PRESSURE, TrendMeasure::SLEEP,
             TrendMeasure::WEIGHT, TrendMeasure::STRESS }) {
        const auto s = Run(m, TrendPeriod::MONTH, DateTime(2026, 2, 10));
        EXPECT_EQ(s.dataDays, 0);
        // A period without records still gets a bucket for each day, 28 in February 2026, so
        // buckets can be indexed by day whatever the store holds.
        ASSERT_EQ(s.buckets.size(), 28u);
        EXPECT_TRUE(std::none_of(s.buckets.begin(), s.buckets.end(), [](const TrendBucket& b) { return b.hasData; }));
    }
}

} // namespace
} // namespace nv
