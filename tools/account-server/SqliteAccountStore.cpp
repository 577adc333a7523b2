/*
 * Keeps accounts, credentials, health records and throttle counts in one SQLite file, over a
 * single connection. The constructor narrows the file's mode, opens it, creates missing tables and
 * raises the schema version. After that, the methods that read or change rows take mMutex first,
 * and those with several dependent writes also open a Transaction, which rolls back if an
 * exception leaves before Commit. Parameters go in through the Param overloads, and result rows
 * come back through typed column readers that turn them into plain structs.
 */
#include "tools/account-server/SqliteAccountStore.h"

#include "tools/account-server/StoreText.h"

#include "storage/SqliteDatabase.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <utility>

namespace nv::account {
namespace {

// One statement each: the access layer runs only the first statement of a text.
const char* const SCHEMA[] = {
    R"sql(CREATE TABLE IF NOT EXISTS account (
    id INTEGER PRIMARY KEY,
    mail_addr TEXT NOT NULL UNIQUE COLLATE NOCASE,
    password_hash BLOB NOT NULL,
    password_salt BLOB NOT NULL,
    password_iterations INTEGER NOT NULL,
    mac_addr TEXT NOT NULL DEFAULT '',
    name TEXT NOT NULL DEFAULT '',
    company TEXT NOT NULL DEFAULT '',
    department TEXT NOT NULL DEFAULT '',
    is_man INTEGER NOT NULL DEFAULT 0,
    birth_day_year INTEGER NOT NULL DEFAULT 0,
    birth_day_month INTEGER NOT NULL DEFAULT 0,
    birth_day_day INTEGER NOT NULL DEFAULT 0,
    height INTEGER NOT NULL DEFAULT 0,
    weight INTEGER NOT NULL DEFAULT 0,
    step_aim INTEGER NOT NULL DEFAULT 0
))sql",
    R"sql(CREATE TABLE IF NOT EXISTS credential (
    token_hash BLOB PRIMARY KEY,
    account_id INTEGER NOT NULL REFERENCES account(id) ON DELETE CASCADE,
    created_at INTEGER NOT NULL
))sql",
    "CREATE INDEX IF NOT EXISTS credential_account ON credential(account_id, created_at)",
    R"sql(CREATE TABLE IF NOT EXISTS origin_data (
    account_id INTEGER NOT NULL REFERENCES account(id) ON DELETE CASCADE,
    date_time INTEGER NOT NULL,
    rate INTEGER NOT NULL, step INTEGER NOT NULL, sport INTEGER NOT NULL,
    high INTEGER NOT NULL, low INTEGER NOT NULL,
    cal REAL NOT NULL, dis REAL NOT NULL,
    PRIMARY KEY (account_id, date_time)
) WITHOUT ROWID)sql",
    R"sql(CREATE TABLE IF NOT EXISTS throttle (
    key TEXT PRIMARY KEY,
    count INTEGER NOT NULL,
    last REAL NOT NULL,
    blocked_until REAL NOT NULL
) WITHOUT ROWID)sql",
    R"sql(CREATE TABLE IF NOT EXISTS sleep_data (
    account_id INTEGER NOT NULL REFERENCES account(id) ON DELETE CASCADE,
    date INTEGER NOT NULL,
    sleep_down INTEGER NOT NULL,
    sleep_quality INTEGER NOT NULL, wake_count INTEGER NOT NULL,
    deep_sleep_time INTEGER NOT NULL, low_sleep_time INTEGER NOT NULL, all_sleep_time INTEGER NOT NULL,
    sleep_line TEXT NOT NULL,
    sleep_up INTEGER NOT NULL,
    PRIMARY KEY (account_id, date, sleep_down)
) WITHOUT ROWID)sql",
};

