/*
 * Checks the generator of made-up band data: device scans, five-minute origin records, their
 * half-hour sums and sleep records. The creators are built with fixed seeds, and random values are
 * checked by range and by the relations between fields instead of by exact numbers.
 * GenOriginHalfHourData() is static and works on any list of records, so its rules are pinned with
 * hand-made records from Slot() first and then checked on generated five-day lists.
 */
#include "band/NorvaneDummyDataCreator.h"

#include <gtest/gtest.h>

#include <set>

namespace nv {
namespace {

using band::OriginData;

// The last address part is the table index in two decimal digits: index 10 ends in 10, not in 0A.
TEST(NorvaneDummyDataCreatorTest, AddressTableCountsInDecimal)
{
    const auto& addresses = NorvaneDummyDataCreator::DummyAddresses();
    ASSERT_EQ(addresses.size(), 30u);
    EXPECT_EQ(addresses[0], "00:01:02:03:04:00");
    EXPECT_EQ(addresses[9], "00:01:02:03:04:09");
    EXPECT_EQ(addresses[10], "00:01:02:03:04:10");
    EXPECT_EQ(addresses[29], "00:01:02:03:04:29");
}

TEST(NorvaneDummyDataCreatorTest, DeviceListsStayInRange)
{
    NorvaneDummyDataCreator creator(1u);
    const auto& addresses = NorvaneDummyDataCreator::DummyAddresses();
    const std::set<std::string> table(addresses.begin(), addresses.end());
    std::set<size_t> counts;
    // One scan may hold anything from 0 to 14 devices, so many are needed for the two count checks
    // after the loop.
    for (int i = 0; i < 500; ++i) {
        const auto devices = creator.CreateDummyDevices();
        counts.insert(devices.size());
        EXPECT_LE(devices.size(), 14u);
        for (const auto& d : devices) {
            EXPECT_EQ(d.name, "KV-ZR");
            EXPECT_TRUE(table.count(d.address)) << d.address;
            EXPECT_LE(d.rssi, 0);
            EXPECT_GE(d.rssi, -49);
        }
    }
    // Over many scans both ends of the count occur, an empty scan included.
    EXPECT_TRUE(counts.count(0));
    EXPECT_TRUE(counts.count(14));
}

// A slot's minute decides what it carries: one ending in 5, like 00:05, has a rate and zero high
// and low values, one ending in 0, like 00:10, the reverse. The loop covers 864 slots, three days
// of 288.
TEST(NorvaneDummyDataCreatorTest, OriginRecordValuesFollowTheSlot)
{
    NorvaneDummyDataCreator creator(2u);
    const DateTime day(2024, 3, 10);
    for (int k = 0; k < 288 * 3; ++k) {
        const DateTime t = day.AddMinutes(5.0 * k);
        const OriginData r = creator.GenOriginData(t);
        ASSERT_EQ(r.mTime, band::TimeData(t));
        if (t.Minute() % 10 == 5) {
            EXPECT_GE(r.rateValue, 30);
            EXPECT_LE(r.rateValue, 200);
            EXPECT_EQ(r.highValue, 0);
            EXPECT_EQ(r.lowValue, 0);
        } else {
            EXPECT_EQ(r.rateValue, 0);
            EXPECT_GE(r.highValue, 60);
            EXPECT_LE(r.highValue, 300);
            EXPECT_GE(r.lowValue, 20);
            EXPECT_LE(r.lowValue, 200);
        }
        EXPECT_GE(r.sportValue, 0);
        EXPECT_LE(r.sportValue, 65535);
        EXPECT_GE(r.stepValue, 0);
        EXPECT_LE(r.stepValue, 1000);
        EXPECT_GE(r.calValue, 0);
        EXPECT_LT(r.calValue, 10);
        EXPECT_GE(r.disValue, 0);
        EXPECT_LT(r.disValue, 10);
        EXPECT_TRUE(r.date.empty());
        EXPECT_EQ(r.wear + r.tempOne + r.tempTwo + r.calcType + r.allPackage + r.packageNumber, 0);
    }
}

// Both creators make the same calls in the same order. That order matters, as the calls on one
// creator draw on the same random sequence.
TEST(NorvaneDummyDataCreatorTest, SameSeedSameRecords)
{
    NorvaneDummyDataCreator a(42u);
    NorvaneDummyDataCreator b(42u);
    const DateTime t(2024, 3, 10, 10, 5);
    EXPECT_EQ(a.GenOriginData(t), b.GenOriginData(t));
    EXPECT_EQ(a.GenSleepData(t.Date()), b.GenSleepData(t.Date()));
}

// 13:47:23 is cut down to the slot 13:45. From there 1440 records, five times 288, go back in
// five-minute steps; the last lies 1439 steps or 7195 minutes earlier, five days less one slot,
// which is 13:50 on March 5.
TEST(NorvaneDummyDataCreatorTest, FiveDayListIsNewestFirstFromTheTruncatedNow)
{
    NorvaneDummyDataCreator creator(3u);
    const auto list = creator.GenOriginDataAll(DateTime(2024, 3, 10, 13, 47, 23));
    ASSERT_EQ(list.size(), 1440u);
    EXPECT_EQ(list.front().mTime.ToDateTime(), DateTime(2024, 3, 10, 13, 45));
    EXPECT_EQ(list.back().mTime.ToDateTime(), DateTime(2024, 3, 5, 13, 50));
    for (size_t i = 1; i < list.size(); ++i)
        ASSERT_EQ(list[i - 1].mTime.ToDateTime() - list[i].mTime.ToDateTime(), TimeSpan::FromMinutes(5)) << i;
}

// 00:04:59 falls in slot 00:00, so all but the first record lie in earlier days, and the list
// passes New Year on its way back to December 28.
TEST(NorvaneDummyDataCreatorTest, FiveDayListCrossesMonthAndYear)
{
    NorvaneDummyDataCreator creator(4u);
    const auto list = creator.GenOriginDataAll(DateTime(2024, 1, 2, 0, 4, 59));
    ASSERT_EQ(list.size(), 1440u);
    EXPECT_EQ(list.front().mTime.ToDateTime(), DateTime(2024, 1, 2, 0, 0));
    EXPECT_EQ(list.back().mTime.ToDateTime(), DateTime(2023, 12, 28, 0, 5));
}

// A day has 288 slots, so position p leaves 288 - p records, and none from 288 on. Position 200
// starts 1000 minutes into the day, at 16:40, and gives 88. Unlike the five-day list, this one is
// ascending.
TEST(NorvaneDummyDataCreatorTest, SingleDayRunsFromThePositionToTheEnd)
{
    NorvaneDummyDataCreator creator(5u);
    const DateTime day(2024, 2, 29);
    struct Case {
        int position;
        size_t count;
    };
    const Case cases[] = { { 0, 288 }, { 1, 287 }, { 200, 88 }, { 287, 1 }, { 288, 0 }, { 400, 0 } };
    for (const auto& c : cases) {
        const auto list = creator.GenOriginDataSingleDay(day, c.position);
        ASSERT_EQ(list.size(), c.count) << c.position;
        // The last two cases give an empty list, on which front() and back() must not be called.
        if (list.empty())
            continue;
        EXPECT_EQ(list.front().mTime.ToDateTime(), day.AddMinutes(5.0 * c.position));
        EXPECT_EQ(list.back().mTime.ToDateTime(), DateTime(2024, 2, 29, 23, 55));
        for (size_t i = 1; i < list.size(); ++i)
            ASSERT_LT(list[i - 1].mTime.ToDateTime(), list[i].mTime.ToDateTime());
    }
}

// Builds a record in March 2024 from the values the half-hour sums work on; rate, high and low
// default to 0.
OriginData Slot(int day, int hour, int minute, int steps, int sport, int rate = 0, int high = 0, int low = 0)
{
    OriginData r;
    r.mTime = band::TimeData(DateTime(2024, 3, day, hour, minute));
    r.stepValue = steps;
    r.sportValue = sport;
    r.rateValue = rate;
    r.highValue = high;
    r.lowValue = low;
    return r;
}

// A record at minute 0 or 30 closes a sum that includes itself: 2 + 3 + 4 steps give 9 at 00:30.
// The 00:35 record comes after the last boundary, so its 5 steps count in allStep, 15 in total,
// but in no half-hour entry, and no rate entry is made for its 70.
TEST(NorvaneDummyDataCreatorTest, HalfHourSumsCloseAtTheBoundaryRecord)
{
    // Ascending: the sum at 00:30 covers 00:05 to 00:30, 00:00 stands alone.
    const std::vector<OriginData> records = {
        Slot(10, 0, 0, 1, 10, 0, 120, 80),
        Slot(10, 0, 5, 2, 20),
        Slot(10, 0, 25, 3, 30),
        Slot(10, 0, 30, 4, 40, 0, 130, 85),
        Slot(10, 0, 35, 5, 50, 70),
    };
    const auto runs = NorvaneDummyDataCreator::GenOriginHalfHourData(records);
    ASSERT_EQ(runs.size(), 1u);
    const auto& run = runs[0];
    EXPECT_EQ(run.allStep, 15);
    ASSERT_EQ(run.halfHourSportDatas.size(), 2u);
    EXPECT_EQ(run.halfHourSportDatas[0].stepValue, 1);
    EXPECT_EQ(run.halfHourSportDatas[0].sportValue, 10);
    EXPECT_EQ(run.halfHourSportDatas[1].stepValue, 9);
    EXPECT_EQ(run.halfHourSportDatas[1].sportValue, 90);
    EXPECT_EQ(run.halfHourSportDatas[1].time, records[3].mTime);
    EXPECT_EQ(run.halfHourSportDatas[1].calValue, 0);
    EXPECT_EQ(run.halfHourSportDatas[1].disValue, 0);
    ASSERT_EQ(run.halfHourBps.size(), 2u);
    EXPECT_EQ(run.halfHourBps[1].highValue, 130);
    EXPECT_EQ(run.halfHourBps[1].lowValue, 85);
    ASSERT_EQ(run.halfHourRateDatas.size(), 2u);
    EXPECT_EQ(run.halfHourRateDatas[0].rateValue, 0);
    EXPECT_TRUE(run.halfHourRateDatas[0].date.empty());
}

// With a descending list the boundary is the earliest record of its sum instead of the latest: 100
// + 200 steps close at 00:00 of day 11, and 7 + 8 at 23:30 of day 10.
TEST(NorvaneDummyDataCreatorTest, HalfHourRunsSplitByDayOfMonthAndResetTheSums)
{
    // Newest first, across midnight: the steps after the last boundary of day 11 do not leak into
    // day 10's first boundary.
    const std::vector<OriginData> records = {
        Slot(11, 0, 5, 100, 1),
        Slot(11, 0, 0, 200, 2),
        Slot(10, 23, 55, 7, 3),
        Slot(10, 23, 30, 8, 4),
    };
    const auto runs = NorvaneDummyDataCreator::GenOriginHalfHourData(records);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].allStep, 300);
    ASSERT_EQ(runs[0].halfHourSportDatas.size(), 1u);
    EXPECT_EQ(runs[0].halfHourSportDatas[0].stepValue, 300);
    EXPECT_EQ(runs[1].allStep, 15);
    ASSERT_EQ(runs[1].halfHourSportDatas.size(), 1u);
    EXPECT_EQ(runs[1].halfHourSportDatas[0].stepValue, 15);
    EXPECT_EQ(runs[1].halfHourSportDatas[0].sportValue, 7);

