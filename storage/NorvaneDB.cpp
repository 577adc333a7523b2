/*
 * Opens the band store, brings its schema up to date, and writes and reads its records. Init hands
 * the driver to the loader and then opens the file. Calls on the store's own connection mostly
 * pass through Query or Write, which give an SQLite failure to the fault monitor; that may put a
 * fresh file in place, after which the schema is set up again and the loader is told. The methods
 * that take a connection as an argument work on it directly and let its exceptions out. Triggers
 * in the file mark changed hours and records waiting for upload, whoever writes them.
 */
#include "storage/NorvaneDB.h"

#include "storage/BandSeries.h"

#include "band/NVLog.h"
#include "platform/Clock.h"
#include "platform/DebugLog.h"
#include "platform/Format.h"
#include "platform/util/Util.h"
#include "storage/DatabaseBackup.h"
#include "storage/SqlText.h"
#include "storage/savedata/SaveData.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <stdexcept>

namespace nv {
namespace {

// The column order here must match the order in which StoreOriginDataTo lists its values. REPLACE
// lets a new record take the place of one it collides with on a unique key.
constexpr const char* ORIGIN_INSERT = "INSERT OR REPLACE INTO ORIGIN_DATA('DATE_TIME', 'RATE_VALUE', 'STEP_VALUE', "
                                      "'SPORT_VALUE', 'HIGH_VALUE', 'LOW_VALUE', 'CAL_VALUE', 'DIS_VALUE') VALUES";
constexpr const char* SLEEP_INSERT = "INSERT OR REPLACE INTO SLEEP_DATA('DATE', 'SLEEP_QUALITY', 'WAKE_COUNT', "
                                     "'DEEP_SLEEP_TIME', 'LOW_SLEEP_TIME', 'ALL_SLEEP_TIME', 'SLEEP_LINE', "
                                     "'SLEEP_DOWN', 'SLEEP_UP') VALUES";

// The per-day figures of the five-minute records that a trend reads instead of the records: a
// row per local day that holds records (DAY its midnight, END the next, in Unix seconds), and
// the hours whose records changed since (inserted, replaced or deleted, by any writer), whose
// days are summed again before they are read.
constexpr const char* DAY_SUMMARY_SCHEMA[] = {
    "CREATE TABLE DAY_SUMMARY (DAY INTEGER NOT NULL PRIMARY KEY, END INTEGER NOT NULL, RECORDS INTEGER NOT NULL, "
    "STEPS INTEGER NOT NULL, CAL REAL NOT NULL, DIS REAL NOT NULL, BP_COUNT INTEGER NOT NULL, HIGH_SUM INTEGER NOT NULL, "
    "LOW_SUM INTEGER NOT NULL, BP_TOP INTEGER NOT NULL, BP_BOTTOM INTEGER NOT NULL, RATES BLOB)",
    "CREATE TABLE DAY_SUMMARY_STALE (HOUR INTEGER NOT NULL PRIMARY KEY) WITHOUT ROWID",
    "CREATE TRIGGER DAY_SUMMARY_INSERT AFTER INSERT ON ORIGIN_DATA BEGIN "
    "INSERT OR IGNORE INTO DAY_SUMMARY_STALE VALUES (NEW.DATE_TIME / 3600); END",
    "CREATE TRIGGER DAY_SUMMARY_UPDATE AFTER UPDATE ON ORIGIN_DATA BEGIN "
    "INSERT OR IGNORE INTO DAY_SUMMARY_STALE VALUES (OLD.DATE_TIME / 3600), (NEW.DATE_TIME / 3600); END",
    "CREATE TRIGGER DAY_SUMMARY_DELETE AFTER DELETE ON ORIGIN_DATA BEGIN "
    "INSERT OR IGNORE INTO DAY_SUMMARY_STALE VALUES (OLD.DATE_TIME / 3600); END",
};

// The key holds a check's beats together and in sequence, so reading one check is a single range
// of the table.
constexpr const char* STRESS_CHECK_BEAT_TABLE = "CREATE TABLE STRESS_CHECK_BEAT (CHECK_ID INTEGER NOT NULL, SEQ INTEGER "
                                                "NOT NULL, TIME REAL NOT NULL, BPM INTEGER NOT NULL, STATUS INTEGER "
                                                "NOT NULL, PRIMARY KEY (CHECK_ID, SEQ)) WITHOUT ROWID";

int64_t Unix(DateTime dt) { return Util::DateTimeToUnixTime(dt); }

// Columns are looked up by name once per result; the rows are then read by position.
struct Column {
    // An absent column gets an index past the last one, which At answers with an absent value; the
    // readers below then return their defaults.
    size_t index;
    Column(const DataTable& table, std::string_view name)
        : index(table.IndexOf(name))
    {
    }
};

// Date-times are read whole: their 32 bits run out in 2038.
DateTime DateTimeOf(const DataRow& row, Column column)
{
    if (auto v = row.Int64At(column.index))
        return Util::UnixTimeToDateTime(*v);
    return DateTime();
}

// Reads INTEGER values alone, as their low 32 bits; NULL, REAL and text all give 0.
int IntOf(const DataRow& row, Column column)
{
    auto* v = std::get_if<int32_t>(&row.At(column.index));
    return v ? *v : 0;
}

// Accepts both number kinds, since a whole number can come back as an INTEGER.
float FloatOf(const DataRow& row, Column column)
{
    const SqlValue& value = row.At(column.index);
    if (auto* d = std::get_if<double>(&value))
        return static_cast<float>(*d);
    if (auto* i = std::get_if<int32_t>(&value))
        return static_cast<float>(*i);
    return 0;
}

std::string TextOf(const DataRow& row, Column column)
{
    auto* v = std::get_if<std::string>(&row.At(column.index));
    return v ? *v : std::string();
}

// The text must be a number from end to end: "12x", an empty part and a number beyond int all
// fail. Unlike a digits-only check, this accepts a leading minus.
bool ParseInt(std::string_view text, int& out)
{
    if (text.empty())
        return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

} // namespace

NorvaneDB::NorvaneDB() = default;

NorvaneDB::~NorvaneDB()
{
    // jthread asks the generator to stop and joins it; its connection is its own.
    if (mDummyThread.joinable()) {
        // Joined in the destructor's body, so the thread has ended before any member is destroyed.
        mDummyThread.request_stop();
        mDummyThread.join();
    }
}

void NorvaneDB::Init(std::shared_ptr<Norvane> driver)
{
    mLoader.SetDriver(std::move(driver));
    Open();
}

void NorvaneDB::Init(std::shared_ptr<Norvane> driver, NorvaneCmdQueue& queue)
{
    mLoader.SetDriver(std::move(driver), queue);
    Open();
}

void NorvaneDB::Open()
{
    mDB = std::make_unique<SqliteDatabase>(DB_NAME);
    OpenStore();
    // Read last, because OpenStore may have put a fresh file in place and the newest time must
    // come from the file now open.
    mOriginLatest = GetLatestOriginDataDateTime();
}

// A store that had no usable file gets another try here, and a file obtained this way goes through
// the same checks and upgrade as at start. The state is tested again afterwards, because either
// step can leave the store unusable; the monitor then hears of it and the answer is false.
bool NorvaneDB::PrepareForLoad()
{
    if (mDB && !mDB->CanExQuery() && mDB->RetryProvide())
        OpenStore();
    if (!mDB || !mDB->CanExQuery()) {
        if (mDB)
            mFaults.Unavailable(*mDB);
        return false;
    }
    return true;
}

// True means that the file opened and was set up, or that a fresh one replaced it. False means
// there is no usable file or that a fault was handled without a replacement. A failure the monitor
// does not take leaves as the exception.
bool NorvaneDB::OpenStore()
{
    if (!mDB->CanExQuery()) {
        mFaults.Unavailable(*mDB);
        return false;
    }
    try {
        CheckSchema();
        // What a file that cannot be written holds is shown as it stands, without an upgrade.
        if (mDB->IsReadOnly()) {
            // A process that is read-only as a whole expects this, so it is not reported as a
            // fault.
            if (!SqliteDatabase::IsReadOnlyProcess())
                mFaults.ReadOnly(*mDB);
            // UpgradeDB normally sets this flag, but this path returns before it; left false,
            // stored beats would read as none.
            mHasBeatTable = HasSchemaObject("table", "STRESS_CHECK_BEAT");
            return true;
        }
        UpgradeDB();
        CreateUploadPending();
        return true;
    } catch (const SqliteException& e) {
        const auto handled = HandleFault(e);
        if (!handled)
            throw;
        return *handled;
    }
}

// Three answers: nothing when the monitor does not take the failure, true when it replaced the
// file, and false when it handled the failure without replacing it. Query and OpenStore rethrow in
// the first case; Write rethrows in all three.
std::optional<bool> NorvaneDB::HandleFault(const SqliteException& e)
{
    bool recreated = false;
    if (!mFaults.Handle(*mDB, e, &recreated))
        return std::nullopt;
    if (recreated)
        SetUpFreshFile();
    return recreated;
}

void NorvaneDB::CheckSchema()
{
    // A file cut down to nothing opens as an empty database; with no table at all it is as
    // damaged as one whose pages are. (A file with other tables is left to the upgrade, whose
    // failure is raised.)
    auto table = mDB->ExecuteQuery("SELECT COUNT(*) AS N FROM sqlite_master WHERE type = 'table'");
    // The error code is SQLite's own for a file that is no database, so OpenStore's handler passes
    // it to the monitor like other damage.
    if (table && !table->Rows.empty() && table->Rows.front().AsInt64("N").value_or(0) == 0)
        throw SqliteException("The band database holds no tables", SQLITE_NOTADB, "the file is empty or cut short");
}

void NorvaneDB::SetUpFreshFile()
{
    // What was remembered about the old file no longer holds: the newest time returns to its
    // default, and a running load learns that its stored days are gone.
    mOriginLatest = DateTime();
    mLoader.FileReplaced();
    try {
        UpgradeDB();
        CreateUploadPending();
    } catch (const SqliteException& e) {
        // The failure ends here in the log. This already runs inside fault handling, and passing
        // it to HandleFault again could replace one file after another.
        DebugLog::Error("NorvaneDB: the fresh database could not be set up: " + e.Describe());
    }
}

// Gives no table when there is no database or when the monitor has dealt with the failure, so
// callers answer with empty results or fallbacks. Other failures are thrown.
std::optional<DataTable> NorvaneDB::Query(const std::string& query, const std::vector<SqlParam>& params)
{
    if (!mDB)
        return std::nullopt;
    try {
        return mDB->ExecuteQuery(query, params);
    } catch (const SqliteException& e) {
        if (!HandleFault(e))
            throw;
        return std::nullopt;
    }
}

// Runs a write and keeps the fault monitor informed. Unlike Query, it rethrows even a handled
// failure, because the data was not stored and the caller has to know. Without a usable file it
// returns quietly, so a return alone does not prove that anything was written.
template <class F>
void NorvaneDB::Write(F&& write)
{
    // Without a file nothing is written, and nothing has recovered either.
    if (!mDB || !mDB->CanExQuery())
        return;
    try {
        write(*mDB);
    } catch (const SqliteException& e) {
        HandleFault(e);
        throw;
    }
    mFaults.Succeeded();
}

// ---------------------------------------------------------------------------------------------
// Schema upgrade

bool NorvaneDB::HasColumn(const std::string& table, const std::string& column)
{
    auto result = mDB->ExecuteQuery("SELECT name FROM pragma_table_info(?)", { SqlParam(table) });
    if (!result)
        return false;
    for (const auto& row : result->Rows)
        if (row.AsText("name") == column)
            return true;
    return false;
}

bool NorvaneDB::HasSchemaObject(const std::string& type, const std::string& name)
{
    auto result = mDB->ExecuteQuery("SELECT name FROM sqlite_master WHERE type = ? AND name = ?",
        { SqlParam(type), SqlParam(name) });
    return result && !result->Rows.empty();
}

void NorvaneDB::UpgradeDB()
{
    // A file that was just copied into place counts as current. This must come before the version
    // is read, or the old number would start an upgrade on it.
    if (mDB->IsFirstCopyed())
        SaveData::SetDBVersion(DB_VERSION);
    const int version = SaveData::GetDBVersion();
    if (version < DB_VERSION && mDB->CanExQuery()) {
        // No upgrade runs on the only copy: a failure (or a fault in the steps themselves) puts
        // the copy back, and the application goes on with the old schema and all the data.
        const DatabaseBackup::Entry backup = DatabaseBackup::Make(*mDB, DB_NAME, version);
        // The version is written after the last step has succeeded, so an upgrade cut short runs
        // again from the old number. If the backup itself fails, the exception leaves before any
        // step has touched the file.
        try {
            RunUpgradeSteps(version);
            SaveData::SetDBVersion(DB_VERSION);
        } catch (const SqliteException& e) {
            mDB->RestoreFrom(backup.path);
            DebugLog::Error(Format("NorvaneDB: the upgrade from version {0} failed ({1}); the database was put back "
                                   "from {2} and stays at version {0}",
                version, e.Describe(), backup.name));
        }
    }
    // Asked of the file, not derived from the version, because a failed upgrade leaves the old
    // schema in place.
    mHasBeatTable = mDB->CanExQuery() && HasSchemaObject("table", "STRESS_CHECK_BEAT");
}

// Runs each step from the given version upward. From version 1 the column step is skipped and the
// stress history, beat and day summary steps run; from version 3 the last one alone does.
void NorvaneDB::RunUpgradeSteps(int version)
{
    // The stored version lives apart from the file and may be behind it (preferences reset, an
    // upgrade cut short), so every step adds only what the file lacks.
    if (version == 0) {
        NVLog::D("Upgrade DB 0 to 1 Add Column CAL_VALUE, DIS_VALUE");
        if (!HasColumn("ORIGIN_DATA", "CAL_VALUE"))
            mDB->ExecuteNonQuery("ALTER TABLE ORIGIN_DATA ADD COLUMN CAL_VALUE REAL NOT NULL DEFAULT 0");
        if (!HasColumn("ORIGIN_DATA", "DIS_VALUE"))
            mDB->ExecuteNonQuery("ALTER TABLE ORIGIN_DATA ADD COLUMN DIS_VALUE REAL NOT NULL DEFAULT 0");
    }
    if (version <= 1) {
        NVLog::D("Upgrade DB Add STRESS_CHECK_HISTORY");
        if (!HasSchemaObject("table", "STRESS_CHECK_HISTORY"))
            mDB->ExecuteNonQuery("CREATE TABLE STRESS_CHECK_HISTORY ( ID INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT "
                                 "UNIQUE, DATE_TIME INTEGER, STRESS_VALUE INTEGER)");
        if (!HasSchemaObject("index", "STRESS_CHECK_HISTORY_INDEX"))
            mDB->ExecuteNonQuery(
                "CREATE INDEX `STRESS_CHECK_HISTORY_INDEX` ON `STRESS_CHECK_HISTORY` ( `DATE_TIME` )");
    }
    if (version <= 2) {
        NVLog::D("Upgrade DB 2 to 3 Add STRESS_CHECK_BEAT");
        if (!HasSchemaObject("table", "STRESS_CHECK_BEAT"))
            mDB->ExecuteNonQuery(STRESS_CHECK_BEAT_TABLE);
    }
    NVLog::D("Upgrade DB 3 to 4 Add DAY_SUMMARY");
    // Finding this table stands for the whole set: none of the five statements then runs. The
    // triggers note changes by Unix hour, so a record at 1704070500 is noted as hour 473352, and
    // OR IGNORE leaves one row however many records of that hour change.
    if (!HasSchemaObject("table", "DAY_SUMMARY"))
        for (const char* statement : DAY_SUMMARY_SCHEMA)
            mDB->ExecuteNonQuery(statement);
    // Every stored hour waits for its day's summary, which a trend query makes when it first
    // needs it.
    mDB->ExecuteNonQuery("INSERT OR IGNORE INTO DAY_SUMMARY_STALE SELECT DISTINCT DATE_TIME / 3600 FROM ORIGIN_DATA");
}

void NorvaneDB::CreateUploadPending()
{
    // The sleep trigger is created last, so its presence shows that the statements before it went
    // through. A setup cut short lacks it and is run again, which the IF NOT EXISTS and OR IGNORE
    // forms allow.
    if (!mDB->CanExQuery() || HasSchemaObject("trigger", "SLEEP_DATA_PENDING"))
        return; // an existing file is not written at start
    mDB->ExecuteNonQuery("CREATE TABLE IF NOT EXISTS UPLOAD_PENDING (ID INTEGER PRIMARY KEY CHECK (ID = 1), "
                         "ORIGIN_FROM INTEGER, SLEEP_FROM INTEGER, SEQ INTEGER NOT NULL DEFAULT 0)");
    // The triggers update this single row and do not insert it, so without it no mark would be
    // kept. An existing row keeps its marks.
    mDB->ExecuteNonQuery("INSERT OR IGNORE INTO UPLOAD_PENDING (ID) VALUES (1)");
    // Keeps the earliest time inserted since the last clearing: with a mark of 1000, a record at
    // 700 lowers it to 700 and one at 900 leaves it there. COALESCE is needed because MIN with a
    // NULL gives NULL. SEQ rises with each insert, which is how ClearUploadPending notices new
    // records.
    mDB->ExecuteNonQuery("CREATE TRIGGER IF NOT EXISTS ORIGIN_DATA_PENDING AFTER INSERT ON ORIGIN_DATA BEGIN "
                         "UPDATE UPLOAD_PENDING SET ORIGIN_FROM = MIN(COALESCE(ORIGIN_FROM, NEW.DATE_TIME), "
                         "NEW.DATE_TIME), SEQ = SEQ + 1; END");
    mDB->ExecuteNonQuery("CREATE TRIGGER IF NOT EXISTS SLEEP_DATA_PENDING AFTER INSERT ON SLEEP_DATA BEGIN "
                         "UPDATE UPLOAD_PENDING SET SLEEP_FROM = MIN(COALESCE(SLEEP_FROM, NEW.DATE), NEW.DATE), "
                         "SEQ = SEQ + 1; END");
}

// A mark without a value means nothing of that kind is pending. Keep the returned seq and hand it
// to ClearUploadPending once the upload is done.
NorvaneDB::UploadPending NorvaneDB::GetUploadPending()
{
    UploadPending pending;
    if (!mDB || !mDB->CanExQuery())
        return pending;
    auto table = Query("SELECT ORIGIN_FROM, SLEEP_FROM, SEQ FROM UPLOAD_PENDING WHERE ID = 1");
    if (!table || table->Rows.empty())
        return pending;
    const DataRow& row = table->Rows.front();
    pending.originFrom = row.AsInt64("ORIGIN_FROM");
    pending.sleepFrom = row.AsInt64("SLEEP_FROM");
    pending.seq = row.AsInt64("SEQ").value_or(0);
    return pending;
}

void NorvaneDB::ClearUploadPending(int64_t seq)
{
    if (!mDB || !mDB->CanExQuery())
        return;
    // Clears the marks if nothing was inserted since they were read. If seq was 41 and one record
    // arrived during the upload, the row now holds 42, the update matches nothing and the marks
    // stay for the next upload. Both tables share the number, so a new sleep record also keeps the
    // origin mark.
    Write([seq](SqliteDatabase& db) {
        db.ExecuteNonQuery(
            "UPDATE UPLOAD_PENDING SET ORIGIN_FROM = NULL, SLEEP_FROM = NULL WHERE ID = 1 AND SEQ = ?", { SqlParam(seq) });
    });
}

// Counts the records newer than the given times, together with older ones stored late, which the
// pending marks cover. Where a mark is NULL its comparison is never true, so it adds no rows.
// Stress checks are counted in full.
NorvaneDB::RecordCounts NorvaneDB::CountRecords(std::optional<int64_t> originAfter, std::optional<int64_t> sleepAfter)
{
    RecordCounts counts;
    if (!mDB)
        return counts;
    // A NULL time counts every row; a pending mark counts the rows from it on.
    auto table = Query(
        "SELECT (SELECT COUNT(*) FROM ORIGIN_DATA WHERE ?1 IS NULL OR DATE_TIME > ?1 "
        "OR DATE_TIME >= (SELECT ORIGIN_FROM FROM UPLOAD_PENDING WHERE ID = 1)) AS ORIGIN, "
        "(SELECT COUNT(*) FROM SLEEP_DATA WHERE ?2 IS NULL OR DATE > ?2 "
        "OR DATE >= (SELECT SLEEP_FROM FROM UPLOAD_PENDING WHERE ID = 1)) AS SLEEP, "
        "(SELECT COUNT(*) FROM STRESS_CHECK_HISTORY) AS STRESS",
        { originAfter ? SqlParam(*originAfter) : SqlParam(), sleepAfter ? SqlParam(*sleepAfter) : SqlParam() });
    if (!table || table->Rows.empty())
        return counts;
    const DataRow& row = table->Rows.front();
    counts.origin = row.AsInt64("ORIGIN").value_or(0);
    counts.sleep = row.AsInt64("SLEEP").value_or(0);
    counts.stressChecks = row.AsInt64("STRESS").value_or(0);
    return counts;
}

void NorvaneDB::DeleteAllRecords()
{
    // Stopped first, so that a running load does not store records again after the deletion.
    mLoader.Stop();
    // A file an upgrade could not bring to the current version has no day summary.
    const bool summary = mDB && mDB->CanExQuery() && HasSchemaObject("table", "DAY_SUMMARY");
    Write([summary](SqliteDatabase& db) {
        db.ExecuteNonQuery("DELETE FROM ORIGIN_DATA");
        // These must follow the deletion of the records, whose trigger fills DAY_SUMMARY_STALE
        // with the hours just emptied.
        if (summary) {
            db.ExecuteNonQuery("DELETE FROM DAY_SUMMARY");
            db.ExecuteNonQuery("DELETE FROM DAY_SUMMARY_STALE");
        }
        db.ExecuteNonQuery("DELETE FROM SLEEP_DATA");
        db.ExecuteNonQuery("DELETE FROM STRESS_CHECK_HISTORY");
        // Raising SEQ makes a number read before the deletion out of date, so a later
        // ClearUploadPending with it changes nothing.
        db.ExecuteNonQuery("UPDATE UPLOAD_PENDING SET ORIGIN_FROM = NULL, SLEEP_FROM = NULL, SEQ = SEQ + 1");
    });
}

// ---------------------------------------------------------------------------------------------
// Queries

std::vector<NorvaneDB::OriginData> NorvaneDB::QueryOriginData(const std::string& query)
{
    auto table = Query(query);
    // An empty list can mean that no record matched or that a handled fault prevented the read.
    return table ? OriginDataOf(*table) : std::vector<OriginData> {};
}

std::vector<NorvaneDB::OriginData> NorvaneDB::OriginDataOf(const DataTable& table)
{
    std::vector<OriginData> records;
    records.reserve(table.Rows.size());
    // A file that was not upgraded may lack CAL_VALUE and DIS_VALUE; they then read as 0 for every
    // record.
    const Column dateTime(table, "DATE_TIME"), rate(table, "RATE_VALUE"), step(table, "STEP_VALUE"),
        sport(table, "SPORT_VALUE"), high(table, "HIGH_VALUE"), low(table, "LOW_VALUE"),
        cal(table, "CAL_VALUE"), dis(table, "DIS_VALUE");
    for (const auto& row : table.Rows) {
        OriginData r;
        r.mDateTime = DateTimeOf(row, dateTime);
        r.mRateValue = IntOf(row, rate);
        r.mStepValue = IntOf(row, step);
        r.mSportValue = IntOf(row, sport);
        r.mHighValue = IntOf(row, high);
        r.mLowValue = IntOf(row, low);
        r.mCalValue = FloatOf(row, cal);
        r.mDisValue = FloatOf(row, dis);
        records.push_back(r);
    }
    return records;
}

std::vector<NorvaneDB::SleepData> NorvaneDB::QuerySleepData(const std::string& query)
{
    auto table = Query(query);
    return table ? SleepDataOf(*table) : std::vector<SleepData> {};
}

std::vector<NorvaneDB::SleepData> NorvaneDB::SleepDataOf(const DataTable& table)
{
    std::vector<SleepData> records;
    records.reserve(table.Rows.size());
    const Column date(table, "DATE"), quality(table, "SLEEP_QUALITY"), wake(table, "WAKE_COUNT"),
        deep(table, "DEEP_SLEEP_TIME"), light(table, "LOW_SLEEP_TIME"), all(table, "ALL_SLEEP_TIME"),
        line(table, "SLEEP_LINE"), down(table, "SLEEP_DOWN"), up(table, "SLEEP_UP");
    for (const auto& row : table.Rows) {
        SleepData r;
        r.mDate = DateTimeOf(row, date);
        r.mSleepQuality = IntOf(row, quality);
        r.mWakeCount = IntOf(row, wake);
        r.mDeepSleepTime = IntOf(row, deep);
        r.mLowSleepTime = IntOf(row, light);
        r.mAllSleepTime = IntOf(row, all);
        r.mSleepLine = TextOf(row, line);
        r.mSleepDown = DateTimeOf(row, down);
        r.mSleepUp = DateTimeOf(row, up);
        records.push_back(std::move(r));
    }
    return records;
}

// MIN or MAX over no rows still returns one row, holding NULL, so the fallback usually comes from
// the last line and not from the empty-table test. The column must be spelled exactly as the
// expression in the query, which is the name SQLite gives it.
DateTime NorvaneDB::QueryDateTime(const std::string& query, std::string_view column, DateTime fallback)
{
    auto table = Query(query);
    if (!table || table->Rows.empty())
        return fallback;
    auto value = table->Rows.front().AsInt64(column);
    return value ? Util::UnixTimeToDateTime(*value) : fallback;
}

std::vector<NorvaneDB::OriginData> NorvaneDB::GetOriginData(int year, int month, int day)
{
    // The range includes its start and excludes its end. The end is the next calendar midnight,
    // not 86400 seconds later, so days of 23 or 25 hours are covered whole.
    const DateTime from(year, month, day);
    return QueryOriginData(Format("SELECT * FROM ORIGIN_DATA WHERE {0} <= DATE_TIME AND DATE_TIME < {1} ORDER BY "
                                  "DATE_TIME",
        Unix(from), Unix(from.AddDays(1))));
}

// The start is excluded, so passing the time of the last record received continues after it
// without repeating it.
std::vector<NorvaneDB::OriginData> NorvaneDB::GetOriginData(DateTime fromDateTime, int count)
{
    return QueryOriginData(Format(
        "SELECT * FROM ORIGIN_DATA WHERE {0} < DATE_TIME ORDER BY DATE_TIME LIMIT {1}", Unix(fromDateTime), count));
}

std::vector<NorvaneDB::OriginData> NorvaneDB::GetOriginDataAfter(int64_t fromUnixTime, int count)
{
    return QueryOriginData(
        Format("SELECT * FROM ORIGIN_DATA WHERE {0} < DATE_TIME ORDER BY DATE_TIME LIMIT {1}", fromUnixTime, count));
}

std::vector<NorvaneDB::SleepData> NorvaneDB::GetSleepDataAfter(int64_t fromUnixTime, int count)
{
    // Rows are chosen by DATE but returned in the order in which the sleeps began.
    return QuerySleepData(
        Format("SELECT * FROM SLEEP_DATA WHERE {0} < DATE ORDER BY SLEEP_DOWN LIMIT {1}", fromUnixTime, count));
}

// Reads on the caller's connection without Query, so a failure reaches the caller as an exception
// and the fault monitor is not involved.
std::vector<NorvaneDB::OriginData> NorvaneDB::ReadOriginDataAfter(SqliteDatabase& db, int64_t fromUnixTime, int count)
{
    const auto table = db.ExecuteQuery(
        Format("SELECT * FROM ORIGIN_DATA WHERE {0} < DATE_TIME ORDER BY DATE_TIME LIMIT {1}", fromUnixTime, count));
    return table ? OriginDataOf(*table) : std::vector<OriginData> {};
}

std::vector<NorvaneDB::SleepData> NorvaneDB::ReadSleepDataAfter(SqliteDatabase& db, int64_t fromUnixTime, int count)
{
    const auto table = db.ExecuteQuery(
        Format("SELECT * FROM SLEEP_DATA WHERE {0} < DATE ORDER BY SLEEP_DOWN LIMIT {1}", fromUnixTime, count));
    return table ? SleepDataOf(*table) : std::vector<SleepData> {};
}

std::vector<NorvaneDB::SleepData> NorvaneDB::GetSleepData(int year, int month, int day)
{
    const DateTime from(year, month, day);
    return QuerySleepData(Format("SELECT * FROM SLEEP_DATA WHERE {0} <= DATE AND DATE < {1}  ORDER BY SLEEP_DOWN",
        Unix(from), Unix(from.AddDays(1))));
}

std::vector<NorvaneDB::SleepData> NorvaneDB::GetSleepData(DateTime fromDateTime, int count)
{
    return QuerySleepData(Format(
        "SELECT * FROM SLEEP_DATA WHERE {0} < DATE ORDER BY SLEEP_DOWN LIMIT {1}", Unix(fromDateTime), count));
}

DateTime NorvaneDB::GetLatestOriginDataDateTime()
{
    return QueryDateTime("SELECT MAX(DATE_TIME) FROM ORIGIN_DATA", "MAX(DATE_TIME)", DateTime());
}

// The range starts at the given time itself, not at its midnight, so pass the start of a day to
// get that calendar day. A range without records gives a default DateTime.
DateTime NorvaneDB::GetLatestOriginDataDateTimeAtDay(DateTime dateTime)
{
    return QueryDateTime(Format("SELECT MAX(DATE_TIME) FROM ORIGIN_DATA WHERE {0} <= DATE_TIME AND DATE_TIME < {1}",
                             Unix(dateTime), Unix(dateTime.AddDays(1))),
        "MAX(DATE_TIME)", DateTime());
}

// Returns the new check's ID, or 0 when there was no usable file to write to. The check and its
// beats share one transaction, so a failure while storing beats leaves no check without them.
int64_t NorvaneDB::AddStressCheckHistoryData(DateTime checkDate, int stressValue, const std::vector<StressCheckBeat>& beats)
{
    int64_t id = 0;
    Write([&](SqliteDatabase& db) {
        db.InTransaction([&] {
            db.ExecuteNonQuery(Format("INSERT INTO STRESS_CHECK_HISTORY('DATE_TIME', 'STRESS_VALUE') VALUES({0}, {1});",
                Unix(checkDate), stressValue));
            // AUTOINCREMENT hands out rising IDs, and inside the transaction no other writer can
            // add a row, so the largest ID is that of the row just inserted.
            auto table = db.ExecuteQuery("SELECT MAX(ID) AS ID FROM STRESS_CHECK_HISTORY");
            id = table && !table->Rows.empty() ? table->Rows.front().AsInt64("ID").value_or(0) : 0;
            if (mHasBeatTable && id > 0)
                StoreBeatsTo(db, id, beats);
        });
    });
    return id;
}

void NorvaneDB::StoreBeatsTo(SqliteDatabase& db, int64_t checkId, const std::vector<StressCheckBeat>& beats)
{
    // A long check has a few hundred beats: batches keep well inside SQLite's parameter limit.
    constexpr size_t BATCH = 500;
    // With 1200 beats this makes statements of 500, 500 and 200 rows, at most 2500 parameters
    // each.
    for (size_t from = 0; from < beats.size(); from += BATCH) {
        const size_t to = std::min(beats.size(), from + BATCH);
        std::string sql = "INSERT OR IGNORE INTO STRESS_CHECK_BEAT (CHECK_ID, SEQ, TIME, BPM, STATUS) VALUES";
        std::vector<SqlParam> params;
        params.reserve((to - from) * 5);
        for (size_t i = from; i < to; ++i) {
            sql += i > from ? ",(?, ?, ?, ?, ?)" : "(?, ?, ?, ?, ?)";
            params.emplace_back(checkId);
            // The index runs over the whole list, not the batch, so SEQ keeps rising from one
            // statement to the next and ORDER BY SEQ restores the order.
            params.emplace_back(static_cast<int64_t>(i));
            params.emplace_back(SqlText::AsDecimal(beats[i].mTime));
            params.emplace_back(static_cast<int64_t>(beats[i].mBpm));
            params.emplace_back(static_cast<int64_t>(beats[i].mStatus));
        }
        db.ExecuteNonQuery(sql, params);
    }
}

std::vector<NorvaneDB::StressCheckBeat> NorvaneDB::GetStressCheckBeats(int64_t checkId)
{
    std::vector<StressCheckBeat> beats;
    // Asking a file without the table would raise an SQL error and trouble the fault monitor for
    // nothing.
    if (!mHasBeatTable)
        return beats;
    auto table = Query("SELECT TIME, BPM, STATUS FROM STRESS_CHECK_BEAT WHERE CHECK_ID = ? ORDER BY SEQ",
        { SqlParam(checkId) });
    if (!table)
        return beats;
    const Column time(*table, "TIME"), bpm(*table, "BPM"), status(*table, "STATUS");
    for (const auto& row : table->Rows)
        beats.push_back({ FloatOf(row, time), IntOf(row, bpm), IntOf(row, status) });
    return beats;
}

std::vector<NorvaneDB::StressCheckHistoryData> NorvaneDB::GetStressCheckHistoryData(int year, int month)
{
    std::vector<StressCheckHistoryData> records;
    const DateTime from(year, month, 1);
    auto table = Query(Format(
        "SELECT * FROM STRESS_CHECK_HISTORY WHERE {0} <= DATE_TIME AND DATE_TIME < {1}  ORDER BY DATE_TIME",
        Unix(from), Unix(from.AddMonths(1))));
    if (!table)
        return records;
    const Column dateTime(*table, "DATE_TIME"), value(*table, "STRESS_VALUE"), id(*table, "ID");
    // The ID is read whole, as GetStressCheckBeats needs it to find the check's beats.
    for (const auto& row : table->Rows)
        records.push_back({ DateTimeOf(row, dateTime), IntOf(row, value), row.Int64At(id.index).value_or(0) });
    return records;
}

// With no history the answer is the current time, unlike the latest-record queries, which give a
// default DateTime.
DateTime NorvaneDB::GetOldestStressCheckHistoryDataDateTime()
{
    return QueryDateTime("SELECT MIN(DATE_TIME) FROM STRESS_CHECK_HISTORY", "MIN(DATE_TIME)", Clock::Now());
}

// ---------------------------------------------------------------------------------------------
// Storing band records

Expected<DateTime> NorvaneDB::ParseSleepDate(std::string_view date)
{
    int parts[3] = {};
    size_t start = 0;
    // For "2024-1-5" the dashes at 4 and 6 give 2024 and 1, and the last part runs to the end of
    // the text, giving 5. A further dash therefore lands in the last part and makes it fail as a
    // number.
    for (int i = 0; i < 3; ++i) {
        const size_t dash = i < 2 ? date.find('-', start) : date.size();
        if (dash == std::string_view::npos || !ParseInt(date.substr(start, dash - start), parts[i]))
            return Failure { Format("sleep date '{0}' is not year-month-day", std::string(date)) };
        start = dash + 1;
    }
    // Three good numbers may still not be a day, as with 2024-2-30.
    if (const auto day = DateTime::TryMake(parts[0], parts[1], parts[2]))
        return *day;
    return Failure { Format("sleep date '{0}' is not a calendar date", std::string(date)) };
}

// The throwing form of ParseSleepDate, for callers that treat a bad date as an error;
// StoreSleepDataTo uses the other form and skips the record.
DateTime NorvaneDB::SleepDateToDateTime(std::string_view date)
{
    Expected<DateTime> parsed = ParseSleepDate(date);
    if (!parsed)
        throw std::invalid_argument(parsed.Error().message);
    return parsed.Value();
}

void NorvaneDB::StoreToDB(const std::vector<Norvane::OriginData>& originData)
{
    // An empty batch does not enter Write, which would otherwise report a success to the fault
    // monitor without having written anything.
    if (!originData.empty())
        Write([&](SqliteDatabase& db) { StoreOriginDataTo(db, originData); });
}

void NorvaneDB::StoreToDB(const std::vector<Norvane::SleepData>& sleepData)
{
    if (!sleepData.empty())
        Write([&](SqliteDatabase& db) { StoreSleepDataTo(db, sleepData); });
}

void NorvaneDB::StoreOriginDataTo(SqliteDatabase& db, const std::vector<Norvane::OriginData>& originData)
{
    if (originData.empty())
        return;
    // Every value of a usual batch is bound: the statement's text then depends only on the row
    // count, so a day's batch (288 rows) is prepared once per connection rather than parsed
    // anew. A batch beyond the parameter budget writes its numbers into the text instead.
    const bool bind = originData.size() <= MAX_BOUND_ORIGIN_ROWS;
    std::string sql = ORIGIN_INSERT;
    // A bound row takes 24 characters and a comma, so 26 for each row avoids regrowing the text.
    sql.reserve(sql.size() + originData.size() * (bind ? 26 : 64));
    std::vector<SqlParam> params;
    if (bind)
        params.reserve(originData.size() * 8);
    size_t rows = 0;
    size_t inGap = 0;
    for (const auto& r : originData) {
        const auto time = r.mTime.TryToDateTime();
        // A bad record is dropped by itself; the others of the batch are still stored.
        if (!time || !SqlText::IsFinite(r.calValue) || !SqlText::IsFinite(r.disValue)) {
            DebugLog::Warning(Format("NorvaneDB: 5-minute record at {0} skipped: {1}", r.mTime.ToString(),
                time ? "calorie or distance is not a number" : "time is not a calendar date"));
            continue;
        }
        // The slots of the hour the clocks skip in spring never happened. Read with either
        // offset they would land on a real slot of the next hour and stand for its newest
        // record, so that the real records of that hour would never be asked for.
        if (!TimeZone::Exists(*time)) {
            ++inGap;
            continue;
        }
        // The comma depends on the rows written, not on the position in the batch, so skipped
        // records at the front leave no stray comma.
        sql += rows++ > 0 ? "," : "";
        if (bind) {
            sql += "(?, ?, ?, ?, ?, ?, ?, ?)";
            // Bound in the column order of ORIGIN_INSERT: time, five whole numbers, then calories
            // and distance.
            params.emplace_back(Unix(*time));
            for (int value : { r.rateValue, r.stepValue, r.sportValue, r.highValue, r.lowValue })
                params.emplace_back(int64_t(value));
            // Bound as the decimal number the float reads as, the value a written literal gives.
            params.emplace_back(SqlText::AsDecimal(r.calValue));
            // A float widened directly to double would store 0.1 as about 0.10000000149.
            params.emplace_back(SqlText::AsDecimal(r.disValue));
            continue;
        }
        // "({0}, {1}, {2}, {3}, {4}, {5}, {6}, {7})", appended directly: this runs for every record.
        sql += '(';
        SqlText::AppendInt(sql, Unix(*time));
        for (int value : { r.rateValue, r.stepValue, r.sportValue, r.highValue, r.lowValue }) {
            sql += ", ";
            SqlText::AppendInt(sql, value);
        }
        sql += ", ";
        SqlText::AppendReal(sql, r.calValue);
        sql += ", ";
        SqlText::AppendReal(sql, r.disValue);
        sql += ')';
    }
    if (inGap > 0)
        DebugLog::Log(Format("NorvaneDB: {0} 5-minute records in the hour skipped by the clock change not stored",
            inGap));
    // If every record was skipped, the text ends at VALUES and would be a syntax error.
    if (rows > 0)
        db.ExecuteNonQuery(sql, params);
}

void NorvaneDB::StoreSleepDataTo(SqliteDatabase& db, const std::vector<Norvane::SleepData>& sleepData)
{
    if (sleepData.empty())
        return;
    std::string sql = SLEEP_INSERT;
    // The sleep line comes from the band: it is bound, never spliced into the statement.
    std::vector<SqlParam> lines;
    for (const auto& r : sleepData) {
        const Expected<DateTime> parsed = ParseSleepDate(r.Date);
        if (!parsed) {
            DebugLog::Warning(Format("NorvaneDB: sleep record skipped: {0}", parsed.Error().message));
            continue;
        }
        const DateTime date = parsed.Value();
        const auto down = r.sleepDown.TryToDateTime();
        const auto up = r.sleepUp.TryToDateTime();
        if (!down || !up) {
            DebugLog::Warning(Format("NorvaneDB: sleep record of {0} skipped: sleep time {1} - {2} is not a "
                                     "calendar date",
                r.Date, r.sleepDown.ToString(), r.sleepUp.ToString()));
            continue;
        }
        // Each accepted record adds exactly one bound line, so this list also tells whether a row
        // came before.
        if (!lines.empty())
            sql += ',';
        // The placeholder stands seventh, where SLEEP_INSERT names SLEEP_LINE; the other values
        // are numbers and go into the text.
        sql += Format("({0}, {1}, {2}, {3}, {4}, {5}, ?, {6}, {7})", Unix(date), r.sleepQulity, r.wakeCount,
            r.deepSleepTime, r.lowSleepTime, r.allSleepTime, Unix(*down), Unix(*up));
        lines.emplace_back(r.sleepLine);
    }
    if (!lines.empty())
        db.ExecuteNonQuery(sql, lines);
}

// The series are BandSeries'; the store hands them its newest record's time.
std::vector<NorvaneDB::HalfHourRateData> NorvaneDB::GenHalfHourRateData(const std::vector<OriginData>& originData) const
{
    // mOriginLatest is the newest time of the whole store, not of the day passed in: an earlier
    // day keeps all its slots, while the day holding the newest record ends at that record's slot.
    return BandSeries::Rate(originData, mOriginLatest);
}
std::vector<NorvaneDB::HalfHourBpData> NorvaneDB::GenHalfHourBpData(const std::vector<OriginData>& originData)
{
    return BandSeries::Bp(originData);
}
std::vector<NorvaneDB::HalfHourSportData> NorvaneDB::GenHalfHourSportData(const std::vector<OriginData>& originData)
{
    return BandSeries::Sport(originData);
}
// These figures are taken from the half-hour series, not the five-minute records, so the maximum
// is that of the busiest half hour. An empty series gives 0.
int NorvaneDB::GetTotalStep(const std::vector<HalfHourSportData>& sportData) { return BandSeries::TotalStep(sportData); }
int NorvaneDB::GetMaxStep(const std::vector<HalfHourSportData>& sportData) { return BandSeries::MaxStep(sportData); }
float NorvaneDB::GetTotalCal(const std::vector<HalfHourSportData>& sportData) { return BandSeries::TotalCal(sportData); }
float NorvaneDB::GetTotalDis(const std::vector<HalfHourSportData>& sportData) { return BandSeries::TotalDis(sportData); }

} // namespace nv
