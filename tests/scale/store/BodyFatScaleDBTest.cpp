/*
 * Stores measurements through StoreToDB and reads them back through GetWeightDataFromDB, which
 * gives one measurement per day, the last, for a window of days ending with the asked one. Raw SQL
 * on the same database shows what that read hides, such as several rows in a day. The store must
 * be initialised before use, which the fixture does after its base set-up. Other tests cover the
 * JSON form of a record, a database that cannot be provided, and the trend summary computed over
 * the same rows.
 */
#include "scale/store/BodyFatScaleDB.h"
#include "storage/TrendQuery.h"
#include "tests/scale/store/WeightTestSupport.h"

#include "tests/storage/StorageTestSupport.h"

#include <clocale>
#include <limits>

namespace nv {
namespace {

using Weight = BodyFatScaleDB::WeightDataSetResult;

using test::Measurement;

class BodyFatScaleDBTest : public test::StorageFixture {
protected:
    void SetUp() override
    {
        // The base set-up comes before Init because the store's file lies in the data folder.
        StorageFixture::SetUp();
        mDB.Init();
    }
    int64_t Rows()
    {
        // Counts in SQL because the store's own read folds a day's rows into one and would not
        // show duplicates.
        return mDB.GetDatabase()->ExecuteQuery("SELECT COUNT(*) AS N FROM WEIGHT_DATA")->Rows[0].AsInt("N").value();
    }

    BodyFatScaleDB mDB;
};

class BodyFatScaleDBZoneTest : public BodyFatScaleDBTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        BodyFatScaleDBTest::SetUp();
        // The zone is set before the clock, since 10:07 local time is a different instant in each
        // zone.
        SetZone(GetParam());
        Clock::SetLocal(DateTime(2024, 7, 1, 10, 7, 0));
    }
};

INSTANTIATE_TEST_SUITE_P(Zones, BodyFatScaleDBZoneTest, ::testing::Values("UTC", "Asia/Tokyo", "Europe/Berlin"),
    test::ZoneName);

TEST_P(BodyFatScaleDBZoneTest, ADayKeepsItsLastMeasurementAtItsOwnLocalTime)
{
    // Stored out of order on purpose: the 28th goes in last but must come out first, and 08:00 on
    // the 30th must give way to 21:30.
    mDB.StoreToDB({ Measurement("2024-06-30 08:00:00", 70.5f), Measurement("2024-06-30 21:30:00", 71.25f),
        Measurement("2024-06-28 12:00:00", 69) });
    EXPECT_EQ(Rows(), 3) << "several rows a day are kept";
    const auto result = mDB.GetWeightDataFromDB(2024, 6, 30, 28);
    ASSERT_EQ(result.size(), 2u);
    EXPECT_EQ(result[0].strDateTime, "2024-06-28 12:00:00");
    EXPECT_EQ(result[0].weightsum, 69.0f);
    EXPECT_EQ(result[1].strDateTime, "2024-06-30 21:30:00");
    EXPECT_EQ(result[1].weightsum, 71.25f);
    EXPECT_EQ(result[1].BMI, 22.5f);
    EXPECT_EQ(result[1].fatRate, 18.25f);
    EXPECT_EQ(result[1].newAdc, 491.0f);
    // Measurement() sets no muscle, so the field's default has to survive the round trip.
    EXPECT_EQ(result[1].muscle, 0.0f);
}