    EXPECT_TRUE(NorvaneDummyDataCreator::GenOriginHalfHourData({}).empty());
}

// From 13:45 on March 10 back to 13:50 on March 5 the list touches six days. From 23:55 it ends
// exactly at 00:00 on March 6, hence five.
TEST(NorvaneDummyDataCreatorTest, FiveDaySummaryRuns)
{
    NorvaneDummyDataCreator creator(6u);
    struct Case {
        DateTime now;
        size_t runs;
    };
    // Part of today, four whole days, part of the fifth day back; a list that starts at 23:55 is
    // exactly five whole days.
    const Case cases[] = { { DateTime(2024, 3, 10, 13, 47, 23), 6 }, { DateTime(2024, 3, 10, 23, 59, 0), 5 } };
    for (const auto& c : cases) {
        const auto list = creator.GenOriginDataAll(c.now);
        const auto runs = NorvaneDummyDataCreator::GenOriginHalfHourData(list);
        ASSERT_EQ(runs.size(), c.runs) << c.now.ToString();
        // The steps of the list must all turn up in the runs' allStep values, those outside any
        // closed half hour included.
        int steps = 0;
        for (const auto& r : list)
            steps += r.stepValue;
        int summed = 0;
        for (const auto& run : runs)
            summed += run.allStep;
        EXPECT_EQ(summed, steps);
    }
    // The list is newest first, so runs[0] is the partial day and runs[1] a whole one. The last
    // boundary up to 13:45 is 13:30, the 28th counted from 00:00.
    const auto runs = NorvaneDummyDataCreator::GenOriginHalfHourData(creator.GenOriginDataAll(DateTime(2024, 3, 10, 13, 47)));
    // Today 00:00 to 13:45 holds 28 boundaries; a whole day 48.
    EXPECT_EQ(runs[0].halfHourSportDatas.size(), 28u);
    EXPECT_EQ(runs[1].halfHourSportDatas.size(), 48u);
    EXPECT_EQ(runs[1].halfHourRateDatas.size(), 48u);
    EXPECT_EQ(runs[1].halfHourBps.size(), 48u);
}

