/*
 * Runs the dummy-data generator against the store's other users: a frame thread that reads and
 * loads, a destructor, and a store without a database. The generator fills whole past days from
 * its own thread, while the test thread polls IsCreatingDummyData and finally collects the result
 * with WaitDummyData. Generated days end a year before today, so they never overlap the recent
 * days a band load writes, and both can be counted apart.
 */
#include "storage/NorvaneDB.h"

#include "band/NorvaneEditor.h"
#include "platform/util/Util.h"
#include "tests/storage/NorvaneDBTestSupport.h"
#include "tests/storage/StorageTestSupport.h"

namespace nv {
namespace {

constexpr float DT = 1.0f / 60;

class NorvaneDBDummyTest : public test::StorageFixture {
protected:
    size_t StoredOn(NorvaneDB& db, DateTime day) { return db.GetOriginData(day.Year(), day.Month(), day.Day()).size(); }
};

// The generator writes from its own thread while the frame thread reads and loads; neither side
// may fail on the other's statements.
TEST_F(NorvaneDBDummyTest, TheGeneratorAndTheFrameThreadWaitForEachOther)
{
    auto band = std::make_shared<NorvaneEditor>(99);
    band->Init();
    // A scan delivers its devices only through later Update calls, so each pass asks again and
    // steps twice until one is listed.
    while (band->GetDevices().empty()) {
        band->ScanDevices();
        band->Update(DT);
        band->Update(DT);
    }
    band->Connect(band->GetDevices().front().address);
    for (int i = 0; i < 3; ++i)
        band->Update(DT);

    NorvaneDB db;
    db.Init(band);
    const DateTime base = Clock::Today().AddYears(-1);
    db.CreateDummyData(1);
    EXPECT_EQ(db.GetDummyDataDayCount(), 365);
    db.CreateDummyData(2); // a second start while running does nothing
    EXPECT_EQ(db.GetDummyDataDayCount(), 365) << "the running generator goes on alone";

    int loads = 0;
    size_t reads = 0;
    // The second condition forces at least one load even if the generator finishes before the
    // first pass.
    while (db.IsCreatingDummyData() || loads == 0) {
        ASSERT_NO_THROW({
            reads += db.GetOriginData(base.AddDays(-365).Year(), base.AddDays(-365).Month(), base.AddDays(-365).Day()).size();
            db.GetLatestOriginDataDateTime();
            if (db.IsLoadEnd()) {
                // Started only when the previous load has ended, because LoadFromBand during a
                // load would begin it again from today.
                db.LoadFromBand();
                ++loads;
            }
            band->Update(DT);
            db.Update();
        });
    }
    // The generator may finish in the middle of a load; run that one out so the checks below see a
    // finished load.
    while (!db.IsLoadEnd()) {
        band->Update(DT);
        db.Update();
    }
    EXPECT_TRUE(db.WaitDummyData());
    EXPECT_EQ(db.GetDummyDataProgress(), 365);

    // Days base-365 ... base-729, 288 records and one sleep record each.
    EXPECT_EQ(StoredOn(db, base.AddDays(-364)), 0u);
    EXPECT_EQ(StoredOn(db, base.AddDays(-365)), 288u);
    EXPECT_EQ(StoredOn(db, base.AddDays(-500)), 288u);
    EXPECT_EQ(StoredOn(db, base.AddDays(-729)), 288u);
    EXPECT_EQ(StoredOn(db, base.AddDays(-730)), 0u);
    const DateTime day = base.AddDays(-400);
    EXPECT_EQ(db.GetSleepData(day.Year(), day.Month(), day.Day()).size(), 1u);
    auto count = db.GetDatabase()->ExecuteQuery("SELECT COUNT(*) AS N FROM ORIGIN_DATA WHERE DATE_TIME < ?",
        { SqlParam(Util::DateTimeToUnixTime(base.AddDays(-364))) });
    // 365 days of 288 five-minute slots make 105120 rows. Had the ignored second call run for two
    // years, there would be more. The date bound keeps the band's own rows out of the count.
    EXPECT_EQ(count->Rows[0].AsInt("N"), 365 * 288);
    EXPECT_TRUE(db.IsLoadFull()) << "the frame thread's loads went through as well";
    EXPECT_EQ(StoredOn(db, Clock::Today()), 287u);
}

TEST_F(NorvaneDBDummyTest, DestroyingTheStoreStopsARunningGenerator)
{
    {
        NorvaneDB db;
        db.Init(nullptr);
        // Leaving this scope destroys the store while its generator is still writing.
        db.CreateDummyData(NorvaneDB::DUMMY_DATA_YEARS);
    }
    NorvaneDB again;
    again.Init(nullptr);
    auto count = again.GetDatabase()->ExecuteQuery("SELECT COUNT(*) AS N FROM ORIGIN_DATA");
    EXPECT_LT(count->Rows[0].AsInt("N").value(), NorvaneDB::DUMMY_DATA_YEARS * 365 * 288);
    // Holds if each day is stored entirely or not at all; zero rows, from a stop before the first
    // day, pass too.
    EXPECT_EQ(count->Rows[0].AsInt("N").value() % 288, 0) << "whole days only";
}

TEST_F(NorvaneDBDummyTest, WithoutADatabaseTheGeneratorDoesNotStart)
{
    NorvaneDB db;
    // Init was not called, so there is no database to write to: the call logs an error and returns
    // without starting a thread.
    db.CreateDummyData(1);
    EXPECT_FALSE(db.IsCreatingDummyData());
    EXPECT_FALSE(db.WaitDummyData());
    EXPECT_TRUE(Logged(LogLevel::ERROR, "CreateDummyData"));
}

} // namespace
} // namespace nv
