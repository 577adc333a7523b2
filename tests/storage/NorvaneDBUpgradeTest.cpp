/*
 * Lays out database files as raw SQL, sets the stored version, then calls Init on a NorvaneDB and
 * checks the schema, log lines, backups and old rows that result. The stored version, not the
 * file's contents, picks the upgrade steps, so several files hold more than their version implies.
 * File and version must both be in place before Init runs. The last tests work on backups
 * directly, to pin down how many are kept and which names count as backups. Names can be compared
 * to the second because the shared fixture fixes the clock.
 */
#include "storage/NorvaneDB.h"

#include "platform/Format.h"
#include "storage/DatabaseBackup.h"
#include "storage/TrendQuery.h"
#include "tests/storage/StorageTestSupport.h"

namespace nv {
namespace {

// These three texts must match what the upgrade logs. Where a test expects a text to be absent,
// changed wording would pass unnoticed; the cases that expect the same text to be present catch
// it.
constexpr const char* LOG_ADD_COLUMNS = "Upgrade DB 0 to 1 Add Column CAL_VALUE, DIS_VALUE";
constexpr const char* LOG_ADD_STRESS = "Upgrade DB Add STRESS_CHECK_HISTORY";
constexpr const char* LOG_ADD_BEATS = "Upgrade DB 2 to 3 Add STRESS_CHECK_BEAT";

// Files as earlier versions of the application left them.
constexpr const char* VERSION_0_FILE = "CREATE TABLE ORIGIN_DATA (DATE_TIME INTEGER NOT NULL PRIMARY KEY, "
                                       "RATE_VALUE INTEGER, STEP_VALUE INTEGER, SPORT_VALUE INTEGER, "
                                       "HIGH_VALUE INTEGER, LOW_VALUE INTEGER);"
                                       "CREATE TABLE SLEEP_DATA (DATE INTEGER, SLEEP_QUALITY INTEGER, "
                                       "WAKE_COUNT INTEGER, DEEP_SLEEP_TIME INTEGER, LOW_SLEEP_TIME INTEGER, "
                                       "ALL_SLEEP_TIME INTEGER, SLEEP_LINE TEXT, SLEEP_DOWN INTEGER NOT NULL "
                                       "PRIMARY KEY, SLEEP_UP INTEGER);"
                                       "INSERT INTO ORIGIN_DATA VALUES (1719792000, 70, 10, 5, 0, 0);";
// SQLite accepts a NOT NULL column on an existing table only with a non-null default, and rows
// already there then read as 0.
constexpr const char* ADD_CAL = "ALTER TABLE ORIGIN_DATA ADD COLUMN CAL_VALUE REAL NOT NULL DEFAULT 0;";
constexpr const char* ADD_DIS = "ALTER TABLE ORIGIN_DATA ADD COLUMN DIS_VALUE REAL NOT NULL DEFAULT 0;";
constexpr const char* ADD_STRESS_TABLE = "CREATE TABLE STRESS_CHECK_HISTORY ( ID INTEGER NOT NULL PRIMARY KEY "
                                         "AUTOINCREMENT UNIQUE, DATE_TIME INTEGER, STRESS_VALUE INTEGER);";
constexpr const char* ADD_STRESS_INDEX
    = "CREATE INDEX `STRESS_CHECK_HISTORY_INDEX` ON `STRESS_CHECK_HISTORY` ( `DATE_TIME` );";

class NorvaneDBUpgradeTest : public test::StorageFixture {
protected:
    std::filesystem::path File() const { return DataDir() / NorvaneDB::DB_NAME; }

