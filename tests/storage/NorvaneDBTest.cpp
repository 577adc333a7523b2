/*
 * Checks the band store by writing records through StoreToDB and AddStressCheckHistoryData and
 * reading them back by day, by range or by month, with plain SQL where row counts or storage types
 * matter. The fixture opens the store with no band attached, so the tests hand in the records
 * themselves. The static series and total functions work on a vector that a query returned or a
 * test built by hand. The half-hour rate series also depends on state that Init reads, so tests
 * that check its length store first, then call Reopen, then query and build the series.
 */
#include "storage/NorvaneDB.h"

#include "platform/util/Util.h"
#include "tests/storage/NorvaneDBTestSupport.h"
#include "tests/storage/StorageTestSupport.h"

#include <clocale>
#include <cmath>
#include <limits>

namespace nv {
namespace {

using test::Origin;
using test::Sleep;

// Midnight that the tests offset their records from. The zone suite sets its clock to 10:07 of
// this same day, so its records at 12:00 and 23:55 lie ahead of the clock and must still be stored
// and returned.
const DateTime DAY(2024, 7, 1);

class NorvaneDBTest : public test::StorageFixture {
protected:
    void SetUp() override
    {
        // The base fixture runs before Init. The null argument stands for no band, which leaves
        // StoreToDB and the history calls as the sources of rows in these tests.
        StorageFixture::SetUp();
        mDB.Init(nullptr);
    }

    // Re-reads the newest stored record, as a restart does; the rate series is bounded by it.
    void Reopen() { mDB.Init(nullptr); }

    // Counts rows with direct SQL, so a duplicate or a lost row shows even where a day query would
    // hide it. The table name is pasted into the statement, so pass a literal table name. COUNT(*)
    // gives one row even for an empty table, which is why Rows[0] can be read as long as the query
    // itself succeeds.
    int64_t Count(const std::string& table)
    {
        return mDB.GetDatabase()->ExecuteQuery("SELECT COUNT(*) AS N FROM " + table)->Rows[0].AsInt("N").value();
    }

    NorvaneDB mDB;
};

// The same behaviour in each zone: stored local times come back as they went in.
class NorvaneDBZoneTest : public NorvaneDBTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        // The zone is set before the clock because SetLocal takes a local date-time: 10:07 has to
        // mean 10:07 in the zone under test. The store is already open by then, so its conversions
        // must follow a zone that changes after Init.
        NorvaneDBTest::SetUp();
        SetZone(GetParam());
        Clock::SetLocal(DateTime(2024, 7, 1, 10, 7, 0));
    }
};

// The zone names contain a slash, which a gtest test name may not, so ZoneName supplies the
// suffix. In July the three zones are 0, 9 and 2 hours ahead of UTC, so a day boundary taken in
// UTC would fail in the last two.
INSTANTIATE_TEST_SUITE_P(Zones, NorvaneDBZoneTest, ::testing::Values("UTC", "Asia/Tokyo", "Europe/Berlin"),
    test::ZoneName);

TEST_P(NorvaneDBZoneTest, ADayQueryReturnsThatLocalDayAscending)
{
    // The records are handed over out of order, to show that the query sorts them. Two lie just
    // outside the day: 23:55 of 30 June and 00:00 of 2 July. Those at 00:00 and 23:55 of 1 July
    // lie just inside, so a day runs from its midnight up to, but not including, the next one.
    mDB.StoreToDB(std::vector {
        Origin(DAY.AddHours(12), 80, 100, 7, 120, 80, 1.25, 0.5),
        Origin(DAY.AddMinutes(-5), 61),
        Origin(DAY.AddMinutes(5), 62, 3),
        Origin(DAY.AddDays(1), 63),
        Origin(DAY, 64, 1, 2, 0, 0, 3, 4),
        Origin(DAY.AddMinutes(1435), 65),
    });
    const auto day = mDB.GetOriginData(2024, 7, 1);
    // An ASSERT, because the lines below index the vector and would read past its end if rows were
    // missing.
    ASSERT_EQ(day.size(), 4u);
    EXPECT_EQ(day[0].mDateTime, DAY);
    EXPECT_EQ(day[1].mDateTime, DAY.AddMinutes(5));
    EXPECT_EQ(day[2].mDateTime, DAY.AddHours(12));
    EXPECT_EQ(day[3].mDateTime, DAY.AddMinutes(1435));
    const auto& noon = day[2];
    EXPECT_EQ(noon.mRateValue, 80);
    EXPECT_EQ(noon.mStepValue, 100);
    EXPECT_EQ(noon.mSportValue, 7);
    EXPECT_EQ(noon.mHighValue, 120);
    EXPECT_EQ(noon.mLowValue, 80);
    EXPECT_FLOAT_EQ(noon.mCalValue, 1.25f);
    EXPECT_FLOAT_EQ(noon.mDisValue, 0.5f);
    EXPECT_FLOAT_EQ(day[0].mCalValue, 3.0f) << "a whole-number calorie value reads back as a number";

    EXPECT_EQ(mDB.GetLatestOriginDataDateTime(), DAY.AddDays(1));
    // Minute 1435 is 23:55. The record at the next midnight is the newest overall but belongs to 2
    // July, so it must not be the answer for DAY. A day without records, here 3 July, gives the
    // zero date-time instead of falling back to an earlier day.
    EXPECT_EQ(mDB.GetLatestOriginDataDateTimeAtDay(DAY), DAY.AddMinutes(1435));
    EXPECT_EQ(mDB.GetLatestOriginDataDateTimeAtDay(DAY.AddDays(-1)), DAY.AddMinutes(-5));
    EXPECT_EQ(mDB.GetLatestOriginDataDateTimeAtDay(DAY.AddDays(2)), DateTime());
}

