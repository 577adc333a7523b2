// Faults of the weight database file: an I/O error at each write of a store, a full disk, and a
// damaged file.
#include "scale/store/BodyFatScaleDB.h"
#include "tests/scale/store/WeightTestSupport.h"
#include "tests/storage/FaultTestSupport.h"
#include "tests/storage/FaultVfs.h"

#include <fstream>

namespace nv {
namespace {

using Weight = BodyFatScaleDB::WeightDataSetResult;

using test::Measurement;

// The row counts in these tests follow from the two batches: 2 rows after mEarlier, 5 once mBatch
// is added. File() is worked out on each call, so it follows a changed data folder.
class BodyFatScaleDBFaultTest : public test::StorageFixture {
protected:
    std::filesystem::path File() const { return AppPaths::DataDir() / BodyFatScaleDB::DB_NAME; }

    static int64_t Rows(BodyFatScaleDB& db)
    {
        return db.GetDatabase()->ExecuteQuery("SELECT COUNT(*) AS N FROM WEIGHT_DATA")->Rows[0].AsInt64("N").value();
    }

    // Gives each round an empty folder of its own, so no database from an earlier round is found.
    // It has to run before the database's Init, which works in the data folder set here.
    void FreshFolder(int index)
    {
        const auto folder = TempDir() / ("case-" + std::to_string(index));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        AppPaths::SetDataDir(folder);
    }

    const std::vector<Weight> mEarlier = { Measurement("2024-06-28 08:00:00", 70), Measurement("2024-06-29 08:00:00", 71) };
    const std::vector<Weight> mBatch = { Measurement("2024-06-30 08:00:00", 72), Measurement("2024-06-30 21:00:00", 73),
        Measurement("2024-07-01 07:00:00", 74) };
};

// Runs in two passes. The first stores the batch without faults and counts its writes; the second
// repeats the store once per write, in a new folder, with just that write failing. The fault layer
// is declared before the databases and so outlives them.
TEST_F(BodyFatScaleDBFaultTest, AnIoErrorAtEachWriteOfAStoreEndsInAClearErrorAndAWholeFile)
{
    test::FaultVfs vfs;
    FreshFolder(0);
    int writes = 0;
    {
        BodyFatScaleDB db;
        db.Init();
        db.StoreToDB(mEarlier);
        // Counting restarts after the earlier measurements are stored, here and in the loop, so
        // that write number nth means the same write in both.
        vfs.ResetCount();
        db.StoreToDB(mBatch);
        // Read while the database is still open, so writes made on closing it are not counted.
        writes = vfs.Count();
    }
    ASSERT_GT(writes, 0);
    for (int nth = 1; nth <= writes; ++nth) {
        SCOPED_TRACE("failing write " + std::to_string(nth) + " of " + std::to_string(writes));
        FreshFolder(nth);
        BodyFatScaleDB db;
        db.Init();
        db.StoreToDB(mEarlier);
        vfs.ResetCount();
        vfs.Arm(nth, SQLITE_IOERR_WRITE);
        try {
            db.StoreToDB(mBatch);
            ADD_FAILURE() << "the failed write is reported";
        } catch (const SqliteException& e) {
            EXPECT_NE(e.Describe().find("disk I/O error"), std::string::npos) << e.Describe();
        }
        vfs.Disarm();
        const auto fault = db.TakeFault();
        ASSERT_TRUE(fault);
        EXPECT_EQ(fault->kind, StoreFault::KIND::UNAVAILABLE);
        EXPECT_EQ(test::IntegrityCheck(File()), "ok");
        // All of the batch or none of it; the earlier measurements are kept.
        EXPECT_EQ(Rows(db), 2);
        // The same object must recover without a new Init: with the fault gone the batch goes in
        // whole, 2 + 3 = 5 rows, and the success clears the standing fault.
        db.StoreToDB(mBatch);
        EXPECT_EQ(Rows(db), 5);
        EXPECT_FALSE(db.GetStandingFault());
        // Stops at the first write that goes wrong, as the remaining rounds would mostly repeat
        // the same failure.
        if (HasFailure())
            return;
    }
}

// The fault stays armed over all three attempts, each of which throws, yet TakeFault hands out a
// single fault. Reading is checked while the disk is still full.
TEST_F(BodyFatScaleDBFaultTest, AFullDiskIsToldOnceKeepsWhatWasStoredAndStoringResumesWithSpace)
{
    test::FaultVfs vfs;
    BodyFatScaleDB db;
    db.Init();
    db.StoreToDB(mEarlier);
    vfs.Arm(1, SQLITE_FULL, true);
    for (int attempt = 0; attempt < 3; ++attempt)
        EXPECT_THROW(db.StoreToDB(mBatch), SqliteException);
    const auto fault = db.TakeFault();
    ASSERT_TRUE(fault);
    EXPECT_EQ(fault->kind, StoreFault::KIND::FULL);
    EXPECT_EQ(fault->messageKey, "msg_storage_full");
    EXPECT_FALSE(db.TakeFault()) << "told once";
    EXPECT_EQ(db.GetWeightDataFromDB(2024, 6, 29, 28).size(), 2u) << "reads go on";
    vfs.Disarm();
    db.StoreToDB(mBatch);
    EXPECT_EQ(Rows(db), 5);
    EXPECT_FALSE(db.GetStandingFault());
    EXPECT_EQ(test::IntegrityCheck(File()), "ok");
}

TEST_F(BodyFatScaleDBFaultTest, ADamagedFileIsKeptAsideAndAFreshOneTakesTheNextMeasurement)
{
    {
        BodyFatScaleDB db;
        db.Init();
        db.StoreToDB(mEarlier);
    }
    {
        // The block above has closed the database, so the file can be overwritten. Its new content
        // lacks the SQLite header and cannot be opened as a database.
        std::ofstream out(File(), std::ios::binary | std::ios::trunc);
        out << std::string(8192, 'x');
    }
    BodyFatScaleDB db;
    db.Init();
    // No query has run yet, so the damage must have been noticed in Init.
    const auto fault = db.TakeFault();
    ASSERT_TRUE(fault);
    EXPECT_EQ(fault->kind, StoreFault::KIND::CORRUPT);
    EXPECT_EQ(fault->messageKey, "msg_weight_storage_corrupt");
    ASSERT_TRUE(fault->setAside);
    EXPECT_EQ(test::ReadBytes(*fault->setAside), std::string(8192, 'x'));
    EXPECT_TRUE(db.GetWeightDataFromDB(2024, 6, 29, 28).empty());
    db.StoreToDB(mBatch);
    // Two results from three measurements: both of 30 June fall on one day, which yields only its
    // last one, and 1 July adds the other.
    EXPECT_EQ(db.GetWeightDataFromDB(2024, 7, 1, 28).size(), 2u);
    EXPECT_FALSE(db.TakeFault());
}

} // namespace
} // namespace nv
