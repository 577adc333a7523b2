// Faults of the band database file as the user meets them: a damaged file, a folder that cannot
// be written, a full disk, and the modes the files are created with.
#include "tests/storage/FaultTestSupport.h"
#include "tests/storage/FaultVfs.h"

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <random>

namespace nv {
namespace {

using test::ReadBytes;

namespace fs = std::filesystem;

class StoreFaultTest : public test::BandLoadFixture {
protected:
    // A full load into a fresh file, closed again.
    void FillFile()
    {
        // Being local, the store is destroyed when the function ends, which leaves the caller a
        // closed file to damage. Faults are cleared so that a test counts its own.
        NorvaneDB db;
        db.Init(mBand);
        RunLoad(db);
        ASSERT_TRUE(db.IsLoadFull());
        mFaults.clear();
    }

    // The seed makes the junk the same in each run, so a failure can be repeated. Opening for
    // reading and writing replaces bytes in place; opening for writing alone would truncate the
    // file.
    static void Overwrite(const fs::path& file, int64_t offset, size_t length, uint32_t seed)
    {
        std::mt19937 random(seed);
        std::string bytes(length, '\0');
        for (char& c : bytes)
            c = static_cast<char>(random());
        std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
        out.seekp(offset);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    // Gives the page where the table's tree begins, counted from 1, or 0 if no such row is found.
    // The file is opened read-only so that the lookup does not alter what is about to be damaged.
    static int64_t RootPage(const fs::path& file, const std::string& table)
    {
        sqlite3* db = nullptr;
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE name = ?", -1, &statement, nullptr);
        sqlite3_bind_text(statement, 1, table.c_str(), -1, SQLITE_TRANSIENT);
        const int64_t page = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : 0;
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return page;
    }

    // rfind with position 0 tests for a prefix. A log moved along with the database would match
    // too, so a caller that expects one entry also expects no log beside it.
    std::vector<fs::path> SetAsideFiles() const
    {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(DataDir()))
            if (entry.path().filename().string().rfind(std::string(NorvaneDB::DB_NAME) + ".corrupt-", 0) == 0)
                found.push_back(entry.path());
        return found;
    }
};

struct Damage {
    const char* name;
    std::function<void(const fs::path& file)> apply;
};

TEST_F(StoreFaultTest, ADamagedFileIsToldOnceKeptAsideReplacedAndFilledFromTheBandAgain)
{
    const std::vector<Damage> damages = {
        { "truncated to nothing", [](const fs::path& f) { fs::resize_file(f, 0); } },
        { "cut in half", [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) / 2); } },
        { "random bytes", [](const fs::path& f) { Overwrite(f, 0, static_cast<size_t>(fs::file_size(f)), 7); } },
        { "a folder in its place",
            [](const fs::path& f) {
                fs::remove(f);
                fs::create_directory(f);
                std::ofstream(f / "inside.txt") << "kept";
            } },
        { "a damaged page",
            [](const fs::path& f) {
                // Page n starts at (n - 1) * 4096; for page 3 the junk would run from 8200 to
                // 12199. It skips the first 8 bytes of the page and ends before the next one, so
                // the file header and the schema on page 1 stay readable and the damage is
                // confined to ORIGIN_DATA.
                const int64_t page = RootPage(f, "ORIGIN_DATA");
                ASSERT_GT(page, 1);
                Overwrite(f, (page - 1) * 4096 + 8, 4000, 11);
            } },
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        fs::remove_all(DataDir());
        fs::create_directories(DataDir());
        // The preferences live in the folder just emptied. Unless the copy in memory is dropped
        // too, the new round would start with the version number left by the previous one.
        SaveData::Unload();
        FillFile();
        for (const char* suffix : { "-wal", "-shm" })
            ASSERT_FALSE(fs::exists(File().string() + suffix)) << "the file is whole on its own when closed";
        damage.apply(File());
        const bool folder = fs::is_directory(File());
        // Read before the store sees the file, for the comparison with the copy set aside. A
        // folder has no bytes to compare and is checked by the file inside it.
        const std::string damaged = folder ? std::string() : ReadBytes(File());
        // FillFile may have logged as well; clearing makes sure that lines found below come from
        // the damaged start.
        ClearLog();