TEST_P(NorvaneDBZoneTest, SleepRecordsOfADayComeBackBySleepStartAndReplaceTheirEarlierRows)
{
    // The date text and the sleep start are separate values: the third record starts at 22:00 on
    // 30 June and carries that date. The two records of 1 July are given latest first, so that the
    // ascending order has to come from the query. The quotes in the sleep line would break a
    // statement that pasted the text in unescaped.
    mDB.StoreToDB(std::vector {
        Sleep("2024-7-1", DAY.AddHours(22), 60, 120, "0120"),
        Sleep("2024-7-1", DAY.AddHours(1), 30, 10, "it's a 'quoted' line"),
        Sleep("2024-6-30", DAY.AddHours(-2), 5, 5, "00"),
    });
    // The next load stores the same night again with newer values.
    auto again = Sleep("2024-7-1", DAY.AddHours(22), 70, 120, "1111");
    again.sleepQulity = 5;
    mDB.StoreToDB(std::vector { again });
    // Four records were stored but three rows remain, because the repeat has the date and sleep
    // start of the first record and replaces it.
    EXPECT_EQ(Count("SLEEP_DATA"), 3);

    const auto day = mDB.GetSleepData(2024, 7, 1);
    ASSERT_EQ(day.size(), 2u);
    EXPECT_EQ(day[0].mDate, DAY);
    EXPECT_EQ(day[0].mSleepDown, DAY.AddHours(1));
    // The end is the start plus deep and light sleep: 01:00 plus 30 and 10 minutes is 01:40, and
    // the same sum gives the total of 40 checked below.
    EXPECT_EQ(day[0].mSleepUp, DAY.AddHours(1).AddMinutes(40));
    EXPECT_EQ(day[0].mSleepLine, "it's a 'quoted' line");
    EXPECT_EQ(day[0].mDeepSleepTime, 30);
    EXPECT_EQ(day[0].mLowSleepTime, 10);
    EXPECT_EQ(day[0].mAllSleepTime, 40);
    EXPECT_EQ(day[0].mWakeCount, 2);
    EXPECT_EQ(day[1].mSleepQuality, 5);
    EXPECT_EQ(day[1].mDeepSleepTime, 70);
    EXPECT_EQ(day[1].mSleepLine, "1111");

    const auto after = mDB.GetSleepData(DateTime(2024, 6, 30), 10);
    ASSERT_EQ(after.size(), 2u) << "strictly after the day given";
    // The day given is excluded and the count cuts from the late end. After 29 June there are
    // three rows, and a count of 1 leaves the earliest, that of 30 June.
    EXPECT_EQ(mDB.GetSleepData(DateTime(2024, 6, 29), 1).size(), 1u);
    EXPECT_EQ(mDB.GetSleepData(DateTime(2024, 6, 29), 1)[0].mDate, DateTime(2024, 6, 30));
}

