// The band store across daylight-saving changes: whole years of 5-minute slots and sleep records
// in zones with an hour's change, a half hour's change and none, with the clock on both sides.
#include "storage/NorvaneDB.h"

#include "band/NorvaneEditor.h"
#include "platform/util/Util.h"
#include "tests/storage/FaithfulBand.h"
#include "tests/storage/NorvaneDBTestSupport.h"
#include "tests/storage/StorageTestSupport.h"

#include <cstdio>
#include <map>
#include <set>

namespace nv {
namespace {

using test::Origin;

// Length of one simulated frame in seconds, at 60 frames a second.
constexpr float DT = 1.0f / 60;

using test::BandDay;
using test::SlotRate;
using test::SlotStep;

// Converts to Unix time and back. A time inside the spring gap belongs to no instant, so it comes
// back as a different time: 02:30 on 31 March 2024 in Berlin does not survive. A time in the
// repeated autumn hour comes back as itself and counts as existing.
bool LocalExists(DateTime t) { return Util::UnixTimeToDateTime(Util::DateTimeToUnixTime(t)) == t; }

// Five-minute wall-clock slots of a day that happen (the spring gap's do not).
std::vector<DateTime> ExistingSlots(DateTime day)
{
    // Tries the 288 five-minute labels of a day. A spring day in Berlin keeps 276 of them and one
    // on Lord Howe 282. An autumn day has 288, not more, since a repeated label is listed once.
    std::vector<DateTime> slots;
    for (int k = 0; k < 288; ++k)
        if (LocalExists(day.AddMinutes(5.0 * k)))
            slots.push_back(day.AddMinutes(5.0 * k));
    return slots;
}

using test::FaithfulBand;

class NorvaneDBTimeZoneTest : public test::StorageFixture, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        StorageFixture::SetUp();
        SetZone(GetParam());
        mDB.Init(nullptr);
    }
    // Finds the days whose midnights are not 86400 seconds apart: 82800 or 90000 with an hour's
    // change, 84600 or 88200 with half an hour's. They come in calendar order, so in the southern
    // zone the longer autumn day is first. Callers must compare lengths instead of assuming which
    // is which.
    static std::vector<DateTime> ChangeDays(int year)
    {
        std::vector<DateTime> days;
        for (DateTime d(year, 1, 1); d.Year() == year; d = d.AddDays(1))
            if (Util::DateTimeToUnixTime(d.AddDays(1)) - Util::DateTimeToUnixTime(d) != 86400)
                days.push_back(d);
        return days;
    }

    NorvaneDB mDB;
};

TEST_P(NorvaneDBTimeZoneTest, EverySlotOfAYearReadsBackUnderItsOwnDayAndTime)
{
    // Stored with the clock on one side of the year's changes and read with it on the other.
    for (const auto& [storeAt, readAt] : { std::pair { DateTime(2024, 1, 15, 12, 0), DateTime(2024, 7, 15, 12, 0) },
             std::pair { DateTime(2024, 7, 15, 12, 0), DateTime(2024, 12, 15, 12, 0) } }) {
        // Both tables are emptied, so the second round cannot pass on rows left by the first.
        mDB.GetDatabase()->ExecuteNonQuery("DELETE FROM ORIGIN_DATA");
        mDB.GetDatabase()->ExecuteNonQuery("DELETE FROM SLEEP_DATA");
        Clock::SetLocal(storeAt);
        for (DateTime day(2024, 1, 1); day.Year() == 2024; day = day.AddDays(1)) {
            mDB.StoreToDB(BandDay(day));
            // The sleep is dated by the day it ends on and starts at 23:00 the evening before. It
            // lasts 60 + 300 minutes, so on change days it spans the hour in which the clock
            // moves.
            mDB.StoreToDB({ test::Sleep(Format("{0}-{1}-{2}", day.Year(), day.Month(), day.Day()),
                day.AddDays(-1).AddHours(23), 60, 300, "01") });
        }
        // The reading clock is on the other side of a change from the storing one. A conversion
        // that used today's offset for past days would shift the rows by the size of the change
        // and fail below.
        Clock::SetLocal(readAt);
        for (DateTime day(2024, 1, 1); day.Year() == 2024; day = day.AddDays(1)) {
            const auto rows = mDB.GetOriginData(day.Year(), day.Month(), day.Day());
            const auto slots = ExistingSlots(day);
            ASSERT_EQ(rows.size(), slots.size()) << day.ToString();
            for (size_t i = 0; i < rows.size(); ++i) {
                ASSERT_EQ(rows[i].mDateTime, slots[i]) << day.ToString();
                ASSERT_EQ(rows[i].mStepValue, SlotStep(slots[i])) << slots[i].ToString();
                ASSERT_EQ(rows[i].mRateValue, SlotRate(slots[i])) << slots[i].ToString();
            }
            const auto sleep = mDB.GetSleepData(day.Year(), day.Month(), day.Day());
            ASSERT_EQ(sleep.size(), 1u) << day.ToString();
            EXPECT_EQ(sleep[0].mDate, day);
            EXPECT_EQ(sleep[0].mSleepDown, day.AddDays(-1).AddHours(23));
        }
    }
}