    // The type is part of the answer: a column that exists but is not REAL counts as missing.
    bool HasColumn(NorvaneDB& db, const std::string& column)
    {
        auto t = db.GetDatabase()->ExecuteQuery("SELECT type FROM pragma_table_info('ORIGIN_DATA') WHERE name = ?",
            { SqlParam(column) });
        return t && t->Rows.size() == 1 && t->Rows[0].AsText("type") == "REAL";
    }
    // Matches by name whatever the kind of object, so a table that has taken an index's name is
    // found as well.
    bool HasObject(NorvaneDB& db, const std::string& name)
    {
        auto t = db.GetDatabase()->ExecuteQuery("SELECT 1 FROM sqlite_master WHERE name = ?", { SqlParam(name) });
        return t && t->Rows.size() == 1;
    }
    // Adds a stress check for July 2024 and expects to read back one, so it can run once per
    // database and needs a file without a check in that month. The version 2 file meets this, as
    // its own check is from June.
    void ExpectCurrentSchema(NorvaneDB& db)
    {
        EXPECT_TRUE(HasColumn(db, "CAL_VALUE"));
        EXPECT_TRUE(HasColumn(db, "DIS_VALUE"));
        EXPECT_TRUE(HasObject(db, "STRESS_CHECK_HISTORY"));
        EXPECT_TRUE(HasObject(db, "STRESS_CHECK_HISTORY_INDEX"));
        EXPECT_TRUE(HasObject(db, "STRESS_CHECK_BEAT"));
        EXPECT_TRUE(db.HasStressCheckBeats());
        EXPECT_EQ(SaveData::GetDBVersion(), NorvaneDB::DB_VERSION);
        EXPECT_TRUE(HasObject(db, "DAY_SUMMARY"));
        EXPECT_TRUE(HasObject(db, "DAY_SUMMARY_INSERT"));
        // The records from before the upgrade are summed for a trend when it first reads them.
        auto stored = db.GetDatabase()->ExecuteQuery("SELECT COALESCE(SUM(STEP_VALUE), 0) AS S FROM ORIGIN_DATA");
        // Order matters: this summary brings the pending days up to date, so the stale count below
        // is 0 only after it. For the version 0 row the total is 10; an empty store gives 0
        // through COALESCE, and -1 stands for an unreadable sum, which no total equals.
        const auto year = TrendQuery(db.GetDatabase(), nullptr).Summarize(TrendMeasure::STEPS, TrendPeriod::YEAR, DateTime(2024, 7, 1));
        EXPECT_EQ(year.totalSteps, stored->Rows[0].AsInt64("S").value_or(-1));
        auto left = db.GetDatabase()->ExecuteQuery("SELECT COUNT(*) AS N FROM DAY_SUMMARY_STALE");
        EXPECT_EQ(left->Rows[0].AsInt("N"), 0);
        // The upgraded file is usable as a whole.
        db.AddStressCheckHistoryData(DateTime(2024, 7, 1, 9, 0, 0), 500);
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
    EXPECT_FALSE(Logged(LogLevel::DEBUG, LOG_ADD_BEATS));
    ExpectCurrentSchema(db);
    // Nothing was upgraded, so nothing needed a backup.
    EXPECT_TRUE(DatabaseBackup::List(DataDir()).empty());

    // A second store on the same folder finds the file in place. The log has not been cleared, so
    // the check below covers both starts.
    NorvaneDB again;
    again.Init(nullptr);
    EXPECT_FALSE(again.GetDatabase()->IsFirstCopyed());
    EXPECT_FALSE(Logged(LogLevel::DEBUG, LOG_ADD_STRESS));
}

// Each case: the file as found, the version the preferences hold, and which steps log.
struct UpgradeCase {
    // Becomes the suffix of the test's name, so it must be unique and free of spaces and
    // punctuation.
    const char* name;
    std::string file;
    int storedVersion;
    // True in the cases with stored version 0, even where the columns are there already: the step
    // logs when it runs, not when it finds something to add.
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
    RawExec(File(), c.file);
    SaveData::SetDBVersion(c.storedVersion);
    NorvaneDB db;
    // Adding a column that exists is an error in SQLite, so a file that is ahead of its stored
    // version would raise here if the step added blindly.
    ASSERT_NO_THROW(db.Init(nullptr));
    EXPECT_FALSE(db.GetDatabase()->IsFirstCopyed());
    EXPECT_EQ(Logged(LogLevel::DEBUG, LOG_ADD_COLUMNS), c.logsColumns);
    // The stress and beat steps lie above both stored versions used here, 0 and 1, so they log in
    // every case, even where the stress table and its index exist.
    EXPECT_TRUE(Logged(LogLevel::DEBUG, LOG_ADD_STRESS));
    EXPECT_TRUE(Logged(LogLevel::DEBUG, LOG_ADD_BEATS));
    ExpectCurrentSchema(db);
    // The file as it was found is kept beside it, named after the version it holds.
    const auto backups = DatabaseBackup::List(DataDir());
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(backups[0].dbName, NorvaneDB::DB_NAME);
    EXPECT_EQ(backups[0].version, c.storedVersion);
    // With the clock fixed at 2024-07-01 10:07:00, stored version 1 gives
    // nv_daily.db.backup-v1-20240701-100700.
    EXPECT_EQ(backups[0].name, Format("nv_daily.db.backup-v{0}-20240701-100700", c.storedVersion));
    // The row that was there keeps its values and gets 0 for the new columns.
    const auto day = db.GetOriginData(2024, 7, 1);
    // The row's time, 1719792000, is 2024-07-01 00:00 in UTC, the fixture's zone, so it falls on
    // the very start of that day.
    ASSERT_EQ(day.size(), 1u);
    EXPECT_EQ(day[0].mRateValue, 70);
    EXPECT_EQ(day[0].mCalValue, 0.0f);
}

// Here Init lets the exception out, unlike the half-way failure further down, where the restored
// file can serve the store. The test sets no version, so 0 is what fresh preferences give, and a
// failure must not move it forward.
TEST_F(NorvaneDBUpgradeTest, AFailingUpgradeStatementRaisesAndKeepsTheStoredVersion)
{
    // Not a band database at all: there is no ORIGIN_DATA to add columns to.
    RawExec(File(), "CREATE TABLE OTHER (X INTEGER);");
    NorvaneDB db;
    EXPECT_THROW(db.Init(nullptr), SqliteException);
    EXPECT_EQ(SaveData::GetDBVersion(), 0);
}

TEST_F(NorvaneDBUpgradeTest, AVersion2FileGainsTheBeatTableAndKeepsItsChecks)
{
    RawExec(File(), std::string(VERSION_0_FILE) + ADD_CAL + ADD_DIS + ADD_STRESS_TABLE + ADD_STRESS_INDEX
            + "INSERT INTO STRESS_CHECK_HISTORY (DATE_TIME, STRESS_VALUE) VALUES (1717232400, 587);");
    SaveData::SetDBVersion(2);
    NorvaneDB db;
    ASSERT_NO_THROW(db.Init(nullptr));
    EXPECT_FALSE(Logged(LogLevel::DEBUG, LOG_ADD_COLUMNS));
    EXPECT_FALSE(Logged(LogLevel::DEBUG, LOG_ADD_STRESS));
    EXPECT_TRUE(Logged(LogLevel::DEBUG, LOG_ADD_BEATS));
    ExpectCurrentSchema(db);
    // The check's time, 1717232400, is 2024-06-01 09:00 UTC, so it is read back under June and
    // stays clear of the July check added just before.
    const auto checks = db.GetStressCheckHistoryData(2024, 6);
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_EQ(checks[0].mStressValue, 587);
    EXPECT_TRUE(db.GetStressCheckBeats(checks[0].mId).empty());
    ASSERT_EQ(DatabaseBackup::List(DataDir()).size(), 1u);
    EXPECT_EQ(DatabaseBackup::List(DataDir())[0].version, 2);
}

TEST_F(NorvaneDBUpgradeTest, AnUpgradeThatFailsHalfWayIsPutBackAndTheStoreStartsOnTheOldData)
{
    // A table squats the index's name: the two columns and the stress table are added before the
    // index fails, so the file is half upgraded when the failure comes.
    RawExec(File(), std::string(VERSION_0_FILE) + "CREATE TABLE STRESS_CHECK_HISTORY_INDEX (X INTEGER);");
    SaveData::SetDBVersion(0);
    NorvaneDB db;
    // No exception is expected although a step fails: Init puts the backup back and goes on with
    // it.
    ASSERT_NO_THROW(db.Init(nullptr));
    EXPECT_TRUE(Logged(LogLevel::DEBUG, LOG_ADD_COLUMNS));
    EXPECT_EQ(CountLogged("the upgrade from version 0 failed"), 1);
    EXPECT_TRUE(Logged(LogLevel::ERROR, "was put back from nv_daily.db.backup-v0-20240701-100700"));
    // Every step was undone: the file is the one found, at the version found.
    auto columns = db.GetDatabase()->ExecuteQuery("SELECT name FROM pragma_table_info('ORIGIN_DATA')");
    ASSERT_TRUE(columns);
    // Six columns are those of the version 0 table; had the added pair survived the restore there
    // would be eight.
    EXPECT_EQ(columns->Rows.size(), 6u);
    EXPECT_FALSE(HasObject(db, "STRESS_CHECK_HISTORY"));
    EXPECT_FALSE(db.HasStressCheckBeats());
    // With the version still 0, the next start takes the same steps again. A higher number beside
    // the old file would make it skip them.
    EXPECT_EQ(SaveData::GetDBVersion(), 0);
    // The store runs on the old data.
    const auto day = db.GetOriginData(2024, 7, 1);
    ASSERT_EQ(day.size(), 1u);
    EXPECT_EQ(day[0].mRateValue, 70);
    EXPECT_EQ(db.GetLatestOriginDataDateTime(), DateTime(2024, 7, 1));
}

TEST_F(NorvaneDBUpgradeTest, OnlyTheNewestThreeBackupsOfADatabaseAreKept)
{
    auto db = SqliteDatabase::OpenFile(File());
    db->ExecuteNonQuery("CREATE TABLE T (X INTEGER)");
    auto other = SqliteDatabase::OpenFile(DataDir() / "body_fat_scale.db");
    other->ExecuteNonQuery("CREATE TABLE W (X INTEGER)");
    // A backup of another database, taken first and so the oldest in the folder. It survives below
    // because the limit of three counts per database name, not per folder.
    DatabaseBackup::Make(*other, "body_fat_scale.db", 1);
    std::vector<std::string> made;
    for (int i = 0; i < 5; ++i) {
        // Each round adds a row before its backup, so the copies can be told apart: the one made
        // at i holds i + 1 rows.
        db->ExecuteNonQuery(Format("INSERT INTO T VALUES ({0})", i));
        made.push_back(DatabaseBackup::Make(*db, NorvaneDB::DB_NAME, 3).name);
        // Two within one second get a counter; the others a second apart.
        if (i != 1)
            Clock::Advance(1);
    }
    // The rounds fall at 10:07:00, :01, :01, :02 and :03, since the clock stays put after i = 1.
    // The second backup within a second takes the suffix -2.
    EXPECT_EQ(made[1], "nv_daily.db.backup-v3-20240701-100701");
    EXPECT_EQ(made[2], "nv_daily.db.backup-v3-20240701-100701-2");
    const auto kept = DatabaseBackup::List(DataDir());
    // Three of nv_daily.db and one of body_fat_scale.db, newest first. made[0] and made[1] are
    // gone; of the two made in the same second, the one with the counter ranks as newer.
    ASSERT_EQ(kept.size(), 4u);
    EXPECT_EQ(kept[0].name, made[4]);
    EXPECT_EQ(kept[1].name, made[3]);
    EXPECT_EQ(kept[2].name, made[2]);
    EXPECT_EQ(kept[3].dbName, "body_fat_scale.db");
    // Each is a whole, consistent database of its own: the newest holds all five rows.
    auto copy = SqliteDatabase::OpenFile(kept[0].path);
    auto rows = copy->ExecuteQuery("SELECT COUNT(*) AS N FROM T");
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->Rows[0].AsInt("N"), 5);
}

TEST(DatabaseBackupNameTest, OnlyNamesOfTheBackupFormAreBackups)
{
    struct Case {
        const char* name;
        bool backup;
    };
    // The refused names each break one part of the form: no suffix, another kind of suffix, no
    // database name, no version number, month 13, a time of four digits, a dash without a counter,
    // a trailing letter.
    for (const Case& c : std::initializer_list<Case> {
             { "nv_daily.db.backup-v2-20270104-212338", true },
             { "body_fat_scale.db.backup-v1-20270104-212338-3", true },
             { "nv_daily.db", false },
             { "nv_daily.db.corrupt-20270104-212338", false },
             { ".backup-v2-20270104-212338", false },
             { "nv_daily.db.backup-v-20270104-212338", false },
             { "nv_daily.db.backup-v2-20271304-212338", false },
             { "nv_daily.db.backup-v2-20270104-2123", false },
             { "nv_daily.db.backup-v2-20270104-212338-", false },
             { "nv_daily.db.backup-v2-20270104-212338x", false },
         }) {
        EXPECT_EQ(DatabaseBackup::ParseName(c.name).has_value(), c.backup) << c.name;
    }
    // The database name has a dot of its own, so the split must fall at the backup marker and not
    // at the first dot.
    const auto e = DatabaseBackup::ParseName("nv_daily.db.backup-v2-20270104-212338");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->dbName, "nv_daily.db");
    EXPECT_EQ(e->version, 2);
    EXPECT_EQ(e->time, DateTime(2027, 1, 4, 21, 23, 38));
}

} // namespace
} // namespace nv