TEST_P(NorvaneDBZoneTest, HalfHourSeriesOfAStoredDay)
{
    std::vector<Norvane::OriginData> records;
    // 288 slots of five minutes fill 24 hours, six to a half hour. Odd slots have a rate of 70 and
    // even ones 0, so a half hour holds three of each. Its mean is 210 / 3 = 70, where counting
    // the zeros would give 35. The sums are 6 x 10 = 60 steps, 6 x 100 = 600 sport, 6 x 0.5 = 3
    // calories and 6 x 0.25 = 1.5 distance.
    for (int slot = 0; slot < 288; ++slot)
        records.push_back(Origin(DAY.AddMinutes(5 * slot), slot % 2 ? 70 : 0, 10, 100, 0, 0, 0.5, 0.25));
    mDB.StoreToDB(records);
    Reopen();
    const auto day = mDB.GetOriginData(2024, 7, 1);
    ASSERT_EQ(day.size(), 288u);
    // The newest record is at 23:55 of the day: the past day has all 48 half hours.
    const auto rates = mDB.GenHalfHourRateData(day);
    const auto sport = NorvaneDB::GenHalfHourSportData(day);
    ASSERT_EQ(rates.size(), 48u);
    ASSERT_EQ(sport.size(), 48u);
    for (int k = 0; k < 48; ++k) {
        EXPECT_EQ(rates[k].mDateTime, DAY.AddMinutes(30 * k));
        EXPECT_EQ(rates[k].mRateValue, 70) << "zero rates are left out of the mean";
        EXPECT_EQ(rates[k].mSportValue, 600);
        EXPECT_EQ(sport[k].mDateTime, DAY.AddMinutes(30 * k));
        EXPECT_EQ(sport[k].mStepValue, 60);
        EXPECT_EQ(sport[k].mSportValue, 600);
        EXPECT_FLOAT_EQ(sport[k].mCalValue, 3.0f);
        EXPECT_FLOAT_EQ(sport[k].mDisValue, 1.5f);
    }
    // Totals over 48 half hours: 48 x 60 = 2880 steps, 48 x 3 = 144 calories and 48 x 1.5 = 72
    // distance. The maximum is taken per half hour, not per record, hence 60 and not 10.
    EXPECT_EQ(NorvaneDB::GetTotalStep(sport), 2880);
    EXPECT_EQ(NorvaneDB::GetMaxStep(sport), 60);
    EXPECT_FLOAT_EQ(NorvaneDB::GetTotalCal(sport), 144.0f);
    EXPECT_FLOAT_EQ(NorvaneDB::GetTotalDis(sport), 72.0f);
}

TEST_F(NorvaneDBTest, ADayWithoutRecordsGivesEmptyRecordsAndSeries)
{
    // A record on the day before keeps the table from being empty, so the empty result below comes
    // from the day filter.
    mDB.StoreToDB(std::vector { Origin(DAY.AddDays(-1), 70) });
    const auto day = mDB.GetOriginData(2024, 7, 1);
    EXPECT_TRUE(day.empty());
    EXPECT_TRUE(mDB.GenHalfHourRateData(day).empty());
    EXPECT_TRUE(NorvaneDB::GenHalfHourBpData(day).empty());
    EXPECT_TRUE(NorvaneDB::GenHalfHourSportData(day).empty());
    EXPECT_TRUE(mDB.GetSleepData(2024, 7, 1).empty());
    // Totals and the maximum of an empty series are 0, so a caller needs no check of its own
    // before asking for them.
    EXPECT_EQ(NorvaneDB::GetTotalStep({}), 0);
    EXPECT_EQ(NorvaneDB::GetMaxStep({}), 0);
    EXPECT_EQ(NorvaneDB::GetTotalCal({}), 0.0f);
    EXPECT_EQ(NorvaneDB::GetTotalDis({}), 0.0f);
}

TEST_F(NorvaneDBTest, RangeQueryReturnsAtMostCountRecordsStrictlyAfter)
{
    std::vector<Norvane::OriginData> records;
    for (int i = 0; i < 10; ++i)
        records.push_back(Origin(DAY.AddMinutes(5 * i), i));
    mDB.StoreToDB(records);
    // The bound itself is excluded. After 00:10 with a count of 3 come 00:15, 00:20 and 00:25. The
    // last record is at 00:45, so one remains after 00:40 and none after 00:45, however large the
    // count.
    const auto after = mDB.GetOriginData(DAY.AddMinutes(10), 3);
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0].mDateTime, DAY.AddMinutes(15));
    EXPECT_EQ(after[2].mDateTime, DAY.AddMinutes(25));
    EXPECT_EQ(mDB.GetOriginData(DAY.AddMinutes(40), 100).size(), 1u);
    EXPECT_TRUE(mDB.GetOriginData(DAY.AddMinutes(45), 100).empty());
    EXPECT_EQ(mDB.GetOriginData(DateTime(), 100).size(), 10u) << "from the zero date-time: everything";
}

TEST_F(NorvaneDBTest, StoringTheSameRecordTwiceKeepsOneRowWithTheLaterValues)
{
    mDB.StoreToDB(std::vector { Origin(DAY, 60, 10) });
    // The batch mixes a repeated time with a new one: the first replaces its row and the second
    // adds one, which makes two rows in total.
    mDB.StoreToDB(std::vector { Origin(DAY, 90, 20), Origin(DAY.AddMinutes(5), 1) });
    EXPECT_EQ(Count("ORIGIN_DATA"), 2);
    const auto day = mDB.GetOriginData(2024, 7, 1);
    EXPECT_EQ(day[0].mRateValue, 90);
    EXPECT_EQ(day[0].mStepValue, 20);
    // An empty batch must be accepted and change nothing. The element type is written out because
    // an empty list gives the compiler nothing to deduce it from.
    mDB.StoreToDB(std::vector<Norvane::OriginData> {});
    mDB.StoreToDB(std::vector<Norvane::SleepData> {});
    EXPECT_EQ(Count("ORIGIN_DATA"), 2);
}