TEST_P(NorvaneDBTimeZoneTest, HalfHourSeriesOfChangeDaysSpanTheDaysRealLength)
{
    // At the end of the year both change days are in the past, so neither is cut short as the
    // current day would be.
    Clock::SetLocal(DateTime(2024, 12, 31, 12, 0));
    const auto changes = ChangeDays(2024);
    const std::string zone = GetParam();
    ASSERT_EQ(changes.size(), zone == "Asia/Tokyo" ? 0u : 2u);
    // A multiset, because the order of the short and the long day depends on the hemisphere.
    std::multiset<size_t> lengths;
    for (const DateTime day : changes) {
        mDB.StoreToDB(BandDay(day));
        const auto rows = mDB.GetOriginData(day.Year(), day.Month(), day.Day());
        const auto sport = NorvaneDB::GenHalfHourSportData(rows);
        lengths.insert(sport.size());
        int expectedSteps = 0;
        // The steps are summed from the rows themselves, so a record that falls into no half hour
        // shows as a missing amount in the series total.
        for (const auto& r : rows)
            expectedSteps += r.mStepValue;
        EXPECT_EQ(NorvaneDB::GetTotalStep(sport), expectedSteps) << day.ToString();
        // Each slot is a real half hour from the day's midnight, holding exactly its records.
        const int64_t midnight = Util::DateTimeToUnixTime(day);
        for (size_t k = 0; k < sport.size(); ++k) {
            // Compares the remainders by 1800 seconds, so each slot must start a whole number of
            // real half hours after the day's midnight, also behind the change.
            EXPECT_EQ(Util::DateTimeToUnixTime(sport[k].mDateTime) % 1800, midnight % 1800);
            int steps = 0;
            for (const auto& r : rows) {
                const int64_t at = Util::DateTimeToUnixTime(r.mDateTime);
                // The start of a slot belongs to it and the end to the next, so a record on the
                // boundary is counted once.
                if (at >= midnight + 1800 * int64_t(k) && at < midnight + 1800 * int64_t(k + 1))
                    steps += r.mStepValue;
            }
            EXPECT_EQ(sport[k].mStepValue, steps) << day.ToString() << " slot " << k;
        }
        mDB.Init(nullptr); // newest record now at the end of that day
        EXPECT_EQ(mDB.GenHalfHourRateData(rows).size(), sport.size()) << "a past day has every slot";
    }
    // Half hours in the real day: 23.5 and 24.5 hours on Lord Howe make 47 and 49, 23 and 25 hours
    // elsewhere make 46 and 50.
    if (zone == "Australia/Lord_Howe") {
        EXPECT_EQ(lengths, (std::multiset<size_t> { 47, 49 }));
    } else if (zone != "Asia/Tokyo") {
        EXPECT_EQ(lengths, (std::multiset<size_t> { 46, 50 }));
    }
}