        NorvaneDB db;
        db.Init(mBand);
        TakeFaults(db);
        RunLoad(db);
        EXPECT_TRUE(db.IsLoadFull());
        // Once more, as the next scheduled load: nothing new to tell.
        RunLoad(db);

        // One fault for Init and both loads together, wherever the damage first shows: some forms
        // are met on opening, while a damaged page can go unnoticed until its table is read.
        ASSERT_EQ(mFaults.size(), 1u);
        const StoreFault& fault = mFaults.front();
        EXPECT_EQ(fault.kind, StoreFault::KIND::CORRUPT);
        EXPECT_EQ(fault.messageKey, "msg_storage_corrupt");
        EXPECT_EQ(fault.file, File());
        EXPECT_NE(fault.cause.find("extended code"), std::string::npos) << fault.cause;
        EXPECT_TRUE(Logged(LogLevel::ERROR, fault.cause));

        // Kept as it was, never deleted.
        const auto aside = SetAsideFiles();
        ASSERT_EQ(aside.size(), 1u);
        ASSERT_TRUE(fault.setAside);
        EXPECT_EQ(*fault.setAside, aside.front());
        // Compares the length alone, so the time in the name may differ, but a counter at its end
        // would make it too long.
        EXPECT_EQ(aside.front().filename().string().size(), std::string("nv_daily.db.corrupt-20240701-100700").size())
            << aside.front();
        if (folder)
            EXPECT_TRUE(fs::exists(aside.front() / "inside.txt"));
        else
            EXPECT_TRUE(ReadBytes(aside.front()) == damaged) << "the damaged file is kept byte for byte ("
                                                             << damaged.size() << " bytes)";

        ExpectFiveDaysWhole(db);
        EXPECT_EQ(test::IntegrityCheck(File()), "ok");
        EXPECT_EQ(SaveData::GetDBVersion(), NorvaneDB::DB_VERSION);
    }
}

TEST_F(StoreFaultTest, AFolderThatCannotBeWrittenIsToldOnceWithTheCauseAndTheBandIsNotReadForNothing)
{
    // Permission bits do not bind a process running as root, so the next step has an effect only
    // where modes are enforced.
    test::FileModesEnforced enforced;
    // Read and execute let the folder be listed and entered, but no file can be created in it.
    fs::permissions(DataDir(), fs::perms::owner_read | fs::perms::owner_exec);
    NorvaneDB db;
    db.Init(mBand);
    TakeFaults(db);
    ASSERT_EQ(mFaults.size(), 1u);
    EXPECT_EQ(mFaults[0].kind, StoreFault::KIND::UNAVAILABLE);
    EXPECT_EQ(mFaults[0].messageKey, "msg_storage_unavailable");
    EXPECT_NE(mFaults[0].Describe().find(File().string()), std::string::npos);
    // The real cause, not whatever errno was by the time it was printed.
    EXPECT_NE(mFaults[0].cause.find("Permission denied"), std::string::npos) << mFaults[0].cause;
    EXPECT_EQ(mFaults[0].cause.find("Success"), std::string::npos) << mFaults[0].cause;

    for (int attempt = 0; attempt < 3; ++attempt) {
        RunLoad(db);
        EXPECT_TRUE(db.IsLoadFailed());
        EXPECT_FALSE(db.IsLoadFull());
    }
    EXPECT_EQ(mFaults.size(), 1u) << "told once, not at every attempt";
    EXPECT_EQ(mBand->GetOriginDataList().size(), 0u) << "the band was not asked";

    // The folder is writable again: the next load provides the file and fills it.
    fs::permissions(DataDir(), fs::perms::owner_all);
    // Same object, no second Init: the load itself has to try the file again, and its success
    // clears the standing fault.
    RunLoad(db);
    EXPECT_FALSE(db.IsLoadFailed());
    EXPECT_TRUE(db.IsLoadFull());
    EXPECT_FALSE(db.GetStandingFault());
    ExpectFiveDaysWhole(db);
}