TEST_F(NorvaneDBTest, TheTemplateKeepsIntegersAsIntegersAndRealsAsReals)
{
    // Calories and distance are whole numbers here on purpose. Values such as 1.5 would be stored
    // as reals anyway, while 3 and 4 become reals only if the column converts them.
    mDB.StoreToDB(std::vector { Origin(DAY, 70, 10, 5, 120, 80, 3, 4) });
    mDB.StoreToDB(std::vector { Sleep("2024-7-1", DAY.AddHours(1), 10, 20, "012") });
    auto origin = mDB.GetDatabase()->ExecuteQuery(
        "SELECT typeof(DATE_TIME) || typeof(RATE_VALUE) || typeof(STEP_VALUE) || typeof(SPORT_VALUE) || "
        "typeof(HIGH_VALUE) || typeof(LOW_VALUE) AS I, typeof(CAL_VALUE) || typeof(DIS_VALUE) AS R FROM ORIGIN_DATA");
    // The typeof function reports how a value is stored in the row, not how its column was
    // declared. The names are joined without a separator, so six integer columns give the word six
    // times, and one wrong column changes the text.
    EXPECT_EQ(origin->Rows[0].AsText("I"), "integerintegerintegerintegerintegerinteger");
    EXPECT_EQ(origin->Rows[0].AsText("R"), "realreal") << "whole numbers are written without a point";
    auto sleep = mDB.GetDatabase()->ExecuteQuery(
        "SELECT typeof(DATE) || typeof(SLEEP_QUALITY) || typeof(WAKE_COUNT) || typeof(DEEP_SLEEP_TIME) || "
        "typeof(LOW_SLEEP_TIME) || typeof(ALL_SLEEP_TIME) || typeof(SLEEP_DOWN) || typeof(SLEEP_UP) AS I, "
        "typeof(SLEEP_LINE) AS T FROM SLEEP_DATA");
    // Eight columns are joined here, with the dates and times among them: they are stored as
    // integers, not as text.
    EXPECT_EQ(sleep->Rows[0].AsText("I"), "integerintegerintegerintegerintegerintegerintegerinteger");
    EXPECT_EQ(sleep->Rows[0].AsText("T"), "text");
}

TEST_F(NorvaneDBTest, BatchesOfEverySizeAreStoredWhole)
{
    // Day-sized batches bind their values; a batch beyond the parameter budget writes them
    // into the statement. Both store every record.
    for (size_t count : { size_t(1), size_t(287), size_t(288), NorvaneDB::MAX_BOUND_ORIGIN_ROWS,
             NorvaneDB::MAX_BOUND_ORIGIN_ROWS + 1 }) {
        // Record i holds i steps and 0.5 x i calories, so the last row tells whether the tail of a
        // batch arrived. For 288 records it must show 287 steps and 143.5 calories. The last two
        // sizes sit on either side of the limit where the way of writing changes.
        std::vector<Norvane::OriginData> records;
        for (size_t i = 0; i < count; ++i)
            records.push_back(Origin(DAY.AddMinutes(5.0 * static_cast<double>(i)), 70, static_cast<int>(i), 0, 0, 0,
                0.5 * static_cast<double>(i), 1));
        // Each size starts again at DAY, so rows of the previous round would be replaced in part
        // and blur the count.
        mDB.GetDatabase()->ExecuteNonQuery("DELETE FROM ORIGIN_DATA");
        mDB.StoreToDB(records);
        EXPECT_EQ(Count("ORIGIN_DATA"), static_cast<int64_t>(count));
        // The range query excludes its bound, so asking from one second before the last record
        // with a count of 1 returns exactly that record.
        const auto last = mDB.GetOriginData(records.back().mTime.ToDateTime().AddSeconds(-1), 1);
        ASSERT_EQ(last.size(), 1u);
        EXPECT_EQ(last[0].mStepValue, static_cast<int>(count - 1));
        EXPECT_FLOAT_EQ(last[0].mCalValue, 0.5f * static_cast<float>(count - 1));
    }
}

TEST_F(NorvaneDBTest, DecimalsAreWrittenWithAPointWhateverTheLocale)
{
    // The same locale goes by different names on different systems, so the first one that is
    // installed is taken. For a missing one, setlocale returns null and leaves the current locale
    // as it is.
    const char* locales[] = { "de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nl_NL.UTF-8" };
    const char* chosen = nullptr;
    for (const char* name : locales)
        if ((chosen = std::setlocale(LC_ALL, name)))
            break;
    if (!chosen)
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    // Confirms that the locale really uses a comma. With a point, the test would pass without
    // showing anything.
    ASSERT_EQ(std::string(std::localeconv()->decimal_point), ",");
    // Both values are exact in binary (0.0625 is 1/16), so they can be compared with plain
    // equality below. The one above a thousand would also show a grouping separator that got into
    // the number.
    mDB.StoreToDB(std::vector { Origin(DAY, 0, 0, 0, 0, 0, 1.5, 1234.0625) });
    // The locale applies to the whole process. It is put back before the read, so the comma is in
    // force for the write alone and later tests start from the C locale.
    std::setlocale(LC_ALL, "C");
    auto table = mDB.GetDatabase()->ExecuteQuery("SELECT CAL_VALUE, DIS_VALUE, typeof(CAL_VALUE) AS T FROM ORIGIN_DATA");
    EXPECT_EQ(table->Rows[0].AsDouble("CAL_VALUE"), 1.5);
    EXPECT_EQ(table->Rows[0].AsDouble("DIS_VALUE"), 1234.0625);
    EXPECT_EQ(table->Rows[0].AsText("T"), "real");
}