TEST_P(NorvaneDBTimeZoneTest, TheRepeatedHoursRecordsAreKeptOnceAtTheirFirstOccurrence)
{
    const auto changes = ChangeDays(2024);
    if (changes.empty()) {
        EXPECT_STREQ(GetParam(), "Asia/Tokyo"); // no change; its slots are covered by the year above
        return;
    }
    // Picks the longer of the two change days, which is the first of the year in the southern zone
    // and the second in the northern ones.
    const DateTime autumn = Util::DateTimeToUnixTime(changes[0].AddDays(1)) - Util::DateTimeToUnixTime(changes[0]) > 86400
        ? changes[0]
        : changes[1];
    Clock::SetLocal(autumn.AddHours(12));
    mDB.StoreToDB(BandDay(autumn));
    const auto rows = mDB.GetOriginData(autumn.Year(), autumn.Month(), autumn.Day());
    ASSERT_EQ(rows.size(), 288u) << "one row per wall-clock slot";
    // The instants must rise strictly. A row placed at the second pass of the repeated hour would
    // come after a later wall-clock time and break this.
    for (size_t i = 1; i < rows.size(); ++i)
        EXPECT_LT(Util::DateTimeToUnixTime(rows[i - 1].mDateTime), Util::DateTimeToUnixTime(rows[i].mDateTime));
    // The series has the longer day's slots; those of the second pass of the hour are empty.
    const auto sport = NorvaneDB::GenHalfHourSportData(rows);
    int empty = 0;
    for (const auto& s : sport)
        empty += s.mStepValue == 0 ? 1 : 0;
    // 288 records at six to a half hour fill 48 slots. An autumn day has 50 in Berlin, which
    // leaves two empty, and 49 on Lord Howe, which leaves one.
    EXPECT_EQ(static_cast<int>(sport.size()) - empty, 48);
}

TEST_P(NorvaneDBTimeZoneTest, LoadsOnBothSidesOfTheSpringChangeStoreEverySlotOnce)
{
    const auto changes = ChangeDays(2026);
    if (changes.empty()) {
        EXPECT_STREQ(GetParam(), "Asia/Tokyo");
        return;
    }
    // The shorter change day is the spring one, whichever place it has in the year.
    const DateTime spring = Util::DateTimeToUnixTime(changes[0].AddDays(1)) - Util::DateTimeToUnixTime(changes[0]) < 86400
        ? changes[0]
        : changes[1];
    auto band = std::make_shared<FaithfulBand>();
    band->Init();
    // Finding a device takes a scan and some updates, so this repeats until one is listed. The
    // limit of 100 rounds keeps a band that is never found from hanging the test.
    for (int i = 0; i < 100 && band->GetDevices().empty(); ++i) {
        band->ScanDevices();
        band->Update(DT);
        band->Update(DT);
    }
    band->Connect(band->GetDevices().front().address);
    for (int i = 0; i < 3; ++i)
        band->Update(DT);
    mDB.Init(band);
    // Runs one load to its end. The band moves on first in each frame and the store then takes in
    // what has arrived. The loop stops after 1000 frames at the latest, and IsLoadFull then tells
    // a complete load from one that ended early or ran out of frames.
    auto load = [&] {
        mDB.LoadFromBand();
        for (int frame = 0; frame < 1000 && !mDB.IsLoadEnd(); ++frame) {
            band->Update(DT);
            mDB.Update();
        }
        ASSERT_TRUE(mDB.IsLoadFull());
    };
    // The first load runs at 23:00 on the eve of the change and the second at 10:00 after it. Days
    // covered by both must end up with the same rows, neither shifted nor doubled.
    Clock::SetLocal(spring.AddDays(-1).AddHours(23));
    load();
    Clock::SetLocal(spring.AddHours(10));
    load();

    int wrongValues = 0, lostSlots = 0, duplicatedSleep = 0;
    // The values are checked on six days. Completeness and double sleep rows are checked from the
    // second of these days on, so the oldest may be partly filled.
    for (int d = -5; d <= 0; ++d) {
        const DateTime day = spring.AddDays(d);
        const auto rows = mDB.GetOriginData(day.Year(), day.Month(), day.Day());
        std::set<DateTime> seen;
        for (const auto& r : rows) {
            seen.insert(r.mDateTime);
            // A row is wrong if its steps or rate are not those expected for its own time, which
            // is how a shift by the size of the change would show.
            wrongValues += r.mStepValue != SlotStep(r.mDateTime) || r.mRateValue != SlotRate(r.mDateTime) ? 1 : 0;
        }
        if (d > -5)
            for (const DateTime slot : ExistingSlots(day))
                lostSlots += seen.count(slot) ? 0 : 1;
        const size_t sleep = mDB.GetSleepData(day.Year(), day.Month(), day.Day()).size();
        // A day should hold one sleep row; each one beyond that counts as a duplicate.
        if (d > -5)
            duplicatedSleep += sleep > 1 ? static_cast<int>(sleep - 1) : 0;
    }
    std::printf("spring loads in %s: %d rows with another slot's values, %d slots lost, %d duplicated sleep rows\n",
        GetParam(), wrongValues, lostSlots, duplicatedSleep);
    EXPECT_EQ(wrongValues, 0);
    EXPECT_EQ(lostSlots, 0);
    EXPECT_EQ(duplicatedSleep, 0);
}

