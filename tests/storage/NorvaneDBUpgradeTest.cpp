/*
 * Checks that initialising the store brings whatever database file it finds to the current schema.
 * A test writes an old file with raw SQL and sets the version held in the preferences, both before
 * Init, so that the two can agree or disagree. Log lines then tell which upgrade steps ran, and
 * schema queries tell what the file ended up with. A fresh install must skip the steps altogether,
 * and a file that cannot be upgraded must raise and leave the stored version alone.
 */
#include "storage/NorvaneDB.h"

#include "tests/storage/StorageTestSupport.h"

namespace nv {
namespace {

// These texts have to match what the store logs, since the tests recognise an upgrade step by its
// line.
constexpr const char* LOG_ADD_COLUMNS = "Upgrade DB 0 to 1 Add Column CAL_VALUE, DIS_VALUE";
constexpr const char* LOG_ADD_STRESS = "Upgrade DB Add STRESS_CHECK_HISTORY";

// Files as earlier versions of the application left them.
constexpr const char* VERSION_0_FILE = "CREATE TABLE ORIGIN_DATA (DATE_TIME INTEGER NOT NULL PRIMARY KEY, "
                                       "RATE_VALUE INTEGER, STEP_VALUE INTEGER, SPORT_VALUE INTEGER, "
                                       "HIGH_VALUE INTEGER, LOW_VALUE INTEGER);"
                                       "CREATE TABLE SLEEP_DATA (DATE INTEGER, SLEEP_QUALITY INTEGER, "
                                       "WAKE_COUNT INTEGER, DEEP_SLEEP_TIME INTEGER, LOW_SLEEP_TIME INTEGER, "
                                       "ALL_SLEEP_TIME INTEGER, SLEEP_LINE TEXT, SLEEP_DOWN INTEGER NOT NULL "
                                       "PRIMARY KEY, SLEEP_UP INTEGER);"
                                       "INSERT INTO ORIGIN_DATA VALUES (1719792000, 70, 10, 5, 0, 0);";
constexpr const char* ADD_CAL = "ALTER TABLE ORIGIN_DATA ADD COLUMN CAL_VALUE REAL NOT NULL DEFAULT 0;";
constexpr const char* ADD_DIS = "ALTER TABLE ORIGIN_DATA ADD COLUMN DIS_VALUE REAL NOT NULL DEFAULT 0;";
constexpr const char* ADD_STRESS_TABLE = "CREATE TABLE STRESS_CHECK_HISTORY ( ID INTEGER NOT NULL PRIMARY KEY "
                                         "AUTOINCREMENT UNIQUE, DATE_TIME INTEGER, STRESS_VALUE INTEGER);";
constexpr const char* ADD_STRESS_INDEX
    = "CREATE INDEX `STRESS_CHECK_HISTORY_INDEX` ON `STRESS_CHECK_HISTORY` ( `DATE_TIME` );";

class NorvaneDBUpgradeTest : public test::StorageFixture {
protected:
    // A file written here before Init is found by the store, which then does not make a first
    // copy.
    std::filesystem::path File() const { return DataDir() / NorvaneDB::DB_NAME; }