TEST_F(NorvaneDBTest, BadRecordsAreSkippedWithAWarningAndTheRestIsStored)
{
    // One good row in each table from an earlier batch, to show further down that skipping records
    // does not undo what is already stored. The log is then cleared, so that the count of warnings
    // belongs to the next batch.
    mDB.StoreToDB(std::vector { Origin(DAY.AddDays(-1), 50) });
    mDB.StoreToDB(std::vector { Sleep("2024-6-30", DAY.AddHours(-3), 10, 10, "0") });
    ClearLog();

    auto noTime = Origin(DAY);
    noTime.mTime = Norvane::TimeData(); // all zero: no calendar date
    auto notANumber = Origin(DAY.AddMinutes(5), 0, 0, 0, 0, 0, std::numeric_limits<double>::quiet_NaN());
    auto infinite = Origin(DAY.AddMinutes(10), 0, 0, 0, 0, 0, 0, std::numeric_limits<double>::infinity());
    // The good record stands between bad ones, so the loop has to go on after a skip. A missing
    // date, a NaN and an infinity make three warnings.
    mDB.StoreToDB(std::vector { noTime, notANumber, Origin(DAY.AddMinutes(15), 70), infinite });
    EXPECT_EQ(CountLogged("skipped"), 3);

    ClearLog();
    // Date and start are valid here and the end has month 13, so the end time must be checked as
    // well.
    auto badUp = Sleep("2024-7-1", DAY.AddHours(4), 10, 10, "x");
    badUp.sleepUp.month = 13;
    // The first text has two parts instead of three and the third uses slashes. Together with the
    // bad end time that makes three skipped records, and the one marked kept is the sole row for
    // the day.
    mDB.StoreToDB(std::vector {
        Sleep("2024-7", DAY.AddHours(1), 10, 10, "a"),
        Sleep("2024-7-1", DAY.AddHours(2), 10, 10, "kept"),
        Sleep("2024/7/1", DAY.AddHours(3), 10, 10, "b"),
        badUp,
    });
    EXPECT_EQ(CountLogged("skipped"), 3);
    EXPECT_TRUE(Logged(LogLevel::WARNING, "2024-7"));

    const auto day = mDB.GetOriginData(2024, 7, 1);
    ASSERT_EQ(day.size(), 1u);
    EXPECT_EQ(day[0].mRateValue, 70);
    EXPECT_EQ(mDB.GetOriginData(2024, 6, 30).size(), 1u) << "what was stored before stays";
    const auto sleep = mDB.GetSleepData(2024, 7, 1);
    ASSERT_EQ(sleep.size(), 1u);
    EXPECT_EQ(sleep[0].mSleepLine, "kept");
    EXPECT_EQ(mDB.GetSleepData(2024, 6, 30).size(), 1u);

    // A batch with nothing storable runs no statement at all.
    mDB.StoreToDB(std::vector { noTime });
    mDB.StoreToDB(std::vector { Sleep("", DAY, 1, 1, "") });
    // Two rows: the one from the day before and the one at 00:15. The batch that held nothing but
    // a bad record added none.
    EXPECT_EQ(Count("ORIGIN_DATA"), 2);
}

TEST_F(NorvaneDBTest, SleepDateTextIsThreeIntegers)
{
    // Month and day may be written with or without a leading zero, and 29 February is accepted in
    // a leap year.
    EXPECT_EQ(NorvaneDB::SleepDateToDateTime("2019-3-7"), DateTime(2019, 3, 7));
    EXPECT_EQ(NorvaneDB::SleepDateToDateTime("2019-12-1"), DateTime(2019, 12, 1));
    EXPECT_EQ(NorvaneDB::SleepDateToDateTime("2019-03-07"), DateTime(2019, 3, 7));
    EXPECT_EQ(NorvaneDB::SleepDateToDateTime("2024-2-29"), DateTime(2024, 2, 29));
    // Rejected are a wrong number of parts, another separator, letters, text before or after the
    // numbers, a missing number, dates that are not in the calendar, year 0 and a number too large
    // for an int. The throwing form and the one that returns an Expected must agree on each of
    // them.
    for (const char* bad : { "", "2019", "2019-3", "2019-3-7-1", "2019/3/7", "a-b-c", "2019-3-7x", " 2019-3-7",
             "2019--7", "2019-13-1", "2019-2-30", "0-1-1", "2019-3-", "99999999999-1-1" })
    {
        EXPECT_THROW(NorvaneDB::SleepDateToDateTime(bad), std::invalid_argument) << bad;
        const Expected<DateTime> parsed = NorvaneDB::ParseSleepDate(bad);
        ASSERT_FALSE(parsed) << bad;
        EXPECT_NE(parsed.Error().message.find("sleep date"), std::string::npos) << bad;
    }
    EXPECT_EQ(NorvaneDB::ParseSleepDate("2019-3-7").Value(), DateTime(2019, 3, 7));
}