// Rolls back unless committed; the connection is kept open, so the statements in between run
// inside it.
class Transaction {
public:
    // BEGIN IMMEDIATE takes the write lock at once, so what is read inside cannot be changed by
    // another process before it is written back. SQLite refuses a BEGIN inside an open
    // transaction, so these must not nest. Callers declare it after the lock guard; it is then
    // destroyed first, and a rollback still happens under the mutex.
    explicit Transaction(SqliteDatabase& db) : mDb(db) { mDb.ExecuteNonQuery("BEGIN IMMEDIATE"); }
    ~Transaction()
    {
        if (mCommitted)
            return;
        // This may run while another exception unwinds, and a second one leaving the destructor
        // would end the process.
        try {
            mDb.ExecuteNonQuery("ROLLBACK");
        } catch (const SqliteException&) {
            // SQLite already rolled back what failed.
        }
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void Commit()
    {
        mDb.ExecuteNonQuery("COMMIT");
        // Set only after COMMIT succeeded: if COMMIT throws, the destructor still rolls back.
        mCommitted = true;
    }

private:
    SqliteDatabase& mDb;
    bool mCommitted = false;
};

// These overloads choose the bound type by the exact C++ type. A double or a size_t would be
// ambiguous between the integer and bool forms, and a string literal would quietly pick bool, so
// such values need a cast, a std::string or a SqlParam built directly.
SqlParam Param(int64_t value) { return value; }
SqlParam Param(int32_t value) { return static_cast<int64_t>(value); }
SqlParam Param(bool value) { return static_cast<int64_t>(value ? 1 : 0); }
SqlParam Param(const std::string& value) { return value; }
SqlParam Param(std::string_view value) { return std::string(value); }
SqlParam Param(const std::vector<uint8_t>& value) { return value; }
template <class T>
SqlParam Param(const std::optional<T>& value)
{
    return value ? Param(*value) : SqlParam();
}

// The position in the argument list is the parameter number: the first value is ?1, the second ?2.
// Reordering arguments means renumbering the SQL.
template <class... Values>
std::vector<SqlParam> Params(const Values&... values)
{
    return { Param(values)... };
}

// The access layer reads integers as their low 32 bits, so 64-bit columns are selected as
// "CAST(column AS TEXT)" and read back here.
int64_t Int64(const DataRow& row, size_t column)
{
    const auto* text = std::get_if<std::string>(&row.At(column));
    int64_t value = 0;
    // Anything but text leaves 0, as does text without a leading number. A column selected without
    // its CAST would therefore read as 0 rather than raise an error.
    if (text)
        std::from_chars(text->data(), text->data() + text->size(), value);
    return value;
}
int32_t Int32(const DataRow& row, size_t column)
{
    const auto* value = std::get_if<int32_t>(&row.At(column));
    return value ? *value : 0;
}
double Real(const DataRow& row, size_t column)
{
    const SqlValue& value = row.At(column);
    if (const auto* d = std::get_if<double>(&value))
        return *d;
    // A whole number may arrive as an integer; without this branch it would read as 0.
    if (const auto* i = std::get_if<int32_t>(&value))
        return *i;
    return 0;
}
std::string Text(const DataRow& row, size_t column)
{
    const auto* value = std::get_if<std::string>(&row.At(column));
    return value ? *value : std::string();
}
std::vector<uint8_t> Blob(const DataRow& row, size_t column)
{
    const auto* value = std::get_if<std::vector<uint8_t>>(&row.At(column));
    return value ? *value : std::vector<uint8_t>();
}

// OriginRows reads these columns by position, so the list and its indexes must change together.
constexpr const char* ORIGIN_COLUMNS = "CAST(date_time AS TEXT), rate, step, sport, high, low, cal, dis";
// SleepRows depends on this order, which is not the table's: sleep_down and sleep_up come last, at
// 7 and 8.
constexpr const char* SLEEP_COLUMNS = "CAST(date AS TEXT), sleep_quality, wake_count, deep_sleep_time, "
                                      "low_sleep_time, all_sleep_time, sleep_line, CAST(sleep_down AS TEXT), "
                                      "CAST(sleep_up AS TEXT)";

std::vector<OriginData> OriginRows(const std::optional<DataTable>& table)
{
    std::vector<OriginData> records;
    // A missing result table is treated like one with no rows.
    if (!table)
        return records;
    records.reserve(table->Rows.size());
    for (const DataRow& row : table->Rows) {
        OriginData r;
        r.date_time = Int64(row, 0);
        r.rate = Int32(row, 1);
        r.step = Int32(row, 2);
        r.sport = Int32(row, 3);
        r.high = Int32(row, 4);
        r.low = Int32(row, 5);
        r.cal = static_cast<float>(Real(row, 6));
        r.dis = static_cast<float>(Real(row, 7));
        records.push_back(r);
    }
    return records;
}

std::vector<SleepData> SleepRows(const std::optional<DataTable>& table)
{
    std::vector<SleepData> records;
    if (!table)
        return records;
    records.reserve(table->Rows.size());
    for (const DataRow& row : table->Rows) {
        SleepData r;
        r.date = Int64(row, 0);
        r.sleep_quality = Int32(row, 1);
        r.wake_count = Int32(row, 2);
        r.deep_sleep_time = Int32(row, 3);
        r.low_sleep_time = Int32(row, 4);
        r.all_sleep_time = Int32(row, 5);
        r.sleep_line = Text(row, 6);
        r.sleep_down = Int64(row, 7);
        r.sleep_up = Int64(row, 8);
        records.push_back(r);
    }
    return records;
}

// A plain cast would turn a huge size_t negative, and SQLite reads a negative LIMIT as no limit.
// Clamping keeps the number positive; 0 still returns no rows.
int64_t Limit(size_t limit) { return static_cast<int64_t>(std::min<size_t>(limit, INT64_MAX)); }

// The file holds password and credential hashes and every account's health records: it is made
// for the owner alone, and an older file that others could read is closed to them. SQLite gives
// the log and its index the database's mode.
void RestrictToOwner(const std::string& file)
{
    namespace fs = std::filesystem;
    // An in-memory database has no file to restrict, and a "file:" URI is not a path that ::open
    // or the filesystem calls would resolve the same way. Such names are passed over.
    if (file.empty() || file == ":memory:" || file.starts_with("file:"))
        return;
    // Creating the file here means it has mode 0600 from its first moment, before SQLite writes to
    // it. An existing file keeps its content, since O_TRUNC is not given, and its mode, which the
    // loop below narrows. This belongs before the database is opened: closing any descriptor of a
    // file drops the POSIX locks the process holds on it, SQLite's included.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
    // The empty suffix is the database itself; the others may be left from an earlier run. A file
    // at 0644 becomes 0600, one already at 0600 is not touched, and missing ones are skipped.
    // Errors stay in `ec` and do not stop the opening.
    for (const char* suffix : { "", "-wal", "-shm", "-journal" }) {
        std::error_code ec;
        const fs::path path = file + suffix;
        const auto status = fs::status(path, ec);
        if (!ec && fs::is_regular_file(status)
            && (status.permissions() & (fs::perms::group_all | fs::perms::others_all)) != fs::perms::none)
            fs::permissions(path, fs::perms::group_all | fs::perms::others_all, fs::perm_options::remove, ec);
    }
}

} // namespace