TEST_F(StoreFaultTest, AFullDiskStopsStoringCleanlyKeepsWhatWasStoredAndResumesWhenSpaceReturns)
{
    // Declared before the store and so destroyed after it; a connection must not outlive the VFS
    // it was opened through.
    test::FaultVfs vfs;
    NorvaneDB db;
    db.Init(mBand);
    RunLoad(db);
    ExpectFiveDaysWhole(db);
    ASSERT_TRUE(mFaults.empty());

    // A day later the disk is full.
    Clock::Advance(86400);
    // The fault stays armed through all three attempts, until Disarm. The day's advance above
    // gives the load new records to write, so that it does run into the full disk.
    vfs.Arm(1, SQLITE_FULL, true);
    for (int attempt = 0; attempt < 3; ++attempt) {
        RunLoad(db);
        EXPECT_TRUE(db.IsLoadFailed());
        EXPECT_FALSE(db.IsLoadFull());
    }
    ASSERT_EQ(mFaults.size(), 1u) << "told once";
    EXPECT_EQ(mFaults[0].kind, StoreFault::KIND::FULL);
    EXPECT_EQ(mFaults[0].messageKey, "msg_storage_full");
    EXPECT_NE(mFaults[0].cause.find("SQLITE_FULL"), std::string::npos) << mFaults[0].cause;
    EXPECT_NE(mFaults[0].cause.find("database or disk is full"), std::string::npos) << mFaults[0].cause;
    EXPECT_EQ(test::IntegrityCheck(File()), "ok");
    // What was stored before is all there; nothing of the new day got in.
    Clock::Advance(-86400);
    // The clock is back a day for this check, so that it looks from the same day as the check made
    // before the disk filled.
    ExpectFiveDaysWhole(db);
    Clock::Advance(86400);

    vfs.Disarm();
    RunLoad(db);
    EXPECT_TRUE(db.IsLoadFull());
    EXPECT_FALSE(db.GetStandingFault());
    const DateTime today = Clock::Today();
    // A whole day at one record per five minutes: 24 * 12 = 288.
    EXPECT_EQ(db.GetOriginData(today.Year(), today.Month(), today.Day()).size(), 288u);
    EXPECT_EQ(Count(db, "SELECT COUNT(*) AS N FROM SLEEP_DATA"), 6);
    EXPECT_EQ(mFaults.size(), 1u);
    EXPECT_EQ(test::IntegrityCheck(File()), "ok");
}

TEST_F(StoreFaultTest, HealthDataIsCreatedForItsOwnerAlone)
{
    // Neither folder level exists yet, so the modes checked below come from the application and
    // not from the fixture's own folder creation.
    const fs::path folder = TempDir() / "made-by-the-application" / "data";
    AppPaths::SetDataDir(folder);
    NorvaneDB db;
    db.Init(mBand);
    RunLoad(db); // the log and its index exist while the connection is open
    SaveData::SetSendServer(false); // writes the preferences file

    // The mask keeps the nine permission bits and drops the file type. If stat fails, the zeroed
    // struct yields 0, which matches no expected mode.
    const auto mode = [](const fs::path& p) {
        struct stat st {};
        EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
        return st.st_mode & 0777;
    };
    EXPECT_EQ(mode(folder), 0700u);
    for (const std::string& name :
        { std::string(NorvaneDB::DB_NAME), std::string(NorvaneDB::DB_NAME) + "-wal", std::string(NorvaneDB::DB_NAME) + "-shm", std::string("preferences.json") })
        EXPECT_EQ(mode(folder / name), 0600u) << name;

    // A file an earlier version made readable for all is made private when it is opened.
    AppPaths::SetDataDir(DataDir());
    // copy_file carries over the private mode of its source, so the wider mode has to be set by
    // hand afterwards.
    std::filesystem::copy_file(folder / NorvaneDB::DB_NAME, File());
    ::chmod(File().c_str(), 0644);
    NorvaneDB again;
    again.Init(mBand);
    EXPECT_EQ(mode(File()), 0600u);
}

} // namespace
} // namespace nv