TEST_F(NorvaneDBTest, RateSeriesAveragesValidRatesAndEndsAtTheNewestRecord)
{
    // Today at 10:07; the newest record is at 10:05, so the series ends with the 10:00 slot.
    const DateTime today = Clock::Today();
    // Rates from 30 to 200 count, both ends included. In slot 0 that leaves (30 + 200) / 2 = 115,
    // while its sport sums all four records: 1 + 2 + 3 + 4 = 10. In slot 1 the mean of 31 and 32
    // is 31.5, cut to 31. Slot 2 has no valid rate and gives 0, but keeps its sport of 5.
    mDB.StoreToDB(std::vector {
        Origin(today, 29, 0, 1),
        Origin(today.AddMinutes(5), 30, 0, 2),
        Origin(today.AddMinutes(10), 200, 0, 3),
        Origin(today.AddMinutes(15), 201, 0, 4),
        Origin(today.AddMinutes(30), 31),
        Origin(today.AddMinutes(35), 32, 0, 65537),
        Origin(today.AddMinutes(60), 0, 0, 5),
        Origin(today.AddMinutes(605), 100),
    });
    // Init has to run again after the store, because the length of the rate series depends on the
    // newest record it reads.
    Reopen();
    const auto day = mDB.GetOriginData(today.Year(), today.Month(), today.Day());
    const auto rates = mDB.GenHalfHourRateData(day);
    // Minute 605 falls in slot 605 / 30 = 20, so the series holds slots 0 to 20, which is 21
    // entries. Slots without records in between are present too.
    ASSERT_EQ(rates.size(), 21u);
    EXPECT_EQ(rates.back().mDateTime, today.AddHours(10));
    EXPECT_EQ(rates[0].mRateValue, 115) << "29 and 201 are left out, 30 and 200 count";
    EXPECT_EQ(rates[0].mSportValue, 10);
    EXPECT_EQ(rates[1].mRateValue, 31) << "the mean is truncated";
    EXPECT_EQ(rates[1].mSportValue, 65537) << "the rate series sums sport without a range test";
    EXPECT_EQ(rates[2].mRateValue, 0);
    EXPECT_EQ(rates[2].mSportValue, 5);
    EXPECT_EQ(rates[20].mRateValue, 100);

    const auto sport = NorvaneDB::GenHalfHourSportData(day);
    ASSERT_EQ(sport.size(), 48u) << "the sport series always has the whole day";
    // The two series treat the same record differently: the rate series above gave 65537 for this
    // slot, the sport series gives 0.
    EXPECT_EQ(sport[1].mSportValue, 0) << "65537 is left out of the sport sum";
}

TEST_F(NorvaneDBTest, SportAboveTheLimitStillAddsItsStepsCaloriesAndDistance)
{
    // Built by hand, without the database. Both records fall in slot 0, one at the sport limit and
    // one just above it. 65536 is kept and 65537 is dropped from the sport sum, while steps 10 +
    // 20 = 30, calories 1.5 + 0.5 = 2 and distance 2.5 + 0.5 = 3 take in both records.
    const std::vector<NorvaneDB::OriginData> day = {
        { DAY, 0, 10, 65536, 0, 0, 1.5f, 2.5f },
        { DAY.AddMinutes(5), 0, 20, 65537, 0, 0, 0.5f, 0.5f },
    };
    const auto sport = NorvaneDB::GenHalfHourSportData(day);
    EXPECT_EQ(sport[0].mStepValue, 30);
    EXPECT_EQ(sport[0].mSportValue, 65536);
    EXPECT_FLOAT_EQ(sport[0].mCalValue, 2.0f);
    EXPECT_FLOAT_EQ(sport[0].mDisValue, 3.0f);
    EXPECT_EQ(sport[1].mStepValue, 0);
}