SqliteAccountStore::SqliteAccountStore(const std::string& file)
{
    RestrictToOwner(file);
    try {
        mDb = SqliteDatabase::OpenFile(file);
        // Statements on account_id rely on the cascade; the pragma holds per connection.
        mDb->ExecuteNonQuery("PRAGMA foreign_keys = ON");
        // Every table is created if missing, so a file of any earlier version only needs its
        // version raised (version 1 had no throttle table; files before it had no version).
        Transaction transaction(*mDb);
        // IF NOT EXISTS makes this repeatable, but it also leaves an existing table exactly as it
        // is. Changing a column in SCHEMA reaches new files only; an existing file would need its
        // own ALTER step here.
        for (const char* statement : SCHEMA)
            mDb->ExecuteNonQuery(statement);
        // Checked inside the transaction, so refusing a newer file also undoes any table just
        // created in it.
        if (SchemaVersion() > SCHEMA_VERSION)
            throw StoreError("cannot open " + file + ": its schema version " + std::to_string(SchemaVersion())
                + " is newer than this server's " + std::to_string(SCHEMA_VERSION));
        mDb->ExecuteNonQuery("PRAGMA user_version = " + std::to_string(SCHEMA_VERSION));
        transaction.Commit();
    } catch (const SqliteException& e) {
        // Failures while opening reach the caller as StoreError; the methods below let a
        // SqliteException pass unchanged.
        throw StoreError("cannot open " + file + ": " + (e.Detail().empty() ? e.what() : e.Detail()));
    }
}