TEST_F(BodyFatScaleDBTest, TheWindowEndsAtTheAskedDaysLastSecondAndReachesBackWholeDays)
{
    // The weights 1 to 5 only label the rows, so the results 2, 3 and 4 tell which ones fell
    // inside. The lower bound is 2024-06-30 23:59:59 less 28 days, which is 2024-06-02 23:59:59,
    // and that second still counts.
    mDB.StoreToDB({
        Measurement("2024-06-02 23:59:58", 1), // 28 days before, one second early: outside
        Measurement("2024-06-02 23:59:59", 2), // inside
        Measurement("2024-06-15 12:00:00", 3),
        Measurement("2024-06-30 23:59:59", 4), // the asked day's last second: inside
        Measurement("2024-07-01 00:00:00", 5), // the next day: outside
    });
    const auto result = mDB.GetWeightDataFromDB(2024, 6, 30, 28);
    ASSERT_EQ(result.size(), 3u);
    EXPECT_EQ(result[0].weightsum, 2.0f);
    EXPECT_EQ(result[0].strDateTime, "2024-06-02 23:59:59");
    EXPECT_EQ(result[1].weightsum, 3.0f);
    EXPECT_EQ(result[2].weightsum, 4.0f);
    // This window reaches back from 1 May to 3 April, before the earliest row.
    EXPECT_TRUE(mDB.GetWeightDataFromDB(2024, 5, 1, 28).empty()) << "days without measurements give nothing";
}

TEST_F(BodyFatScaleDBTest, WholeNumbersAreWrittenWithoutAPointAndReadBackAsNumbers)
{
    mDB.StoreToDB({ Measurement("2024-06-30 08:00:00", 65) });
    // The log names the count and the time, never a measured value.
    EXPECT_TRUE(Logged(LogLevel::DEBUG, "StoreToDB:strInsertSql 1 measurements 2024-06-30 08:00:00 - 2024-06-30 08:00:00"));
    // Searching for the bare digits works because the logged count and times do not contain them.
    EXPECT_FALSE(Logged(LogLevel::DEBUG, "65"));
    EXPECT_FALSE(Logged(LogLevel::DEBUG, "22.5"));
    // typeof gives the type SQLite really stored. Were 65 kept as an integer, the text would
    // differ and std::get<double> below would throw.
    auto table = mDB.GetDatabase()->ExecuteQuery("SELECT typeof(WEIGHT_SUM) AS T, WEIGHT_SUM FROM WEIGHT_DATA");
    EXPECT_EQ(table->Rows[0].AsText("T"), "real");
    EXPECT_EQ(std::get<double>(table->Rows[0]["WEIGHT_SUM"]), 65.0);
}

TEST_F(BodyFatScaleDBTest, DecimalsAreWrittenWithAPointWhateverTheLocale)
{
    // Locale names differ between systems, so several are tried; setlocale returns null for one it
    // cannot set.
    const char* chosen = nullptr;
    for (const char* name : { "de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nl_NL.UTF-8" })
        if ((chosen = std::setlocale(LC_ALL, name)))
            break;
    if (!chosen)
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    // Formatted with a decimal comma, 65.4 would become 65,4, which SQL reads as two values.
    mDB.StoreToDB({ Measurement("2024-06-30 08:00:00", 65.4f) });
    // The locale belongs to the whole process, so it is put back before the read and before an
    // assertion can end the test.
    std::setlocale(LC_ALL, "C");
    const auto result = mDB.GetWeightDataFromDB(2024, 6, 30, 1);
    ASSERT_EQ(result.size(), 1u);
    EXPECT_EQ(result[0].weightsum, 65.4f);
}

TEST_F(BodyFatScaleDBTest, AnUnreadableTimeSkipsOnlyThatMeasurement)
{
    mDB.StoreToDB({ Measurement("2024-06-29 08:00:00", 60) });
    // The counts below must see the next batch only.
    ClearLog();
    auto notANumber = Measurement("2024-06-30 09:00:00", std::numeric_limits<float>::quiet_NaN());
    // Of these six only the 62 is stored, which makes two rows with the 60 from before. The last
    // time text closes its quote and goes on with a DELETE; run as SQL, it would change the row
    // count.
    mDB.StoreToDB({ Measurement("yesterday", 61), Measurement("2024-06-30 08:00:00", 62),
        Measurement("2024-13-01 08:00:00", 63), Measurement("", 64), notANumber,
        Measurement("2024-06-30 10:00:00'); DELETE FROM WEIGHT_DATA; --", 65) });
    EXPECT_EQ(CountLogged("measurement skipped"), 4);
    EXPECT_TRUE(Logged(LogLevel::WARNING, "'yesterday'"));
    EXPECT_EQ(Rows(), 2);
    const auto result = mDB.GetWeightDataFromDB(2024, 6, 30, 28);
    ASSERT_EQ(result.size(), 2u);
    EXPECT_EQ(result[1].weightsum, 62.0f);

    ClearLog();
    mDB.StoreToDB({ Measurement("nonsense", 1) });
    mDB.StoreToDB({});
    EXPECT_FALSE(Logged(LogLevel::DEBUG, "StoreToDB:strInsertSql")) << "nothing left to store runs nothing";
    EXPECT_EQ(Rows(), 2);
}