TEST_F(NorvaneDBTest, BloodPressureSeriesKeepsUsableRecordsInInputOrder)
{
    struct Case {
        int high, low;
        bool usable;
    };
    // The usable ranges are 60 to 300 for the high value and 20 to 200 for the low one, ends
    // included. Each rejected pair but 0/0 breaks a single bound by one, so a shifted limit shows
    // up as the case that fails.
    const Case cases[] = { { 60, 20, true }, { 300, 200, true }, { 59, 80, false }, { 301, 80, false },
        { 120, 19, false }, { 120, 201, false }, { 0, 0, false }, { 120, 80, true } };
    std::vector<NorvaneDB::OriginData> day;
    for (size_t i = 0; i < std::size(cases); ++i)
        day.push_back({ DAY.AddMinutes(5.0 * static_cast<double>(i)), 0, 0, 0, cases[i].high, cases[i].low });
    const auto bp = NorvaneDB::GenHalfHourBpData(day);
    // Walks the output beside the input and moves on at usable cases alone, which checks order and
    // content together. The comparison after the loop catches extra entries at the end.
    size_t next = 0;
    for (size_t i = 0; i < std::size(cases); ++i) {
        if (!cases[i].usable)
            continue;
        ASSERT_LT(next, bp.size());
        EXPECT_EQ(bp[next].mDateTime, day[i].mDateTime);
        EXPECT_EQ(bp[next].mHighValue, cases[i].high);
        EXPECT_EQ(bp[next].mLowValue, cases[i].low);
        ++next;
    }
    EXPECT_EQ(bp.size(), next);
}

TEST_F(NorvaneDBTest, SportValueTypeClassesTheHalfHour)
{
    // Pairs of sport value and expected class, taken from both sides of each limit. The upper
    // limit belongs to the lower class: 220 is still 0 and 221 is 1.
    const std::pair<int, int> cases[] = { { 0, 0 }, { 220, 0 }, { 221, 1 }, { 700, 1 }, { 701, 2 }, { 1400, 2 },
        { 1401, 3 }, { 3200, 3 }, { 3201, 4 }, { 100000, 4 } };
    for (auto [sport, type] : cases)
        EXPECT_EQ((NorvaneDB::HalfHourRateData { DAY, 0, sport }.GetSportValueType()), type) << sport;
}

TEST_F(NorvaneDBTest, StressHistoryOfAMonthAndItsOldestCheck)
{
    // Compares two separate readings of the clock, so it relies on a test clock that stands still
    // between them.
    EXPECT_EQ(mDB.GetOldestStressCheckHistoryDataDateTime(), Clock::Now()) << "empty history: now";
    // The rows at 23:59:59 on 30 November and at midnight on 1 January are one second outside
    // December on either side. The check of 15 December is added after that of 31 December, so the
    // order 400, 450, 500 has to come from the query.
    mDB.AddStressCheckHistoryData(DateTime(2019, 11, 30, 23, 59, 59), 300);
    mDB.AddStressCheckHistoryData(DateTime(2019, 12, 1), 400);
    mDB.AddStressCheckHistoryData(DateTime(2019, 12, 31, 23, 59, 59), 500);
    mDB.AddStressCheckHistoryData(DateTime(2019, 12, 15, 12, 0, 0), 450);
    mDB.AddStressCheckHistoryData(DateTime(2020, 1, 1), 600);
    const auto december = mDB.GetStressCheckHistoryData(2019, 12);
    ASSERT_EQ(december.size(), 3u);
    EXPECT_EQ(december[0].mDateTime, DateTime(2019, 12, 1));
    EXPECT_EQ(december[0].mStressValue, 400);
    EXPECT_EQ(december[1].mStressValue, 450);
    EXPECT_EQ(december[2].mDateTime, DateTime(2019, 12, 31, 23, 59, 59));
    EXPECT_EQ(mDB.GetStressCheckHistoryData(2020, 1).size(), 1u);
    EXPECT_EQ(mDB.GetOldestStressCheckHistoryDataDateTime(), DateTime(2019, 11, 30, 23, 59, 59));
}