SqliteAccountStore::~SqliteAccountStore() = default;

// SQLite reports 0 for a file whose version was never set, so new and unversioned files pass the
// constructor's check.
int SqliteAccountStore::SchemaVersion()
{
    const auto table = mDb->ExecuteQuery("PRAGMA user_version");
    return table && !table->Rows.empty() ? Int32(table->Rows.front(), 0) : 0;
}

void SqliteAccountStore::UpdateThrottle(const std::vector<std::string>& keys,
    const std::function<void(std::vector<ThrottleEntry>&)>& update, double forgetBefore)
{
    std::lock_guard lock(mMutex);
    // The one connection and BEGIN IMMEDIATE hold out every other writer of the file.
    Transaction transaction(*mDb);
    // Old rows go before the keys are read, so a forgotten key comes back as a fresh entry, and
    // keys that are never seen again do not pile up.
    mDb->ExecuteNonQuery("DELETE FROM throttle WHERE last < ?1", { SqlParam(forgetBefore) });
    std::vector<ThrottleEntry> entries;
    // Each key gives one entry in the same order, with default counts if it has no row.
    // SignUpThrottle relies on this when it takes entries.front().
    for (const std::string& key : keys) {
        ThrottleEntry entry;
        entry.key = key;
        const auto table = mDb->ExecuteQuery(
            "SELECT count, last, blocked_until FROM throttle WHERE key = ?1", Params(key));
        if (table && !table->Rows.empty()) {
            entry.count = Int32(table->Rows.front(), 0);
            entry.last = Real(table->Rows.front(), 1);
            entry.blockedUntil = Real(table->Rows.front(), 2);
        }
        entries.push_back(std::move(entry));
    }
    // Runs with the mutex and the write lock held, so it should be quick and must not call back
    // into this store. If it throws, nothing is written, and the deletion of old rows is undone
    // too.
    update(entries);
    for (const ThrottleEntry& entry : entries) {
        // A count of 0 is stored as no row at all, which loads as a fresh entry next time. This is
        // how Succeeded clears an account: its last failure and block time vanish with the row.
        if (entry.count <= 0)
            mDb->ExecuteNonQuery("DELETE FROM throttle WHERE key = ?1", Params(entry.key));
        else
            mDb->ExecuteNonQuery("INSERT INTO throttle (key, count, last, blocked_until) VALUES (?1, ?2, ?3, ?4) "
                                 "ON CONFLICT (key) DO UPDATE SET count = excluded.count, last = excluded.last, "
                                 "blocked_until = excluded.blocked_until",
                { SqlParam(entry.key), SqlParam(static_cast<int64_t>(entry.count)), SqlParam(entry.last),
                    SqlParam(entry.blockedUntil) });
    }
    transaction.Commit();
}

// The column's NOCASE collation makes the match ignore ASCII case, and its UNIQUE constraint
// allows one row at most. The address returned is spelled as it was stored, not as it was asked
// for.
std::optional<AccountStore::Account> SqliteAccountStore::FindByMail(std::string_view mailAddr)
{
    std::lock_guard lock(mMutex);
    const auto table = mDb->ExecuteQuery(
        "SELECT CAST(id AS TEXT), mail_addr, password_hash, password_salt, password_iterations, mac_addr, name, "
        "company, department, is_man, birth_day_year, birth_day_month, birth_day_day, height, weight, step_aim "
        "FROM account WHERE mail_addr = ?1",
        Params(mailAddr));
    if (!table || table->Rows.empty())
        return std::nullopt;
    const DataRow& row = table->Rows.front();
    Account a;
    // The indexes follow the order of the SELECT list; a column added in the middle shifts all the
    // later ones.
    a.id = Int64(row, 0);
    a.mailAddr = Text(row, 1);
    a.passwordHash = Blob(row, 2);
    a.passwordSalt = Blob(row, 3);
    a.passwordIterations = Int32(row, 4);
    a.macAddr = Text(row, 5);
    a.profile.name = Text(row, 6);
    a.profile.company = Text(row, 7);
    a.profile.department = Text(row, 8);
    a.profile.is_man = Int32(row, 9) != 0;
    a.profile.birth_day_year = Int32(row, 10);
    a.profile.birth_day_month = Int32(row, 11);
    a.profile.birth_day_day = Int32(row, 12);
    a.profile.height = Int32(row, 13);
    a.profile.weight = Int32(row, 14);
    a.profile.step_aim = Int32(row, 15);
    return a;
}