// The parts of a record are tied together: the total is deep plus low, the length of the line
// follows from the total, and sleepUp is sleepDown plus the total. With 719 + 719 minutes from
// 23:59, sleepUp falls at 23:57 on the next day, so it may lie outside the requested day.
TEST(NorvaneDummyDataCreatorTest, SleepRecordIsConsistent)
{
    NorvaneDummyDataCreator creator(7u);
    const DateTime day(2019, 12, 1);
    for (int i = 0; i < 2000; ++i) {
        const auto s = creator.GenSleepData(day);
        ASSERT_EQ(s.Date, "2019-12-1");
        EXPECT_GE(s.sleepQulity, 1);
        EXPECT_LE(s.sleepQulity, 5);
        EXPECT_GE(s.wakeCount, 0);
        EXPECT_LE(s.wakeCount, 9);
        EXPECT_GE(s.deepSleepTime, 0);
        EXPECT_LE(s.deepSleepTime, 719);
        EXPECT_GE(s.lowSleepTime, 0);
        EXPECT_LE(s.lowSleepTime, 719);
        EXPECT_EQ(s.allSleepTime, s.deepSleepTime + s.lowSleepTime);
        // One character per whole 5 minutes: none below 5, 287 for 719 + 719.
        ASSERT_EQ(s.sleepLine.size(), static_cast<size_t>(s.allSleepTime / 5));
        EXPECT_EQ(s.sleepLine.find_first_not_of("012"), std::string::npos);
        const DateTime down = s.sleepDown.ToDateTime();
        EXPECT_GE(down, day);
        EXPECT_LE(down, day.AddMinutes(1439));
        EXPECT_EQ(s.sleepUp.ToDateTime() - down, TimeSpan::FromMinutes(s.allSleepTime));
        EXPECT_EQ(s.cali_flag, 0);
    }
}

// Months and days below 10 stay one digit wide, so these strings do not sort by date.
TEST(NorvaneDummyDataCreatorTest, SleepDateHasNoLeadingZeros)
{
    NorvaneDummyDataCreator creator(8u);
    EXPECT_EQ(creator.GenSleepData(DateTime(2019, 3, 7)).Date, "2019-3-7");
    EXPECT_EQ(creator.GenSleepData(DateTime(2024, 10, 31)).Date, "2024-10-31");
}

} // namespace
} // namespace nv