TEST_F(BodyFatScaleDBTest, TheSameMeasurementStoredTwiceGivesTwoRowsAndOneDay)
{
    const Weight w = Measurement("2024-06-30 08:00:00", 70);
    mDB.StoreToDB({ w });
    mDB.StoreToDB({ w });
    EXPECT_EQ(Rows(), 2);
    // Two rows with the very same time are a tie for the day's last measurement, and still only
    // one may come back.
    EXPECT_EQ(mDB.GetWeightDataFromDB(2024, 6, 30, 28).size(), 1u);
    mDB.DeleteAllToDB();
    EXPECT_EQ(Rows(), 0);
    EXPECT_TRUE(mDB.GetWeightDataFromDB(2024, 6, 30, 28).empty());
}

TEST_F(BodyFatScaleDBTest, DevelopmentData)
{
    mDB.CreateDummyData();
    // Waiting comes before counting, so that the rows are complete by then.
    EXPECT_TRUE(mDB.WaitDummyData());
    EXPECT_EQ(Rows(), 29);
    const auto result = mDB.GetWeightDataFromDB(2024, 7, 1, 28);
    // Now minus 0 to 28 days at 10:07; the one 28 days back lies before the window.
    ASSERT_EQ(result.size(), 28u);
    EXPECT_EQ(result.back().strDateTime, "2024-07-01 10:07:00");
    EXPECT_EQ(result.back().weightsum, 30.0f);
    // The oldest day in the window is 4 June, 27 days back, with 30 + 4 * 27 = 138. The row of 3
    // June at 10:07 misses the bound of 3 June 23:59:59.
    EXPECT_EQ(result.front().weightsum, 30.0f + 4 * 27);
    // The store passes this figure through unchanged, although WeightPlausibility rejects a BMI of
    // 301.4.
    EXPECT_EQ(result.back().BMI, 301.4f);
    EXPECT_EQ(result.back().fatRate, 59.6f);

    // Without emptying the table, the generated row of 10:07 would hide the one of 07:30 as the
    // later of the day.
    mDB.DeleteAllToDB();
    mDB.CreateDummyDataOnce("2024-07-01 07:30:00", 58.5f);
    const auto once = mDB.GetWeightDataFromDB(2024, 7, 1, 1);
    ASSERT_EQ(once.size(), 1u);
    EXPECT_EQ(once[0].weightsum, 58.5f);
    EXPECT_EQ(once[0].BMR, 1501.0f);
    EXPECT_EQ(once[0].fatRate, 14.6f);
}

TEST_F(BodyFatScaleDBTest, ThePlugInsJsonRecord)
{
    // BMI is written as 22 without a point, and must still be accepted for a float field.
    const auto w = Weight::FromJson(R"({"strDateTime":"2024-06-30 08:00:00","weightsum":65.4,"BMI":22,)"
                                    R"("extra":"ignored","newAdc":491})");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->strDateTime, "2024-06-30 08:00:00");
    EXPECT_EQ(w->weightsum, 65.4f);
    EXPECT_EQ(w->BMI, 22.0f);
    EXPECT_EQ(w->fatRate, 0.0f) << "a missing key keeps its default";
    EXPECT_EQ(w->newAdc, 491.0f);
    EXPECT_EQ(Weight::FromJson(w->ToJson()), w);
    // The first 40 characters end right after the BMI key, enough to fix the order of the keys and
    // that a zero is written as 0.0.
    EXPECT_EQ(Weight {}.ToJson().substr(0, 40), R"({"strDateTime":"","weightsum":0.0,"BMI":)");
    // Text that is valid JSON but has the wrong shape or a wrongly typed value is refused as a
    // whole, not filled with defaults.
    for (const char* bad : { "", "not json", "[1,2]", R"({"weightsum":"heavy"})", R"({"strDateTime":5})" })
        EXPECT_FALSE(Weight::FromJson(bad)) << bad;
}