// Insert and duplicate check are one statement, so two sign-ups for the same address cannot both
// succeed, even from different processes. Of the profile only the name is written; the other
// fields take the column defaults until an upload sets them. The id in `account` is ignored, and
// the new one is returned.
std::optional<int64_t> SqliteAccountStore::CreateAccount(const Account& account)
{
    std::lock_guard lock(mMutex);
    // No row comes back when the address is taken.
    const auto table = mDb->ExecuteQuery(
        "INSERT INTO account (mail_addr, password_hash, password_salt, password_iterations, mac_addr, name) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT (mail_addr) DO NOTHING RETURNING CAST(id AS TEXT)",
        Params(account.mailAddr, account.passwordHash, account.passwordSalt, account.passwordIterations,
            account.macAddr, account.profile.name));
    if (!table || table->Rows.empty())
        return std::nullopt;
    return Int64(table->Rows.front(), 0);
}

void SqliteAccountStore::AddCredential(int64_t accountId, const std::vector<uint8_t>& tokenHash, int64_t unixNow)
{
    std::lock_guard lock(mMutex);
    Transaction transaction(*mDb);
    mDb->ExecuteNonQuery("INSERT INTO credential (token_hash, account_id, created_at) VALUES (?1, ?2, ?3)",
        Params(tokenHash, accountId, unixNow));
    // Trims the account to its newest MAX_CREDENTIALS after the insert, so the oldest sign-in is
    // the one that ends. Creation times are whole seconds; for equal ones the higher rowid, the
    // later insert, counts as newer. The tie-break needs `credential` to remain a table with
    // rowids.
    mDb->ExecuteNonQuery(
        "DELETE FROM credential WHERE account_id = ?1 AND token_hash NOT IN (SELECT token_hash FROM credential "
        "WHERE account_id = ?1 ORDER BY created_at DESC, rowid DESC LIMIT ?2)",
        Params(accountId, static_cast<int32_t>(MAX_CREDENTIALS)));
    transaction.Commit();
}

// The hash must belong to this very account, so a token of another account does not match. Despite
// its name `issuedAfter` is inclusive: with 1000, a credential created at 1000 still counts.
bool SqliteAccountStore::HasCredential(int64_t accountId, const std::vector<uint8_t>& tokenHash, int64_t issuedAfter)
{
    std::lock_guard lock(mMutex);
    const auto table = mDb->ExecuteQuery(
        "SELECT 1 FROM credential WHERE token_hash = ?1 AND account_id = ?2 AND created_at >= ?3",
        Params(tokenHash, accountId, issuedAfter));
    return table && !table->Rows.empty();
}

// Removing a credential that is not there, or that belongs to another account, changes nothing and
// is no error.
void SqliteAccountStore::RevokeCredential(int64_t accountId, const std::vector<uint8_t>& tokenHash)
{
    std::lock_guard lock(mMutex);
    mDb->ExecuteNonQuery(
        "DELETE FROM credential WHERE token_hash = ?1 AND account_id = ?2", Params(tokenHash, accountId));
}

void SqliteAccountStore::ChangePassword(int64_t accountId, const std::vector<uint8_t>& passwordHash,
    const std::vector<uint8_t>& passwordSalt, int passwordIterations, const std::vector<uint8_t>& tokenHash,
    int64_t unixNow)
{
    std::lock_guard lock(mMutex);
    Transaction transaction(*mDb);
    mDb->ExecuteNonQuery(
        "UPDATE account SET password_hash = ?2, password_salt = ?3, password_iterations = ?4 WHERE id = ?1",
        Params(accountId, passwordHash, passwordSalt, passwordIterations));
    // Ends every existing sign-in of the account. It must come before the insert below, which
    // would otherwise lose its new token too. For an unknown account the UPDATE matches no row,
    // the insert then breaks the foreign key, and everything is rolled back.
    mDb->ExecuteNonQuery("DELETE FROM credential WHERE account_id = ?1", Params(accountId));
    mDb->ExecuteNonQuery("INSERT INTO credential (token_hash, account_id, created_at) VALUES (?1, ?2, ?3)",
        Params(tokenHash, accountId, unixNow));
    transaction.Commit();
}

