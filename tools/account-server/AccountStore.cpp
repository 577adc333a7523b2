#include "tools/account-server/AccountStore.h"

#include <sqlite3.h>

#include <utility>

namespace nv::account {
namespace {

const char* const SCHEMA = R"sql(
PRAGMA foreign_keys = ON;
CREATE TABLE IF NOT EXISTS account (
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
);
CREATE TABLE IF NOT EXISTS credential (
    token_hash BLOB PRIMARY KEY,
    account_id INTEGER NOT NULL REFERENCES account(id) ON DELETE CASCADE,
    created_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS credential_account ON credential(account_id, created_at);
CREATE TABLE IF NOT EXISTS origin_data (
    account_id INTEGER NOT NULL REFERENCES account(id) ON DELETE CASCADE,
    date_time INTEGER NOT NULL,
    rate INTEGER NOT NULL, step INTEGER NOT NULL, sport INTEGER NOT NULL,
    high INTEGER NOT NULL, low INTEGER NOT NULL,
    cal REAL NOT NULL, dis REAL NOT NULL,
    PRIMARY KEY (account_id, date_time)
) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS sleep_data (
    account_id INTEGER NOT NULL REFERENCES account(id) ON DELETE CASCADE,
    date INTEGER NOT NULL,
    sleep_down INTEGER NOT NULL,
    sleep_quality INTEGER NOT NULL, wake_count INTEGER NOT NULL,
    deep_sleep_time INTEGER NOT NULL, low_sleep_time INTEGER NOT NULL, all_sleep_time INTEGER NOT NULL,
    sleep_line TEXT NOT NULL,
    sleep_up INTEGER NOT NULL,
    PRIMARY KEY (account_id, date, sleep_down)
) WITHOUT ROWID;
)sql";

// A prepared statement with bound parameters, finalized on every path.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) : mDb(db)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &mStmt, nullptr) != SQLITE_OK)
            throw StoreError(std::string("prepare failed: ") + sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(mStmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Bind(int index, int64_t value)
    {
        Check(sqlite3_bind_int64(mStmt, index, value));
        return *this;
    }
    Statement& Bind(int index, double value)
    {
        Check(sqlite3_bind_double(mStmt, index, value));
        return *this;
    }
    Statement& Bind(int index, std::string_view value)
    {
        Check(sqlite3_bind_text(mStmt, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT));
        return *this;
    }
    Statement& Bind(int index, const std::vector<uint8_t>& value)
    {
        Check(sqlite3_bind_blob(mStmt, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT));
        return *this;
    }
    Statement& Bind(int index, int32_t value) { return Bind(index, static_cast<int64_t>(value)); }
    Statement& Bind(int index, bool value) { return Bind(index, static_cast<int64_t>(value ? 1 : 0)); }
    Statement& Bind(int index, float value) { return Bind(index, static_cast<double>(value)); }
    Statement& Bind(int index, const std::string& value) { return Bind(index, std::string_view(value)); }

    // Binds `values` to ?1, ?2, ... in order.
    template <class... Values>
    Statement& BindAll(const Values&... values)
    {
        int index = 0;
        (Bind(++index, values), ...);
        return *this;
    }

    // True while a row is available.
    bool Step()
    {
        const int rc = sqlite3_step(mStmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        mLastError = rc;
        throw StoreError(std::string("step failed: ") + sqlite3_errmsg(mDb));
    }
    void Run()
    {
        Step();
        Reset();
    }
    void Reset()
    {
        sqlite3_reset(mStmt);
        sqlite3_clear_bindings(mStmt);
    }
    int LastError() const { return mLastError; }

    int64_t Int(int column) const { return sqlite3_column_int64(mStmt, column); }
    int32_t Int32(int column) const { return static_cast<int32_t>(Int(column)); }
    double Real(int column) const { return sqlite3_column_double(mStmt, column); }
    std::string Text(int column) const
    {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(mStmt, column));
        return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(mStmt, column))) : std::string();
    }
    std::vector<uint8_t> Blob(int column) const
    {
        const auto* data = static_cast<const uint8_t*>(sqlite3_column_blob(mStmt, column));
        return data ? std::vector<uint8_t>(data, data + sqlite3_column_bytes(mStmt, column)) : std::vector<uint8_t>();
    }

private:
    void Check(int rc)
    {
        if (rc != SQLITE_OK)
            throw StoreError(std::string("bind failed: ") + sqlite3_errmsg(mDb));
    }
    sqlite3* mDb;
    sqlite3_stmt* mStmt = nullptr;
    int mLastError = SQLITE_OK;
};

// Rolls back unless committed.
class Transaction {
public:
    explicit Transaction(sqlite3* db) : mDb(db) { Exec("BEGIN IMMEDIATE"); }
    ~Transaction()
    {
        if (!mCommitted)
            sqlite3_exec(mDb, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void Commit()
    {
        Exec("COMMIT");
        mCommitted = true;
    }

private:
    void Exec(const char* sql)
    {
        if (sqlite3_exec(mDb, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw StoreError(std::string(sql) + " failed: " + sqlite3_errmsg(mDb));
    }
    sqlite3* mDb;
    bool mCommitted = false;
};

} // namespace

AccountStore::AccountStore(const std::string& file)
{
    if (sqlite3_open_v2(file.c_str(), &mDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
            nullptr)
        != SQLITE_OK) {
        std::string message = mDb ? sqlite3_errmsg(mDb) : "out of memory";
        sqlite3_close(mDb);
        throw StoreError("cannot open " + file + ": " + message);
    }
    sqlite3_busy_timeout(mDb, 5000);
    try {
        if (file != ":memory:")
            Exec("PRAGMA journal_mode = WAL");
        Exec("PRAGMA synchronous = NORMAL");
        Exec(SCHEMA);
    } catch (...) {
        sqlite3_close(mDb);
        throw;
    }
}

AccountStore::~AccountStore() { sqlite3_close(mDb); }

void AccountStore::Exec(const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(mDb, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw StoreError(message);
    }
}

std::optional<AccountStore::Account> AccountStore::FindByMail(std::string_view mailAddr)
{
    std::lock_guard lock(mMutex);
    Statement select(mDb,
        "SELECT id, mail_addr, password_hash, password_salt, password_iterations, mac_addr, name, company, "
        "department, is_man, birth_day_year, birth_day_month, birth_day_day, height, weight, step_aim "
        "FROM account WHERE mail_addr = ?1");
    select.Bind(1, mailAddr);
    if (!select.Step())
        return std::nullopt;
    Account a;
    a.id = select.Int(0);
    a.mailAddr = select.Text(1);
    a.passwordHash = select.Blob(2);
    a.passwordSalt = select.Blob(3);
    a.passwordIterations = static_cast<int>(select.Int(4));
    a.macAddr = select.Text(5);
    a.profile.name = select.Text(6);
    a.profile.company = select.Text(7);
    a.profile.department = select.Text(8);
    a.profile.is_man = select.Int(9) != 0;
    a.profile.birth_day_year = select.Int32(10);
    a.profile.birth_day_month = select.Int32(11);
    a.profile.birth_day_day = select.Int32(12);
    a.profile.height = select.Int32(13);
    a.profile.weight = select.Int32(14);
    a.profile.step_aim = select.Int32(15);
    return a;
}

std::optional<int64_t> AccountStore::CreateAccount(const Account& account)
{
    std::lock_guard lock(mMutex);
    Statement insert(mDb,
        "INSERT INTO account (mail_addr, password_hash, password_salt, password_iterations, mac_addr, name) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT (mail_addr) DO NOTHING");
    insert.BindAll(account.mailAddr, account.passwordHash, account.passwordSalt, account.passwordIterations,
        account.macAddr, account.profile.name);
    insert.Step();
    if (sqlite3_changes(mDb) == 0)
        return std::nullopt;
    return sqlite3_last_insert_rowid(mDb);
}

void AccountStore::AddCredential(int64_t accountId, const std::vector<uint8_t>& tokenHash, int64_t unixNow)
{
    std::lock_guard lock(mMutex);
    Transaction transaction(mDb);
    Statement insert(mDb, "INSERT INTO credential (token_hash, account_id, created_at) VALUES (?1, ?2, ?3)");
    insert.BindAll(tokenHash, accountId, unixNow).Run();
    Statement trim(mDb,
        "DELETE FROM credential WHERE account_id = ?1 AND token_hash NOT IN (SELECT token_hash FROM credential "
        "WHERE account_id = ?1 ORDER BY created_at DESC, rowid DESC LIMIT ?2)");
    trim.BindAll(accountId, MAX_CREDENTIALS).Run();
    transaction.Commit();
}

bool AccountStore::HasCredential(int64_t accountId, const std::vector<uint8_t>& tokenHash)
{
    std::lock_guard lock(mMutex);
    Statement select(mDb, "SELECT 1 FROM credential WHERE token_hash = ?1 AND account_id = ?2");
    select.BindAll(tokenHash, accountId);
    return select.Step();
}

RetRecentDate AccountStore::MostRecent(int64_t accountId)
{
    std::lock_guard lock(mMutex);
    RetRecentDate recent;
    Statement origin(mDb, "SELECT COALESCE(MAX(date_time), 0) FROM origin_data WHERE account_id = ?1");
    origin.Bind(1, accountId);
    if (origin.Step())
        recent.origin_date_time = origin.Int(0);
    Statement sleep(mDb, "SELECT COALESCE(MAX(date), 0) FROM sleep_data WHERE account_id = ?1");
    sleep.Bind(1, accountId);
    if (sleep.Step())
        recent.sleep_date_time = sleep.Int(0);
    return recent;
}

void AccountStore::StoreUpload(int64_t accountId, const AllDataSet& data)
{
    std::lock_guard lock(mMutex);
    Transaction transaction(mDb);
    Statement origin(mDb,
        "INSERT INTO origin_data (account_id, date_time, rate, step, sport, high, low, cal, dis) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9) ON CONFLICT (account_id, date_time) DO UPDATE SET "
        "rate = excluded.rate, step = excluded.step, sport = excluded.sport, high = excluded.high, "
        "low = excluded.low, cal = excluded.cal, dis = excluded.dis");
    for (const OriginData& r : data.origin_data_set)
        origin.BindAll(accountId, r.date_time, r.rate, r.step, r.sport, r.high, r.low, r.cal, r.dis).Run();
    Statement sleep(mDb,
        "INSERT INTO sleep_data (account_id, date, sleep_down, sleep_quality, wake_count, deep_sleep_time, "
        "low_sleep_time, all_sleep_time, sleep_line, sleep_up) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10) "
        "ON CONFLICT (account_id, date, sleep_down) DO UPDATE SET sleep_quality = excluded.sleep_quality, "
        "wake_count = excluded.wake_count, deep_sleep_time = excluded.deep_sleep_time, "
        "low_sleep_time = excluded.low_sleep_time, all_sleep_time = excluded.all_sleep_time, "
        "sleep_line = excluded.sleep_line, sleep_up = excluded.sleep_up");
    for (const SleepData& r : data.sleep_data_set) {
        sleep.BindAll(accountId, r.date, r.sleep_down, r.sleep_quality, r.wake_count, r.deep_sleep_time,
            r.low_sleep_time, r.all_sleep_time, r.sleep_line, r.sleep_up);
        sleep.Run();
    }
    // An upload without a name (a phone that only signed in) keeps the name given at sign-up.
    Statement profile(mDb,
        "UPDATE account SET name = CASE WHEN ?2 = '' THEN name ELSE ?2 END, is_man = ?3, birth_day_year = ?4, "
        "birth_day_month = ?5, birth_day_day = ?6, height = ?7, weight = ?8, step_aim = ?9, mac_addr = ?10 "
        "WHERE id = ?1");
    const UploadProfile& p = data.profile;
    profile.BindAll(accountId, p.name, p.is_man, p.birth_day_year, p.birth_day_month, p.birth_day_day, p.height,
        p.weight, p.step_aim, data.mac_addr);
    profile.Run();
    transaction.Commit();
}

std::vector<OriginData> AccountStore::OriginRecords(int64_t accountId)
{
    std::lock_guard lock(mMutex);
    Statement select(mDb,
        "SELECT date_time, rate, step, sport, high, low, cal, dis FROM origin_data WHERE account_id = ?1 "
        "ORDER BY date_time");
    select.Bind(1, accountId);
    std::vector<OriginData> records;
    while (select.Step()) {
        OriginData r;
        r.date_time = select.Int(0);
        r.rate = select.Int32(1);
        r.step = select.Int32(2);
        r.sport = select.Int32(3);
        r.high = select.Int32(4);
        r.low = select.Int32(5);
        r.cal = static_cast<float>(select.Real(6));
        r.dis = static_cast<float>(select.Real(7));
        records.push_back(r);
    }
    return records;
}

std::vector<SleepData> AccountStore::SleepRecords(int64_t accountId)
{
    std::lock_guard lock(mMutex);
    Statement select(mDb,
        "SELECT date, sleep_quality, wake_count, deep_sleep_time, low_sleep_time, all_sleep_time, sleep_line, "
        "sleep_down, sleep_up FROM sleep_data WHERE account_id = ?1 ORDER BY date, sleep_down");
    select.Bind(1, accountId);
    std::vector<SleepData> records;
    while (select.Step()) {
        SleepData r;
        r.date = select.Int(0);
        r.sleep_quality = select.Int32(1);
        r.wake_count = select.Int32(2);
        r.deep_sleep_time = select.Int32(3);
        r.low_sleep_time = select.Int32(4);
        r.all_sleep_time = select.Int32(5);
        r.sleep_line = select.Text(6);
        r.sleep_down = select.Int(7);
        r.sleep_up = select.Int(8);
        records.push_back(r);
    }
    return records;
}

} // namespace nv::account