    // The type is compared as well as the name, so a column added with another type counts as
    // missing.
    bool HasColumn(NorvaneDB& db, const std::string& column)
    {
        auto t = db.GetDatabase()->ExecuteQuery("SELECT type FROM pragma_table_info('ORIGIN_DATA') WHERE name = ?",
            { SqlParam(column) });
        return t && t->Rows.size() == 1 && t->Rows[0].AsText("type") == "REAL";
    }
    // SQLite lists tables and indexes in the same catalogue, so one query serves for both.
    bool HasObject(NorvaneDB& db, const std::string& name)
    {
        auto t = db.GetDatabase()->ExecuteQuery("SELECT 1 FROM sqlite_master WHERE name = ?", { SqlParam(name) });
        return t && t->Rows.size() == 1;
    }
    void ExpectCurrentSchema(NorvaneDB& db)
    {
        EXPECT_TRUE(HasColumn(db, "CAL_VALUE"));
        EXPECT_TRUE(HasColumn(db, "DIS_VALUE"));
        EXPECT_TRUE(HasObject(db, "STRESS_CHECK_HISTORY"));
        EXPECT_TRUE(HasObject(db, "STRESS_CHECK_HISTORY_INDEX"));
        EXPECT_EQ(SaveData::GetDBVersion(), NorvaneDB::DB_VERSION);
        // The upgraded file is usable as a whole.
        db.AddStressCheckHistoryData(DateTime(2024, 7, 1, 9, 0, 0), 500);
        // Exactly one row is expected, which holds because none of the files brings stress records
        // of its own.
        EXPECT_EQ(db.GetStressCheckHistoryData(2024, 7).size(), 1u);
    }
};

TEST_F(NorvaneDBUpgradeTest, AFreshInstallIsCurrentAtOnceAndRunsNoUpgrade)
{
    NorvaneDB db;
    db.Init(nullptr);
    EXPECT_TRUE(db.GetDatabase()->IsFirstCopyed());
    EXPECT_FALSE(Logged(LogLevel::DEBUG, LOG_ADD_COLUMNS));
    EXPECT_FALSE(Logged(LogLevel::DEBUG, LOG_ADD_STRESS));
    ExpectCurrentSchema(db);

    // A second store on the same file must find it there and current, and so neither copy nor
    // upgrade.
    NorvaneDB again;
    again.Init(nullptr);
    EXPECT_FALSE(again.GetDatabase()->IsFirstCopyed());
    EXPECT_FALSE(Logged(LogLevel::DEBUG, LOG_ADD_STRESS));
}

// Each case: the file as found, the version the preferences hold, and which steps log.
struct UpgradeCase {
    // Becomes the suffix of the test's name, where GoogleTest accepts only letters, digits and
    // underscores.
    const char* name;
    std::string file;
    int storedVersion;
    // Follows the stored version, not the file: it is true in each case stored as 0, even where
    // both columns are already there.
    bool logsColumns;
};

class NorvaneDBUpgradeCaseTest : public NorvaneDBUpgradeTest, public ::testing::WithParamInterface<UpgradeCase> { };

INSTANTIATE_TEST_SUITE_P(Files, NorvaneDBUpgradeCaseTest,
    ::testing::Values(
        UpgradeCase { "Version0", VERSION_0_FILE, 0, true },
        UpgradeCase { "Version1", std::string(VERSION_0_FILE) + ADD_CAL + ADD_DIS, 1, false },
        // The stored version is behind the file: preferences reset, or an upgrade cut short.
        UpgradeCase { "Version0WithOneColumn", std::string(VERSION_0_FILE) + ADD_CAL, 0, true },
        UpgradeCase { "Version0WithBothColumns", std::string(VERSION_0_FILE) + ADD_CAL + ADD_DIS, 0, true },
        UpgradeCase { "Version0AlreadyCurrent",
            std::string(VERSION_0_FILE) + ADD_CAL + ADD_DIS + ADD_STRESS_TABLE + ADD_STRESS_INDEX, 0, true },
        UpgradeCase { "Version1WithTableWithoutIndex",
            std::string(VERSION_0_FILE) + ADD_CAL + ADD_DIS + ADD_STRESS_TABLE, 1, false },
        UpgradeCase { "Version1AlreadyCurrent",
            std::string(VERSION_0_FILE) + ADD_CAL + ADD_DIS + ADD_STRESS_TABLE + ADD_STRESS_INDEX, 1, false }),
    [](const auto& p) { return p.param.name; });

TEST_P(NorvaneDBUpgradeCaseTest, AddsOnlyWhatTheFileLacks)
{
    const UpgradeCase& c = GetParam();
    // The file and the stored version must both be in place before Init, which works from them.
    RawExec(File(), c.file);
    SaveData::SetDBVersion(c.storedVersion);
    NorvaneDB db;
    ASSERT_NO_THROW(db.Init(nullptr));
    EXPECT_FALSE(db.GetDatabase()->IsFirstCopyed());
    // The line shows that the step was entered, not that it altered anything;
    // Version0WithBothColumns logs it with nothing to add. Adding a column twice is an error in
    // SQLite, so Init not throwing shows that existing ones are passed over.
    EXPECT_EQ(Logged(LogLevel::DEBUG, LOG_ADD_COLUMNS), c.logsColumns);
    EXPECT_TRUE(Logged(LogLevel::DEBUG, LOG_ADD_STRESS));
    ExpectCurrentSchema(db);
    // The row that was there keeps its values and gets 0 for the new columns.
    const auto day = db.GetOriginData(2024, 7, 1);
    // The row's time, 1719792000, is midnight UTC on 1 July 2024. It is found under this day only
    // in a zone at or ahead of UTC; west of it the row would belong to 30 June.
    ASSERT_EQ(day.size(), 1u);
    EXPECT_EQ(day[0].mRateValue, 70);
    EXPECT_EQ(day[0].mCalValue, 0.0f);
}

TEST_F(NorvaneDBUpgradeTest, AFailingUpgradeStatementRaisesAndKeepsTheStoredVersion)
{
    // Not a band database at all: there is no ORIGIN_DATA to add columns to.
    RawExec(File(), "CREATE TABLE OTHER (X INTEGER);");
    NorvaneDB db;
    EXPECT_THROW(db.Init(nullptr), SqliteException);
    // The version must not move on when a statement fails, or the next start would take the file
    // for upgraded and skip the step.
    EXPECT_EQ(SaveData::GetDBVersion(), 0);
}

} // namespace
} // namespace nv