void SqliteAccountStore::DeleteAccount(int64_t accountId)
{
    std::lock_guard lock(mMutex);
    Transaction transaction(*mDb);
    // Each table by name: a file made before the cascade was declared, or a connection without
    // the pragma, would keep orphans.
    mDb->ExecuteNonQuery("DELETE FROM origin_data WHERE account_id = ?1", Params(accountId));
    mDb->ExecuteNonQuery("DELETE FROM sleep_data WHERE account_id = ?1", Params(accountId));
    mDb->ExecuteNonQuery("DELETE FROM credential WHERE account_id = ?1", Params(accountId));
    // The account goes last, when no row refers to it any more; foreign keys are enforced, so a
    // child table without a cascade would otherwise block the deletion.
    mDb->ExecuteNonQuery("DELETE FROM account WHERE id = ?1", Params(accountId));
    transaction.Commit();
}

// A kind without records reports 0, because MAX over no rows is NULL and COALESCE replaces it.
// Both tables have account_id and then the date at the front of their primary key, so each maximum
// is found by a key lookup rather than a scan.
RetRecentDate SqliteAccountStore::MostRecent(int64_t accountId)
{
    std::lock_guard lock(mMutex);
    RetRecentDate recent;
    const auto table = mDb->ExecuteQuery(
        "SELECT CAST(COALESCE((SELECT MAX(date_time) FROM origin_data WHERE account_id = ?1), 0) AS TEXT), "
        "CAST(COALESCE((SELECT MAX(date) FROM sleep_data WHERE account_id = ?1), 0) AS TEXT)",
        Params(accountId));
    if (table && !table->Rows.empty()) {
        recent.origin_date_time = Int64(table->Rows.front(), 0);
        recent.sleep_date_time = Int64(table->Rows.front(), 1);
    }
    return recent;
}

// Stores the whole upload or none of it, so a failed one can be sent again; records already
// present are overwritten, not doubled. In the profile, an empty name keeps the stored name,
// whereas an empty mac_addr replaces the stored one, since only NULL is skipped there.
void SqliteAccountStore::StoreUpload(int64_t accountId, const std::vector<OriginData>& origin,
    const std::vector<SleepData>& sleep, const ProfileUpdate& profile)
{
    std::lock_guard lock(mMutex);
    Transaction transaction(*mDb);
    // One statement for each kind, the records as one JSON parameter. Rows of the same key
    // within an upload are taken in order, so the last one stays.
    if (!origin.empty())
        mDb->ExecuteNonQuery(
            "INSERT INTO origin_data (account_id, date_time, rate, step, sport, high, low, cal, dis) "
            "SELECT ?1, value ->> 'date_time', value ->> 'rate', value ->> 'step', value ->> 'sport', "
            "value ->> 'high', value ->> 'low', value ->> 'cal', value ->> 'dis' FROM json_each(?2) WHERE true "
            "ON CONFLICT (account_id, date_time) DO UPDATE SET "
            "rate = excluded.rate, step = excluded.step, sport = excluded.sport, high = excluded.high, "
            "low = excluded.low, cal = excluded.cal, dis = excluded.dis",
            Params(accountId, StoreText::OriginJson(origin)));
    // The key includes sleep_down, so one date can hold several sleeps, and a record sent again
    // with another sleep_down becomes a second row. `WHERE true` is needed in both inserts:
    // without it SQLite's parser takes the ON of ON CONFLICT for a join condition of the SELECT.
    if (!sleep.empty())
        mDb->ExecuteNonQuery(
            "INSERT INTO sleep_data (account_id, date, sleep_down, sleep_quality, wake_count, deep_sleep_time, "
            "low_sleep_time, all_sleep_time, sleep_line, sleep_up) "
            "SELECT ?1, value ->> 'date', value ->> 'sleep_down', value ->> 'sleep_quality', value ->> 'wake_count', "
            "value ->> 'deep_sleep_time', value ->> 'low_sleep_time', value ->> 'all_sleep_time', "
            "value ->> 'sleep_line', value ->> 'sleep_up' FROM json_each(?2) WHERE true "
            "ON CONFLICT (account_id, date, sleep_down) DO UPDATE SET sleep_quality = excluded.sleep_quality, "
            "wake_count = excluded.wake_count, deep_sleep_time = excluded.deep_sleep_time, "
            "low_sleep_time = excluded.low_sleep_time, all_sleep_time = excluded.all_sleep_time, "
            "sleep_line = excluded.sleep_line, sleep_up = excluded.sleep_up",
            Params(accountId, StoreText::SleepJson(sleep)));
    // An absent field is bound as NULL and keeps the stored value.
    mDb->ExecuteNonQuery(
        "UPDATE account SET name = CASE WHEN ?2 IS NULL OR ?2 = '' THEN name ELSE ?2 END, "
        "is_man = COALESCE(?3, is_man), birth_day_year = COALESCE(?4, birth_day_year), "
        "birth_day_month = COALESCE(?5, birth_day_month), birth_day_day = COALESCE(?6, birth_day_day), "
        "height = COALESCE(?7, height), weight = COALESCE(?8, weight), step_aim = COALESCE(?9, step_aim), "
        "mac_addr = COALESCE(?10, mac_addr) WHERE id = ?1",
        Params(accountId, profile.name, profile.isMan, profile.birthDayYear, profile.birthDayMonth,
            profile.birthDayDay, profile.height, profile.weight, profile.stepAim, profile.macAddr));
    transaction.Commit();
}