TEST_P(NorvaneDBTimeZoneTest, AFirstLoadOnTheChangeDayStoresEveryRowAtItsTime)
{
    const auto changes = ChangeDays(2026);
    if (changes.empty()) {
        EXPECT_STREQ(GetParam(), "Asia/Tokyo");
        return;
    }
    for (const DateTime day : changes) {
        mDB.GetDatabase()->ExecuteNonQuery("DELETE FROM ORIGIN_DATA");
        // Noon on the change day lies behind the change, so the clock's offset differs from the
        // one in force on the four days before.
        Clock::SetLocal(day.AddHours(12));
        std::vector<Norvane::OriginData> band;
        // Collects five days, oldest first and ending with the change day, into one batch. Its
        // records therefore lie on both sides of the change.
        for (int d = 4; d >= 0; --d)
            for (auto& r : BandDay(day.AddDays(-d)))
                band.push_back(r);
        mDB.StoreToDB(band);
        int off = 0, rows = 0;
        for (int d = 4; d >= 0; --d) {
            const DateTime shown = day.AddDays(-d);
            for (const auto& r : mDB.GetOriginData(shown.Year(), shown.Month(), shown.Day())) {
                ++rows;
                // Each row is compared with the value expected for the time it is shown at, so
                // this counts rows stored under a wrong time.
                off += r.mStepValue != SlotStep(r.mDateTime) ? 1 : 0;
            }
        }
        const auto today = mDB.GetOriginData(day.Year(), day.Month(), day.Day());
        int expected = 0;
        // Sums the slots that exist on the day. In spring this leaves out the gap, whose steps
        // must not appear in the series total either.
        for (const DateTime slot : ExistingSlots(day))
            expected += SlotStep(slot);
        const int shownSteps = NorvaneDB::GetTotalStep(NorvaneDB::GenHalfHourSportData(today));
        std::printf("first load on %s in %s: %d of %d rows off; the day shows %d steps of %d\n",
            day.ToString().c_str(), GetParam(), off, rows, shownSteps, expected);
        EXPECT_EQ(off, 0);
        EXPECT_EQ(shownSteps, expected);
    }
}

// Lord Howe adds the southern order of changes besides its half-hour step, and Tokyo is the
// control that takes the early returns above.
INSTANTIATE_TEST_SUITE_P(Zones, NorvaneDBTimeZoneTest,
    ::testing::Values("Europe/Berlin", "America/New_York", "Australia/Lord_Howe", "Asia/Tokyo"), test::ZoneName);

} // namespace
} // namespace nv
