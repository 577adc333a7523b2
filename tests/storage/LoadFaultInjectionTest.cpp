// Faults injected into every step of a load: an I/O error at each write SQLite makes, and the
// band's link dropped at each frame, before and after the band's own step. Each must end in a
// clear error and a whole file, and the loads after it must lose and duplicate nothing.
#include "tests/storage/FaultTestSupport.h"
#include "tests/storage/FaultVfs.h"

namespace nv {
namespace {

class LoadFaultInjectionTest : public test::BandLoadFixture {
protected:
    // A fresh data folder of its own for one case.
    void FreshFolder(int index)
    {
        const auto folder = TempDir() / ("case-" + std::to_string(index));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        SaveData::Unload();
        AppPaths::SetDataDir(folder);
        mFolder = folder;
        mFaults.clear();
    }
    std::filesystem::path CaseFile() const { return mFolder / NorvaneDB::DB_NAME; }

    std::filesystem::path mFolder;
};

TEST_F(LoadFaultInjectionTest, AnIoErrorAtEachWriteOfALoadEndsInAClearErrorAndAWholeFile)
{
    test::FaultVfs vfs;
    // How many writes and syncs one load makes, on a file made the same way.
    FreshFolder(0);
    int writes = 0;
    {
        NorvaneDB db;
        db.Init(mBand);
        vfs.ResetCount();
        RunLoad(db);
        ASSERT_TRUE(db.IsLoadFull());
        writes = vfs.Count(); // not the checkpoint at close
    }
    ASSERT_GT(writes, 5);

    for (int nth = 1; nth <= writes; ++nth) {
        SCOPED_TRACE("failing write " + std::to_string(nth) + " of " + std::to_string(writes));
        FreshFolder(nth);
        NorvaneDB db;
        db.Init(mBand);
        vfs.ResetCount();
        vfs.Arm(nth, SQLITE_IOERR_WRITE);
        RunLoad(db);
        vfs.Disarm();
        ASSERT_EQ(vfs.Failures(), 1);
        EXPECT_TRUE(db.IsLoadFailed());
        EXPECT_FALSE(db.IsLoadFull());
        ASSERT_EQ(mFaults.size(), 1u);
        EXPECT_EQ(mFaults[0].kind, StoreFault::KIND::UNAVAILABLE);
        EXPECT_NE(mFaults[0].cause.find("disk I/O error"), std::string::npos) << mFaults[0].cause;
        EXPECT_NE(mFaults[0].cause.find("extended code " + std::to_string(SQLITE_IOERR_WRITE)), std::string::npos)
            << mFaults[0].cause;
        EXPECT_EQ(test::IntegrityCheck(CaseFile()), "ok");

        // The retry stores what the failed load could not, once.
        RunLoad(db);
        EXPECT_TRUE(db.IsLoadFull());
        EXPECT_FALSE(db.GetStandingFault());
        ExpectFiveDaysWhole(db);
        if (HasFatalFailure() || HasFailure())
            return; // one case shows the fault; the rest would repeat it
    }
}

TEST_F(LoadFaultInjectionTest, ALinkDroppedAtAnyFrameOfALoadLosesAndDuplicatesNothingOnceReconnected)
{
    // Frames one undisturbed load takes.
    FreshFolder(0);
    int frames = 0;
    {
        NorvaneDB db;
        db.Init(mBand);
        db.LoadFromBand();
        for (; frames < MAX_FRAMES && !db.IsLoadEnd(); ++frames) {
            mBand->Update(DT);
            db.Update();
        }
        ASSERT_TRUE(db.IsLoadFull());
    }
    ASSERT_GT(frames, 10);

    enum class WHEN { BEFORE_BAND_STEP, AFTER_BAND_STEP };
    int index = 1;
    for (int dropAt = 0; dropAt < frames; ++dropAt) {
        for (WHEN when : { WHEN::BEFORE_BAND_STEP, WHEN::AFTER_BAND_STEP }) {
            SCOPED_TRACE("link dropped at frame " + std::to_string(dropAt)
                + (when == WHEN::BEFORE_BAND_STEP ? " before" : " after") + " the band's step");
            FreshFolder(index++);
            NorvaneDB db;
            db.Init(mBand);
            db.LoadFromBand();
            for (int frame = 0; frame < MAX_FRAMES && !db.IsLoadEnd(); ++frame) {
                if (frame == dropAt && when == WHEN::BEFORE_BAND_STEP)
                    mBand->Disconnect();
                mBand->Update(DT);
                if (frame == dropAt && when == WHEN::AFTER_BAND_STEP)
                    mBand->Disconnect();
                db.Update();
            }
            ASSERT_TRUE(db.IsLoadEnd());
            // Dropped after the last read was taken the load is done; otherwise it is not full.
            if (db.IsLoadFull())
                ExpectFiveDaysWhole(db);
            EXPECT_FALSE(db.IsLoadFailed()) << "a lost link is not a fault of the file";
            EXPECT_EQ(test::IntegrityCheck(CaseFile()), "ok");

            Connect();
            RunLoad(db);
            EXPECT_TRUE(db.IsLoadFull());
            ExpectFiveDaysWhole(db);
            EXPECT_TRUE(mFaults.empty());
            if (HasFailure())
                return;
        }
    }
}

TEST_F(LoadFaultInjectionTest, RepeatedLoadsKeepOneSleepRecordANightAndOneRowASlot)
{
    FreshFolder(0);
    NorvaneDB db;
    db.Init(mBand);
    for (int load = 0; load < 4; ++load) {
        SCOPED_TRACE("load " + std::to_string(load + 1));
        RunLoad(db);
        ASSERT_TRUE(db.IsLoadFull());
        ExpectFiveDaysWhole(db);
        Clock::Advance(600);
    }
}

// Every stored row of both band tables, in order, as one text.
std::string Snapshot(NorvaneDB& db)
{
    std::string text;
    for (const char* sql : { "SELECT * FROM ORIGIN_DATA ORDER BY DATE_TIME", "SELECT * FROM SLEEP_DATA ORDER BY SLEEP_DOWN" }) {
        auto table = db.GetDatabase()->ExecuteQuery(sql);
        for (const auto& row : table->Rows) {
            for (const auto& name : table->Columns())
                text += row.AsText(name).value_or(std::to_string(row.AsDouble(name).value_or(0))) + " ";
            text += "\n";
        }
    }
    return text;
}

TEST_F(LoadFaultInjectionTest, WithTheRealisticBandALinkDroppedAtAnyFrameEndsInTheSameRowsAsALoadLeftAlone)
{
    const auto band = std::make_shared<NorvaneEditor>(77u, NorvaneEditor::PROFILE::REALISTIC);
    FreshFolder(0);
    std::string reference;
    int frames = 0;
    {
        test::ConnectBand(*band, DT);
        NorvaneDB db;
        db.Init(band);
        db.LoadFromBand();
        for (; frames < MAX_FRAMES && !db.IsLoadEnd(); ++frames) {
            band->Update(DT);
            db.Update();
        }
        ASSERT_TRUE(db.IsLoadFull());
        reference = Snapshot(db);
    }
    ASSERT_GT(reference.size(), 1000u);
    int index = 1;
    for (int dropAt = 0; dropAt < frames; ++dropAt) {
        for (const bool beforeBandStep : { true, false }) {
            SCOPED_TRACE("link dropped at frame " + std::to_string(dropAt) + (beforeBandStep ? " before" : " after")
                + " the band's step");
            FreshFolder(1000 + index++);
            test::ConnectBand(*band, DT);
            NorvaneDB db;
            db.Init(band);
            db.LoadFromBand();
            for (int frame = 0; frame < MAX_FRAMES && !db.IsLoadEnd(); ++frame) {
                if (frame == dropAt && beforeBandStep)
                    band->Disconnect();
                band->Update(DT);
                if (frame == dropAt && !beforeBandStep)
                    band->Disconnect();
                db.Update();
            }
            ASSERT_TRUE(db.IsLoadEnd());
            test::ConnectBand(*band, DT);
            db.LoadFromBand();
            for (int frame = 0; frame < MAX_FRAMES && !db.IsLoadEnd(); ++frame) {
                band->Update(DT);
                db.Update();
            }
            ASSERT_TRUE(db.IsLoadFull());
            ASSERT_TRUE(Snapshot(db) == reference) << "rows lost or duplicated";
            EXPECT_EQ(test::IntegrityCheck(CaseFile()), "ok");
        }
    }
}

} // namespace
} // namespace nv