std::vector<OriginData> SqliteAccountStore::OriginRecords(int64_t accountId)
{
    std::lock_guard lock(mMutex);
    const auto table = mDb->ExecuteQuery(
        std::string("SELECT ") + ORIGIN_COLUMNS + " FROM origin_data WHERE account_id = ?1 ORDER BY date_time",
        Params(accountId));
    return OriginRows(table);
}

std::vector<SleepData> SqliteAccountStore::SleepRecords(int64_t accountId)
{
    std::lock_guard lock(mMutex);
    const auto table = mDb->ExecuteQuery(
        std::string("SELECT ") + SLEEP_COLUMNS + " FROM sleep_data WHERE account_id = ?1 ORDER BY date, sleep_down",
        Params(accountId));
    return SleepRows(table);
}

// Pages by key instead of by offset: the caller passes the date_time of the last record it has,
// and the strict comparison leaves that one out. Rows added between two calls therefore do not
// shift the pages.
std::vector<OriginData> SqliteAccountStore::OriginRecordsAfter(int64_t accountId, int64_t afterDateTime, size_t limit)
{
    std::lock_guard lock(mMutex);
    return OriginRows(mDb->ExecuteQuery(std::string("SELECT ") + ORIGIN_COLUMNS
            + " FROM origin_data WHERE account_id = ?1 AND date_time > ?2 ORDER BY date_time LIMIT ?3",
        Params(accountId, afterDateTime, Limit(limit))));
}

// Continues after the pair (date, sleep_down), in the order of the sort. After (20, 100), the rows
// (20, 150) and (21, 50) follow while (20, 100) does not; requiring both parts to be greater would
// lose (21, 50). Both values must come from the same last record.
std::vector<SleepData> SqliteAccountStore::SleepRecordsAfter(int64_t accountId, int64_t afterDate, int64_t afterSleepDown,
    size_t limit)
{
    std::lock_guard lock(mMutex);
    return SleepRows(mDb->ExecuteQuery(std::string("SELECT ") + SLEEP_COLUMNS
            + " FROM sleep_data WHERE account_id = ?1 AND (date > ?2 OR (date = ?2 AND sleep_down > ?3)) "
              "ORDER BY date, sleep_down LIMIT ?4",
        Params(accountId, afterDate, afterSleepDown, Limit(limit))));
}

} // namespace nv::account