TEST_F(NorvaneDBTest, EachStressCheckKeepsItsOwnBeats)
{
    using Beat = NorvaneDB::StressCheckBeat;
    const std::vector<Beat> first { { 0.0f, 72, 4 }, { 0.8333333f, 71, 4 }, { 1.7f, 70, 2 } };
    // The times are multiples of 0.75, which a float holds exactly; the last is 1199 x 0.75 =
    // 899.25. The second field runs from 60 to 89 and repeats, so lost or swapped beats break the
    // comparison.
    std::vector<Beat> second;
    for (int i = 0; i < 1200; ++i) // more than one insert statement's batch
        second.push_back({ static_cast<float>(i) * 0.75f, 60 + i % 30, 4 });
    const int64_t a = mDB.AddStressCheckHistoryData(DateTime(2024, 7, 1, 9, 0, 0), 587, first);
    const int64_t b = mDB.AddStressCheckHistoryData(DateTime(2024, 7, 1, 9, 5, 0), 612, second);
    const int64_t c = mDB.AddStressCheckHistoryData(DateTime(2024, 7, 1, 9, 9, 0), 250);
    EXPECT_GT(a, 0);
    EXPECT_NE(a, b);
    // The beats are fetched by the id that the add call returned. A mix-up of the checks would
    // show, as the three hold 3, 1200 and no beats.
    EXPECT_EQ(mDB.GetStressCheckBeats(a), first);
    EXPECT_EQ(mDB.GetStressCheckBeats(b), second);
    EXPECT_TRUE(mDB.GetStressCheckBeats(c).empty());
    const auto month = mDB.GetStressCheckHistoryData(2024, 7);
    ASSERT_EQ(month.size(), 3u);
    EXPECT_EQ(month[0].mId, a);
    EXPECT_EQ(month[1].mId, b);
    // A float time is stored as the decimal it reads as, not as its binary widening.
    auto t = mDB.GetDatabase()->ExecuteQuery("SELECT TIME FROM STRESS_CHECK_BEAT WHERE CHECK_ID = ? AND SEQ = 1",
        { SqlParam(a) });
    // SEQ counts from 0 within a check, so SEQ 1 is the second beat of the first check.
    ASSERT_TRUE(t && t->Rows.size() == 1);
    // Widened directly to double, the float would read as about 0.83333331 and fail this exact
    // comparison.
    EXPECT_EQ(t->Rows[0].AsDouble("TIME"), 0.8333333);
}

TEST_F(NorvaneDBTest, TextForms)
{
    // Decimals appear in their short form, 1.5 and not 1.500000, and a zero distance as plain 0
    // further down. Date parts are padded to two digits.
    const NorvaneDB::OriginData origin { DateTime(2024, 7, 1, 10, 5, 0), 72, 100, 5, 120, 80, 1.5f, 0.25f };
    EXPECT_EQ(origin.ToString(), "DT:2024/07/01 10:05:00 R:72 ST:100 SP:5 H:120 L:80 C:1.5 D:0.25");
    // The rate form leaves out the sport value, although the record holds 9.
    EXPECT_EQ((NorvaneDB::HalfHourRateData { DAY, 70, 9 }.ToString()), "DT:2024/07/01 00:00:00 R:70");
    EXPECT_EQ((NorvaneDB::HalfHourBpData { DAY, 120, 80 }.ToString()), "DT:2024/07/01 00:00:00 H:120 L:80");
    EXPECT_EQ((NorvaneDB::HalfHourSportData { DAY, 30, 600, 3.3f, 0 }.ToString()),
        "DT:2024/07/01 00:00:00 ST:30 SP:600 C:3.3 D:0");
    NorvaneDB::SleepData sleep { DAY, 3, 1, 60, 30, 90, "012", DAY.AddHours(1), DAY.AddHours(2).AddMinutes(30) };
    EXPECT_EQ(sleep.ToString(), "D:2024/07/01 00:00:00 SQ:3 WC:1 DS:60 LS:30 AS:90 SL:012 SD:2024/07/01 01:00:00 "
                                "SU:2024/07/01 02:30:00");
}

TEST_F(NorvaneDBTest, WithoutATemplateQueriesAreEmptyAndWritesAreDropped)
{
    // The asset directory is shared by the whole process, so it is saved here and put back
    // straight after Init.
    const auto oldAssets = AppPaths::AssetDir();
    AppPaths::SetAssetDir(TempDir() / "no-assets");
    // The fixture has already run Init on this data directory. Its database file is removed so
    // that the new store finds neither a working copy nor a template to make one from.
    std::filesystem::remove(DataDir() / NorvaneDB::DB_NAME);
    NorvaneDB db;
    EXPECT_NO_THROW(db.Init(nullptr));
    AppPaths::SetAssetDir(oldAssets);
    EXPECT_TRUE(Logged(LogLevel::ERROR, NorvaneDB::DB_NAME));
    db.StoreToDB(std::vector { Origin(DAY, 70) });
    EXPECT_TRUE(Logged(LogLevel::ERROR, "ERROR: Can't execute the query, verify DB origin file"));
    // Without a database the reads give the same answers as an empty one: empty vectors, the zero
    // date-time for the newest record and the current time for the oldest stress check.
    EXPECT_TRUE(db.GetOriginData(2024, 7, 1).empty());
    EXPECT_TRUE(db.GetOriginData(DateTime(), 10).empty());
    EXPECT_TRUE(db.GetSleepData(2024, 7, 1).empty());
    EXPECT_TRUE(db.GetStressCheckHistoryData(2024, 7).empty());
    EXPECT_EQ(db.GetLatestOriginDataDateTime(), DateTime());
    EXPECT_EQ(db.GetOldestStressCheckHistoryDataDateTime(), Clock::Now());
    // Neither the failed Init nor the dropped write may leave a file behind.
    EXPECT_FALSE(std::filesystem::exists(DataDir() / NorvaneDB::DB_NAME));
}

} // namespace
} // namespace nv