TEST_F(BodyFatScaleDBTest, WithoutATemplateReadsAreEmptyAndWritesAreDropped)
{
    const auto oldAssets = AppPaths::AssetDir();
    AppPaths::SetAssetDir(TempDir() / "no-assets");
    // The fixture's own store has already been initialised in this folder, so its file has to go
    // too, or the new store could simply open it.
    std::filesystem::remove(DataDir() / BodyFatScaleDB::DB_NAME);
    BodyFatScaleDB db;
    db.Init();
    db.StoreToDB({ Measurement("2024-06-30 08:00:00", 70) });
    EXPECT_TRUE(db.GetWeightDataFromDB(2024, 6, 30, 28).empty());
    EXPECT_TRUE(Logged(LogLevel::ERROR, "ERROR: Can't execute the query, verify DB origin file"));
    EXPECT_TRUE(Logged(LogLevel::ERROR, BodyFatScaleDB::DB_NAME));
    // Told once, with the file named; the next write tries to provide the file again.
    const auto fault = db.TakeFault();
    ASSERT_TRUE(fault);
    EXPECT_EQ(fault->kind, StoreFault::KIND::UNAVAILABLE);
    EXPECT_NE(fault->Describe().find(BodyFatScaleDB::DB_NAME), std::string::npos);
    // Taking the fault clears it, so a second call has nothing to report.
    EXPECT_FALSE(db.TakeFault());
    AppPaths::SetAssetDir(oldAssets);
    // The same object recovers on this write, without a second Init.
    db.StoreToDB({ Measurement("2024-06-30 08:00:00", 70) });
    EXPECT_EQ(db.GetWeightDataFromDB(2024, 6, 30, 28).size(), 1u);
    EXPECT_FALSE(db.GetStandingFault());
}

} // namespace
} // namespace nv

namespace nv {
namespace {

TEST_F(BodyFatScaleDBTest, WeightTrendRunsFromTheFirstToTheLastMeasurement)
{
    auto m = [](const char* time, float weight, float fat) {
        auto r = test::Measurement(time, weight);
        r.fatRate = fat;
        return r;
    };
    mDB.StoreToDB({
        m("2026-11-30 07:00:00", 90.0f, 30.0f), // the month before
        m("2026-12-01 07:00:00", 70.5f, 22.0f),
        m("2026-12-01 21:00:00", 71.0f, 22.5f),
        m("2026-12-31 07:00:00", 69.0f, 21.0f),
        m("2026-12-31 20:00:00", 68.5f, 0.0f), // weighed without body fat
        m("2027-01-01 07:00:00", 60.0f, 10.0f), // the month after
    });
    // The date only picks the period: 10 December stands for the whole month, so the rows of 30
    // November and 1 January must not count.
    const auto s = TrendQuery(nullptr, mDB.GetDatabase()).Summarize(TrendMeasure::WEIGHT, TrendPeriod::MONTH,
        DateTime(2026, 12, 10));
    EXPECT_EQ(s.dataDays, 2);
    // The first weight is the earliest weighing, 70.5, whereas the bucket of that same day holds
    // its last one, 71.0.
    EXPECT_DOUBLE_EQ(s.firstWeight, 70.5);
    EXPECT_DOUBLE_EQ(s.lastWeight, 68.5);
    EXPECT_DOUBLE_EQ(s.buckets[0].value, 71.0); // the day's last measurement
    // The fat trend runs over the weighings that measured it.
    EXPECT_EQ(s.fatReadings, 3);
    EXPECT_DOUBLE_EQ(s.firstFat, 22.0);
    EXPECT_DOUBLE_EQ(s.lastFat, 21.0);
}

} // namespace
} // namespace nv
