/*
 * Keeps accounts, login tokens, health records and throttle counters in PostgreSQL through libpq.
 * A store call hands a lambda to With, which borrows a Session from a pool of at most mLimit
 * connections, runs the lambda and gives the session back even when it throws. Inside, Bind turns
 * C++ values into numbered parameters, Session::Run executes a statement prepared once per
 * connection, and small readers turn the text results back into values. Work of several statements
 * opens a Transaction, which rolls back unless Commit was reached. Failures leave as
 * StoreUnavailable when a later try may succeed and as StoreError otherwise, and a session marked
 * broken is dropped instead of going back to the pool. The pool's list, its count and the throttle
 * write counter share mMutex.
 */
#include "tools/account-server/PostgresAccountStore.h"

#include <libpq-fe.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <bit>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstring>
#include <unordered_map>

namespace nv::account {
namespace {

// Serialises schema changes of servers that start at once.
constexpr int64_t SCHEMA_LOCK = 0x4e56'4143'4354;

// Run from top to bottom at every start, inside one transaction, so each statement has to be
// harmless when its work is already done. Order matters: credential refers to account, and the
// partitions need origin_data to exist. Changing a column inside a CREATE TABLE IF NOT EXISTS has
// no effect on a database that already has the table; that takes a statement of its own further
// down.
const char* const SCHEMA[] = {
    "CREATE TABLE IF NOT EXISTS schema_version (version integer NOT NULL)",
    R"sql(CREATE TABLE IF NOT EXISTS account (
    id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    mail_addr text NOT NULL,
    password_hash bytea NOT NULL,
    password_salt bytea NOT NULL,
    password_iterations integer NOT NULL,
    mac_addr text NOT NULL DEFAULT '',
    name text NOT NULL DEFAULT '',
    company text NOT NULL DEFAULT '',
    department text NOT NULL DEFAULT '',
    is_man integer NOT NULL DEFAULT 0,
    birth_day_year integer NOT NULL DEFAULT 0,
    birth_day_month integer NOT NULL DEFAULT 0,
    birth_day_day integer NOT NULL DEFAULT 0,
    height integer NOT NULL DEFAULT 0,
    weight integer NOT NULL DEFAULT 0,
    step_aim integer NOT NULL DEFAULT 0
))sql",
    // ASCII letters only, as SQLite's NOCASE compares, whatever the database's locale.
    R"sql(CREATE UNIQUE INDEX IF NOT EXISTS account_mail ON account ((lower(mail_addr COLLATE "C"))))sql",
    R"sql(CREATE TABLE IF NOT EXISTS credential (
    token_hash bytea PRIMARY KEY,
    account_id bigint NOT NULL REFERENCES account(id) ON DELETE CASCADE,
    created_at bigint NOT NULL,
    seq bigint GENERATED ALWAYS AS IDENTITY
))sql",
    "CREATE INDEX IF NOT EXISTS credential_account ON credential (account_id, created_at)",
    // No foreign key: checking it row by row took more than half of an upload's time. Every
    // writer takes the account's row first instead (StoreUpload updates it and writes only if it
    // is there, DeleteAccount locks it before deleting), and account ids are never reused.
    R"sql(CREATE TABLE IF NOT EXISTS origin_data (
    account_id bigint NOT NULL,
    date_time bigint NOT NULL,
    rate integer NOT NULL, step integer NOT NULL, sport integer NOT NULL,
    high integer NOT NULL, low integer NOT NULL,
    cal double precision NOT NULL, dis double precision NOT NULL,
    PRIMARY KEY (account_id, date_time)
) PARTITION BY HASH (account_id))sql",
    // Uploads append pages to the table and its index all the time; in parts by account they
    // extend sixteen files, each under its own lock, rather than all waiting for one. A table
    // made before it was split stays as it is.
    R"sql(DO $$ BEGIN
    IF EXISTS (SELECT 1 FROM pg_partitioned_table WHERE partrelid = 'origin_data'::regclass) THEN
        FOR part IN 0..15 LOOP
            EXECUTE format('CREATE TABLE IF NOT EXISTS %I PARTITION OF origin_data FOR VALUES WITH (MODULUS 16, REMAINDER %s)',
                'origin_data_' || part, part);
        END LOOP;
    END IF;
END $$)sql",
    "ALTER TABLE origin_data DROP CONSTRAINT IF EXISTS origin_data_account_id_fkey",
    R"sql(CREATE TABLE IF NOT EXISTS sleep_data (
    account_id bigint NOT NULL REFERENCES account(id) ON DELETE CASCADE,
    date bigint NOT NULL,
    sleep_down bigint NOT NULL,
    sleep_quality integer NOT NULL, wake_count integer NOT NULL,
    deep_sleep_time integer NOT NULL, low_sleep_time integer NOT NULL, all_sleep_time integer NOT NULL,
    sleep_line text NOT NULL,
    sleep_up bigint NOT NULL,
    PRIMARY KEY (account_id, date, sleep_down)
))sql",
    R"sql(CREATE TABLE IF NOT EXISTS throttle (
    key text PRIMARY KEY,
    count integer NOT NULL,
    last double precision NOT NULL,
    blocked_until double precision NOT NULL
))sql",
    "CREATE INDEX IF NOT EXISTS throttle_last ON throttle (last)",
};

// A type of its own so that Params::Add picks the binary overload; the same bytes in a plain
// std::string would be bound as text.
struct BinaryValue {
    std::string bytes;
};

// Appends the lowest `bytes` bytes of `value`, highest first, for 1 to 8 bytes. For example 258 in
// 4 bytes becomes 00 00 01 02. Anything above the requested width is dropped.
void PutBigEndian(std::string& out, uint64_t value, int bytes)
{
    for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8)
        out += static_cast<char>((value >> shift) & 0xff);
}

// Element types of the arrays an upload sends (pg_type oids).
constexpr uint32_t INT4_OID = 23;
// The type number written into an array has to agree with the cast in the statement that receives
// it (bigint[], integer[] and so on), because the server compares the two and refuses a mismatch.
constexpr uint32_t INT8_OID = 20;
constexpr uint32_t FLOAT8_OID = 701;
constexpr uint32_t TEXT_OID = 25;

// An element is a 4-byte length followed by its bytes. Arrays and the rows of a binary COPY frame
// their values alike, so these overloads serve both ArrayOf and OriginCopyData. The argument's C++
// type decides the width sent, which is why callers convert explicitly.
void PutElement(std::string& out, int64_t value)
{
    PutBigEndian(out, 8, 4);
    PutBigEndian(out, static_cast<uint64_t>(value), 8);
}
// For example 5 becomes 00 00 00 04 00 00 00 05, and -1 has ff ff ff ff as its last four bytes.
void PutElement(std::string& out, int32_t value)
{
    PutBigEndian(out, 4, 4);
    PutBigEndian(out, static_cast<uint32_t>(value), 4);
}
// The bit pattern of the IEEE double is sent, so no digits are lost to formatting.
void PutElement(std::string& out, double value)
{
    PutBigEndian(out, 8, 4);
    PutBigEndian(out, std::bit_cast<uint64_t>(value), 8);
}
// The length alone marks the end: no terminator is sent, and an empty string is a length of 0 with
// nothing after it.
void PutElement(std::string& out, const std::string& value)
{
    PutBigEndian(out, static_cast<uint32_t>(value.size()), 4);
    out += value;
}

// A one-dimensional array without NULLs in the binary form the server reads without parsing
// text: dimensions, lower bound 1, then each element's length and big-endian bytes.
template <class Record, class Field>
BinaryValue ArrayOf(const std::vector<Record>& records, uint32_t elementType, Field field)
{
    BinaryValue array;
    std::string& out = array.bytes;
    // The header of a non-empty array is five 4-byte numbers, 20 bytes, and an 8-byte element
    // takes 4 + 8 = 12. Two bigints thus need 20 + 2 * 12 = 44 bytes. Long texts simply make the
    // string grow.
    out.reserve(20 + records.size() * 12);
    // The number of dimensions. An empty array has none and leaves out the size and lower bound
    // below, so it ends after 12 bytes.
    PutBigEndian(out, records.empty() ? 0 : 1, 4);
    // The flag for NULL elements; 0 promises that none follow.
    PutBigEndian(out, 0, 4);
    PutBigEndian(out, elementType, 4);
    if (!records.empty()) {
        PutBigEndian(out, records.size(), 4);
        PutBigEndian(out, 1, 4);
    }
    for (const Record& record : records)
        PutElement(out, field(record));
    return array;
}

// Of records with the same key the last one stays, as if each had been written in its turn:
// one INSERT … ON CONFLICT may not touch a row twice.
template <class Record, class Key>
std::vector<Record> LastOfEachKey(const std::vector<Record>& records, Key key)
{
    // Strictly ascending keys are both sorted and free of duplicates, so such input, as well as an
    // empty or single-record vector, is returned as it came. An equal neighbour already sends it
    // down the sorting path.
    bool ascending = true;
    for (size_t i = 1; i < records.size() && ascending; ++i)
        ascending = key(records[i - 1]) < key(records[i]);
    if (ascending)
        return records;
    // Indices are sorted rather than the records, which are copied only once, when they are kept.
    std::vector<size_t> order(records.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Stability is what makes the last one win: records with equal keys stay in input order. For
    // keys 5, 3, 5 the order becomes indices 1, 0, 2.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return key(records[a]) < key(records[b]); });
    std::vector<Record> kept;
    // An index is kept when the next key is greater or there is no next. With the order 1, 0, 2
    // from keys 5, 3, 5, index 1 stays (3 < 5), index 0 goes (5 is not below 5) and index 2 stays
    // as the last. The result is ascending, which StoredTimes and the merge in StoreUpload rely
    // on.
    for (size_t i = 0; i < order.size(); ++i)
        if (i + 1 == order.size() || key(records[order[i]]) < key(records[order[i + 1]]))
            kept.push_back(records[order[i]]);
    return kept;
}

// Parameters as libpq takes them: text, except bytes and arrays, which go as binary.
class Params {
public:
    // The overload is chosen by the argument's type. Strings have to arrive as std::string or
    // std::string_view: a bare char pointer would convert to bool and be bound as 1.
    Params& Add(int64_t value) { return Text(std::to_string(value)); }
    Params& Add(int32_t value) { return Text(std::to_string(value)); }
    // Digits rather than words, because an integer column such as is_man accepts "1" but not
    // "true".
    Params& Add(bool value) { return Text(value ? "1" : "0"); }
    // std::to_chars writes the shortest text that reads back as the same double, whatever the
    // process locale is, and 32 characters are enough for any double.
    Params& Add(double value)
    {
        char buffer[32];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        return Text(std::string(buffer, result.ptr));
    }
    Params& Add(std::string_view value) { return Text(std::string(value)); }
    Params& Add(const std::string& value) { return Text(value); }
    Params& Add(const std::vector<uint8_t>& bytes) { return Binary(std::string(bytes.begin(), bytes.end())); }
    // An array in PostgreSQL's binary form (see `ArrayOf`).
    Params& Add(BinaryValue value) { return Binary(std::move(value.bytes)); }
    // An empty optional becomes SQL NULL. An empty string is still stored in mValues so that the
    // three vectors stay the same length and later parameters keep their numbers.
    template <class T>
    Params& Add(const std::optional<T>& value)
    {
        if (value)
            return Add(*value);
        mValues.emplace_back();
        mNull.push_back(true);
        mBinary.push_back(0);
        return *this;
    }

    int Count() const { return static_cast<int>(mValues.size()); }
    // The pointers lead into mValues, so the Params must stay alive and unchanged until the
    // statement has run. Only a NULL yields a null pointer; an empty string yields a pointer to
    // its terminator and stays distinct from NULL.
    std::vector<const char*> Values() const
    {
        std::vector<const char*> values;
        for (size_t i = 0; i < mValues.size(); ++i)
            values.push_back(mNull[i] ? nullptr : mValues[i].data());
        return values;
    }
    // libpq reads these for binary parameters only; text ones end at their terminator, which
    // std::string::data provides.
    std::vector<int> Lengths() const
    {
        std::vector<int> lengths;
        for (const std::string& value : mValues)
            lengths.push_back(static_cast<int>(value.size()));
        return lengths;
    }
    const std::vector<int>& Formats() const { return mBinary; }

private:
    Params& Binary(std::string bytes)
    {
        mValues.push_back(std::move(bytes));
        mNull.push_back(false);
        mBinary.push_back(1);
        return *this;
    }
    Params& Text(std::string value)
    {
        mValues.push_back(std::move(value));
        mNull.push_back(false);
        mBinary.push_back(0);
        return *this;
    }

    // The entries at index i of all three vectors describe parameter $i+1. Each way of adding a
    // parameter appends to all of them.
    std::vector<std::string> mValues;
    std::vector<bool> mNull;
    // libpq's format code for each parameter: 0 for text, 1 for binary.
    std::vector<int> mBinary;
};

// The comma fold adds the arguments from left to right, so the first is $1, the second $2. The
// order at each call has to follow the numbers in its statement.
template <class... Values>
Params Bind(const Values&... values)
{
    Params params;
    (params.Add(values), ...);
    return params;
}

// Ownership by unique_ptr frees a result on every way out, including the exceptions thrown by
// Session::Check.
struct ResultFree {
    void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultFree>;

// Reads the text form, which Run asks for. A NULL column arrives as an empty string and gives 0,
// as does text that does not start with a number; a query that must tell NULL from 0 needs another
// way.
int64_t Int64(const Result& r, int row, int column)
{
    const char* text = PQgetvalue(r.get(), row, column);
    int64_t value = 0;
    std::from_chars(text, text + std::strlen(text), value);
    return value;
}
// Narrows without a check, so it suits columns declared integer; bigint columns go through Int64.
int32_t Int32(const Result& r, int row, int column) { return static_cast<int32_t>(Int64(r, row, column)); }
double Real(const Result& r, int row, int column)
{
    const char* text = PQgetvalue(r.get(), row, column);
    double value = 0;
    std::from_chars(text, text + std::strlen(text), value);
    return value;
}
std::string Text(const Result& r, int row, int column) { return PQgetvalue(r.get(), row, column); }
// Text results carry bytea in an escaped form. libpq decodes it into memory of its own, which is
// copied into the vector and then has to be released with PQfreemem.
std::vector<uint8_t> Bytes(const Result& r, int row, int column)
{
    size_t length = 0;
    unsigned char* bytes
        = PQunescapeBytea(reinterpret_cast<const unsigned char*>(PQgetvalue(r.get(), row, column)), &length);
    std::vector<uint8_t> out(bytes, bytes + length);
    PQfreemem(bytes);
    return out;
}

// Errors after which the same request may succeed against the database as it will be: the
// connection or the server went away, the server is a standby (read only), or a conflict.
bool IsTransient(const char* state)
{
    // Errors that libpq raises itself, such as a lost connection, carry no SQLSTATE.
    if (!state)
        return true;
    const std::string_view s(state);
    // The first two tests match whole groups of codes by prefix, the rest exact ones. A cancelled
    // statement, 57014, does not begin with 57P and so stays a lasting error.
    return s.starts_with("08") || s.starts_with("57P") || s == "25006" || s == "40001" || s == "40P01"
        || s == "53300";
}

} // namespace

// One connection to the database.
class PostgresAccountStore::Session {
public:
    // PQconnectdb blocks until the connection stands or has failed, which is why Borrow calls this
    // without holding the pool's mutex.
    explicit Session(const std::string& connection) : mConn(PQconnectdb(connection.c_str()))
    {
        if (PQstatus(mConn) != CONNECTION_OK) {
            // The text is copied before PQfinish, which frees the buffer it comes from. The
            // connection must be closed here because the destructor does not run for an object
            // whose constructor throws.
            std::string message = mConn ? PQerrorMessage(mConn) : "out of memory";
            PQfinish(mConn);
            throw StoreUnavailable("cannot connect to the database: " + message);
        }
        // Discards server notices; otherwise each IF NOT EXISTS that finds its table would print
        // one to stderr at every start.
        PQsetNoticeReceiver(mConn, [](void*, const PGresult*) { }, nullptr);
    }
    ~Session() { PQfinish(mConn); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The flag covers a connection that still works but should not be used again, for example one
    // to a server that has become read-only; PQstatus alone would call it good.
    bool Broken() const { return mBroken || PQstatus(mConn) != CONNECTION_OK; }

    // Runs `sql` as a statement prepared on this connection at its first use, so that the
    // server parses and plans each statement once per connection, not once per call.
    Result Run(const char* sql, const Params& params = {})
    {
        // The key is a copy of the statement text, not the pointer, so callers may pass a
        // temporary string. Values belong in parameters: text that varied from call to call would
        // add a new prepared statement each time.
        auto prepared = mPrepared.find(sql);
        if (prepared == mPrepared.end()) {
            // Entries are never removed, so the map's size gives a name not yet used on this
            // connection: nv0, nv1 and so on.
            const std::string name = "nv" + std::to_string(mPrepared.size());
            // Check throws when preparing fails, before the name is remembered, so the next call
            // prepares the statement again.
            Check(Result(PQprepare(mConn, name.c_str(), sql, 0, nullptr)));
            prepared = mPrepared.emplace(sql, name).first;
        }
        const auto values = params.Values();
        const auto lengths = params.Lengths();
        // The final 0 asks for text results, which Int64, Real, Text and Bytes expect.
        return Check(Result(PQexecPrepared(mConn, prepared->second.c_str(), params.Count(), values.data(),
            lengths.data(), params.Formats().data(), 0)));
    }
    // COPY … FROM STDIN of `data`, in COPY's own format.
    void Copy(const char* sql, const std::string& data)
    {
        Result start(PQexec(mConn, sql));
        if (!start || PQresultStatus(start.get()) != PGRES_COPY_IN) {
            // Check throws for a real error. The line after it catches a statement that succeeded
            // without starting a COPY.
            Check(std::move(start));
            throw StoreError("database error: COPY did not start");
        }
        if (PQputCopyData(mConn, data.data(), static_cast<int>(data.size())) != 1 || PQputCopyEnd(mConn, nullptr) != 1) {
            // The connection may be left in the middle of the COPY, where no other statement can
            // run. Marking it broken makes Transaction skip its ROLLBACK and GiveBack drop the
            // session.
            mBroken = true;
            throw StoreUnavailable(std::string("the database is unavailable: ") + PQerrorMessage(mConn));
        }
        // The outcome of the COPY, including any constraint failure, comes only here, after the
        // end of the data. Results must then be read until there are none, or libpq refuses the
        // next command on this connection.
        Result end(PQgetResult(mConn));
        while (Result more { PQgetResult(mConn) })
            ;
        // A row stored meanwhile by a writer that did not wait for the account: the next try
        // sees it and updates it.
        const char* state = end ? PQresultErrorField(end.get(), PG_DIAG_SQLSTATE) : nullptr;
        // The duplicate key is reported as worth another try but does not mark the session broken:
        // the connection is sound, and the surrounding Transaction rolls it back before it returns
        // to the pool.
        if (state && std::string_view(state) == "23505")
            throw StoreUnavailable(std::string("the database is unavailable: ") + PQresultErrorMessage(end.get()));
        Check(std::move(end));
    }
    // A statement run once (the schema).
    Result RunOnce(const char* sql) { return Check(Result(PQexec(mConn, sql))); }

    // Rolls back unless committed.
    class Transaction {
    public:
        // If BEGIN fails the constructor throws and the destructor does not run, so no ROLLBACK is
        // sent for a transaction that never began.
        explicit Transaction(Session& session) : mSession(session) { mSession.RunOnce("BEGIN"); }
        ~Transaction()
        {
            // On a broken session nothing is sent: GiveBack closes the connection, and the server
            // then discards the open transaction.
            if (mDone || mSession.Broken())
                return;
            try {
                mSession.RunOnce("ROLLBACK");
            } catch (const StoreError&) {
                // A destructor must not let the exception out during unwinding. Marking the
                // session broken keeps one with a transaction still open from being lent to the
                // next caller.
                mSession.mBroken = true;
            }
        }
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        void Commit()
        {
            // PostgreSQL answers the COMMIT of a failed transaction by rolling back without an
            // error. That cannot pass for success here, because a failed statement throws from
            // Check before this is reached.
            mSession.RunOnce("COMMIT");
            // Set only after COMMIT succeeded, so that a failed one still leads to the rollback.
            mDone = true;
        }

    private:
        Session& mSession;
        bool mDone = false;
    };

private:
    // The one place where a libpq result becomes an exception: it hands back a successful result
    // and throws for the rest. A null result counts as a fatal error without an SQLSTATE and is
    // therefore transient.
    Result Check(Result result)
    {
        const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
            return result;
        // Both texts belong to the result or the connection, so they are used or copied before
        // either goes away.
        const char* state = result ? PQresultErrorField(result.get(), PG_DIAG_SQLSTATE) : nullptr;
        const std::string message = result ? PQresultErrorMessage(result.get()) : PQerrorMessage(mConn);
        if (IsTransient(state) || PQstatus(mConn) != CONNECTION_OK) {
            // A read-only server is an old primary: the next call connects afresh.
            mBroken = true;
            throw StoreUnavailable("the database is unavailable: " + message);
        }
        throw StoreError("database error: " + message);
    }

    PGconn* mConn;
    bool mBroken = false;
    // Statement text → its prepared name on this connection.
    std::unordered_map<std::string, std::string> mPrepared;
};

// Connects and brings the schema up to date at once, so a bad connection string or an unsuitable
// schema shows here and not at the first request. At least one connection is allowed, since with a
// limit of 0 Borrow would wait for ever.
PostgresAccountStore::PostgresAccountStore(std::string connection, size_t connections)
    : mConnection(std::move(connection))
    , mLimit(std::max<size_t>(1, connections))
{
    try {
        CreateSchema();
    } catch (const StoreError& e) {
        throw StoreError(std::string("cannot open the PostgreSQL database: ") + e.what());
    }
}

PostgresAccountStore::~PostgresAccountStore() = default;

// Returns an idle session or opens a new one while fewer than mLimit exist; otherwise it waits,
// without a time limit, for GiveBack. mOpen counts the idle sessions, those lent out and those
// still being connected.
std::unique_ptr<PostgresAccountStore::Session> PostgresAccountStore::Borrow()
{
    {
        std::unique_lock lock(mMutex);
        mFreed.wait(lock, [this] { return !mIdle.empty() || mOpen < mLimit; });
        if (!mIdle.empty()) {
            // Taken from the end where GiveBack puts them, so the most recently used session, with
            // its statements already prepared, is reused first.
            auto session = std::move(mIdle.back());
            mIdle.pop_back();
            return session;
        }
        // The place is reserved under the lock, and the slow connecting happens after it is
        // released. Other threads can meanwhile return or take sessions, and the limit still
        // holds.
        ++mOpen;
    }
    try {
        return std::make_unique<Session>(mConnection);
    } catch (...) {
        // A failed connect gives its place back and wakes a waiter, which would otherwise sleep on
        // although a place is free.
        std::lock_guard lock(mMutex);
        --mOpen;
        mFreed.notify_one();
        throw;
    }
}

// Takes over a session from Borrow. A broken one gives up its place in mOpen instead of joining
// the idle list; a waiter is woken in both cases, since it may then open a connection of its own.
void PostgresAccountStore::GiveBack(std::unique_ptr<Session> session)
{
    std::lock_guard lock(mMutex);
    if (session->Broken())
        --mOpen;
    else
        mIdle.push_back(std::move(session));
    mFreed.notify_one();
}

// Runs `work` once with a borrowed session and returns its result; nothing is retried here. `work`
// must not call With again: it would wait for a second session while holding the first, for ever
// if the limit is 1. The return type is deduced, so this definition has to stand above its first
// use.
template <class Work>
auto PostgresAccountStore::With(Work&& work)
{
    std::unique_ptr<Session> session = Borrow();
    // Its destructor gives the session back after `work` has ended, normally or by an exception.
    // Transactions and results local to `work` are gone by then, so the rollback has already been
    // sent.
    struct Return {
        PostgresAccountStore& store;
        std::unique_ptr<Session>& session;
        ~Return() { store.GiveBack(std::move(session)); }
    } giveBack { *this, session };
    return work(*session);
}

void PostgresAccountStore::CreateSchema()
{
    // All of it is one transaction: an error, or a schema that proves too new, undoes every
    // statement of this run. The advisory lock belongs to the transaction too and is released when
    // it ends, so a second server starting meanwhile waits and then finds the finished schema.
    With([](Session& s) {
        Session::Transaction transaction(s);
        s.Run("SELECT pg_advisory_xact_lock($1)", Bind(SCHEMA_LOCK));
        for (const char* statement : SCHEMA)
            s.RunOnce(statement);
        // Read after the loop above because schema_version may have been created only there, and a
        // statement cannot be prepared against a missing table.
        const Result version = s.Run("SELECT version FROM schema_version");
        if (PQntuples(version.get()) == 0) {
            // An empty table means a database just created, which starts at the current version.
            s.Run("INSERT INTO schema_version (version) VALUES ($1)", Bind(static_cast<int32_t>(SCHEMA_VERSION)));
        } else if (Int32(version, 0, 0) > SCHEMA_VERSION) {
            // The exception leaves a newer server's schema untouched, as the transaction is rolled
            // back.
            throw StoreError("its schema version " + Text(version, 0, 0) + " is newer than this server's "
                + std::to_string(SCHEMA_VERSION));
        } else {
            // Every table above is created if missing; raising the number is the migration.
            s.Run("UPDATE schema_version SET version = $1", Bind(static_cast<int32_t>(SCHEMA_VERSION)));
        }
        transaction.Commit();
    });
}

int PostgresAccountStore::SchemaVersion()
{
    return With([](Session& s) {
        const Result r = s.Run("SELECT version FROM schema_version");
        // 0 stands for a version table without a row.
        return PQntuples(r.get()) ? Int32(r, 0, 0) : 0;
    });
}

// Compares the address without regard to ASCII case. The condition repeats the expression of the
// account_mail index word for word, which lets the server use that index; since the index is
// unique, at most one row can match.
std::optional<AccountStore::Account> PostgresAccountStore::FindByMail(std::string_view mailAddr)
{
    return With([&](Session& s) -> std::optional<Account> {
        const Result r = s.Run(
            "SELECT id, mail_addr, password_hash, password_salt, password_iterations, mac_addr, name, company, "
            "department, is_man, birth_day_year, birth_day_month, birth_day_day, height, weight, step_aim "
            "FROM account WHERE lower(mail_addr COLLATE \"C\") = lower($1 COLLATE \"C\")",
            Bind(mailAddr));
        if (PQntuples(r.get()) == 0)
            return std::nullopt;
        Account a;
        // The column numbers follow the order of the SELECT list above, so a new column is best
        // added at its end.
        a.id = Int64(r, 0, 0);
        a.mailAddr = Text(r, 0, 1);
        a.passwordHash = Bytes(r, 0, 2);
        a.passwordSalt = Bytes(r, 0, 3);
        a.passwordIterations = Int32(r, 0, 4);
        a.macAddr = Text(r, 0, 5);
        a.profile.name = Text(r, 0, 6);
        a.profile.company = Text(r, 0, 7);
        a.profile.department = Text(r, 0, 8);
        a.profile.is_man = Int32(r, 0, 9) != 0;
        a.profile.birth_day_year = Int32(r, 0, 10);
        a.profile.birth_day_month = Int32(r, 0, 11);
        a.profile.birth_day_day = Int32(r, 0, 12);
        a.profile.height = Int32(r, 0, 13);
        a.profile.weight = Int32(r, 0, 14);
        a.profile.step_aim = Int32(r, 0, 15);
        return a;
    });
}

// The unique index decides whether the address is free, so of two simultaneous registrations one
// gets an id and the other nullopt, without a separate look-up that could be out of date. Of the
// profile only the name is stored; the other columns take their defaults.
std::optional<int64_t> PostgresAccountStore::CreateAccount(const Account& account)
{
    return With([&](Session& s) -> std::optional<int64_t> {
        // No row comes back when the address is taken.
        const Result r = s.Run("INSERT INTO account (mail_addr, password_hash, password_salt, password_iterations, "
                               "mac_addr, name) VALUES ($1, $2, $3, $4, $5, $6) ON CONFLICT DO NOTHING RETURNING id",
            Bind(account.mailAddr, account.passwordHash, account.passwordSalt,
                static_cast<int32_t>(account.passwordIterations), account.macAddr, account.profile.name));
        if (PQntuples(r.get()) == 0)
            return std::nullopt;
        return Int64(r, 0, 0);
    });
}

void PostgresAccountStore::AddCredential(int64_t accountId, const std::vector<uint8_t>& tokenHash, int64_t unixNow)
{
    With([&](Session& s) {
        // Both statements commit together, so other connections never see the account above its
        // limit because of this call.
        Session::Transaction transaction(s);
        s.Run("INSERT INTO credential (token_hash, account_id, created_at) VALUES ($1, $2, $3)",
            Bind(tokenHash, accountId, unixNow));
        // The new row is already in place and counts towards the limit. Rows are ranked by
        // creation time and, at the same time, by seq, the later insert first. If the limit were
        // 2, rows created at 10, 20 and 20 would lose the one from 10.
        s.Run("DELETE FROM credential WHERE account_id = $1 AND token_hash NOT IN (SELECT token_hash FROM credential "
              "WHERE account_id = $1 ORDER BY created_at DESC, seq DESC LIMIT $2)",
            Bind(accountId, static_cast<int32_t>(MAX_CREDENTIALS)));
        transaction.Commit();
    });
}

// The token has to belong to this very account, and one created exactly at `issuedAfter` still
// counts. Older rows are only ignored here, not deleted.
bool PostgresAccountStore::HasCredential(int64_t accountId, const std::vector<uint8_t>& tokenHash, int64_t issuedAfter)
{
    return With([&](Session& s) {
        const Result r = s.Run("SELECT 1 FROM credential WHERE token_hash = $1 AND account_id = $2 AND created_at >= $3",
            Bind(tokenHash, accountId, issuedAfter));
        return PQntuples(r.get()) > 0;
    });
}

// Revoking a token that does not exist, or that belongs to another account, changes nothing and is
// no error.
void PostgresAccountStore::RevokeCredential(int64_t accountId, const std::vector<uint8_t>& tokenHash)
{
    With([&](Session& s) {
        s.Run("DELETE FROM credential WHERE token_hash = $1 AND account_id = $2", Bind(tokenHash, accountId));
    });
}

// Replaces the password and ends every existing login except the new one, all in a single
// transaction. For an account that is gone the UPDATE matches nothing, and the credential's
// foreign key then makes the INSERT fail and the call throw.
void PostgresAccountStore::ChangePassword(int64_t accountId, const std::vector<uint8_t>& passwordHash,
    const std::vector<uint8_t>& passwordSalt, int passwordIterations, const std::vector<uint8_t>& tokenHash,
    int64_t unixNow)
{
    With([&](Session& s) {
        Session::Transaction transaction(s);
        s.Run("UPDATE account SET password_hash = $2, password_salt = $3, password_iterations = $4 WHERE id = $1",
            Bind(accountId, passwordHash, passwordSalt, static_cast<int32_t>(passwordIterations)));
        // Must come before the INSERT, or the new token would be deleted with the old ones.
        s.Run("DELETE FROM credential WHERE account_id = $1", Bind(accountId));
        s.Run("INSERT INTO credential (token_hash, account_id, created_at) VALUES ($1, $2, $3)",
            Bind(tokenHash, accountId, unixNow));
        transaction.Commit();
    });
}

void PostgresAccountStore::DeleteAccount(int64_t accountId)
{
    With([&](Session& s) {
        Session::Transaction transaction(s);
        // Waits for an upload of the account in flight, which holds this row, and keeps later
        // ones out: what they stored is then seen and deleted, and they find no account.
        s.Run("SELECT id FROM account WHERE id = $1 FOR UPDATE", Bind(accountId));
        // origin_data has no foreign key to account, so nothing else would remove these rows; once
        // the account is gone they would stay behind unowned.
        s.Run("DELETE FROM origin_data WHERE account_id = $1", Bind(accountId));
        s.Run("DELETE FROM sleep_data WHERE account_id = $1", Bind(accountId));
        s.Run("DELETE FROM credential WHERE account_id = $1", Bind(accountId));
        s.Run("DELETE FROM account WHERE id = $1", Bind(accountId));
        transaction.Commit();
    });
}

// The max of no rows is NULL, which COALESCE turns into 0, so an account without records, or one
// that does not exist, answers 0 for both.
RetRecentDate PostgresAccountStore::MostRecent(int64_t accountId)
{
    return With([&](Session& s) {
        const Result r = s.Run("SELECT COALESCE((SELECT max(date_time) FROM origin_data WHERE account_id = $1), 0), "
                               "COALESCE((SELECT max(date) FROM sleep_data WHERE account_id = $1), 0)",
            Bind(accountId));
        RetRecentDate recent;
        recent.origin_date_time = Int64(r, 0, 0);
        recent.sleep_date_time = Int64(r, 0, 1);
        return recent;
    });
}

namespace {

// Locks the account's row until the upload commits, so that uploads of one account (and its
// deletion) take their turns. An absent profile field is bound as NULL and keeps the stored value.
constexpr const char* UPDATE_PROFILE
    = "UPDATE account SET name = CASE WHEN $2::text IS NULL OR $2::text = '' THEN name ELSE $2::text END, "
      "is_man = COALESCE($3::integer, is_man), birth_day_year = COALESCE($4::integer, birth_day_year), "
      "birth_day_month = COALESCE($5::integer, birth_day_month), "
      "birth_day_day = COALESCE($6::integer, birth_day_day), height = COALESCE($7::integer, height), "
      "weight = COALESCE($8::integer, weight), step_aim = COALESCE($9::integer, step_aim), "
      "mac_addr = COALESCE($10::text, mac_addr) WHERE id = $1 RETURNING id";

// The LIMIT bounds the cost when many stored rows lie between the first and last time of an
// upload; StoredTimes takes a full answer as a sign to ask differently. Ascending order is needed
// for the merge in StoreUpload.
constexpr const char* STORED_TIMES_BETWEEN = "SELECT date_time FROM origin_data WHERE account_id = $1 "
                                             "AND date_time BETWEEN $2 AND $3 ORDER BY date_time LIMIT $4";
constexpr const char* STORED_TIMES_AMONG = "SELECT date_time FROM origin_data WHERE account_id = $1 "
                                           "AND date_time = ANY($2::bigint[]) ORDER BY date_time";

// unnest walks its arrays side by side, so element i of each forms row i; AddOriginArrays builds
// them from the same records, hence equally long. The times must be distinct, as otherwise it
// would be open which of two source rows updates a stored one.
constexpr const char* UPDATE_ORIGIN
    = "UPDATE origin_data AS o SET rate = r.rate, step = r.step, sport = r.sport, high = r.high, low = r.low, "
      "cal = r.cal, dis = r.dis FROM unnest($2::bigint[], $3::integer[], $4::integer[], $5::integer[], "
      "$6::integer[], $7::integer[], $8::double precision[], $9::double precision[]) "
      "AS r(date_time, rate, step, sport, high, low, cal, dis) "
      "WHERE o.account_id = $1 AND o.date_time = r.date_time";

// New five-minute records go by COPY, which fills whole pages at a time: a fraction of the
// write-ahead log and of the page locks that one row at a time would take.
constexpr const char* COPY_ORIGIN
    = "COPY origin_data (account_id, date_time, rate, step, sport, high, low, cal, dis) FROM STDIN (FORMAT binary)";

// The arrays follow the column list: `r.*` is matched by position, not by name, so both must
// change together. `excluded` is the incoming row, so a night sent again replaces the stored one.
constexpr const char* UPSERT_SLEEP
    = "INSERT INTO sleep_data (account_id, date, sleep_down, sleep_quality, wake_count, deep_sleep_time, "
      "low_sleep_time, all_sleep_time, sleep_line, sleep_up) "
      "SELECT $1::bigint, r.* FROM unnest($2::bigint[], $3::bigint[], $4::integer[], $5::integer[], "
      "$6::integer[], $7::integer[], $8::integer[], $9::text[], $10::bigint[]) AS r "
      "ON CONFLICT (account_id, date, sleep_down) DO UPDATE SET sleep_quality = excluded.sleep_quality, "
      "wake_count = excluded.wake_count, deep_sleep_time = excluded.deep_sleep_time, "
      "low_sleep_time = excluded.low_sleep_time, all_sleep_time = excluded.all_sleep_time, "
      "sleep_line = excluded.sleep_line, sleep_up = excluded.sleep_up";

// The floats go as the doubles they widen to, as a bound double would.
void AddOriginArrays(Params& params, const std::vector<OriginData>& o)
{
    // Adds $2 to $9 of UPDATE_ORIGIN in that order, so $1, the account, has to be bound first. The
    // braces in the integer conversions refuse narrowing at compile time: should a field become
    // wider, the build fails rather than values being cut.
    params.Add(ArrayOf(o, INT8_OID, [](const OriginData& r) { return int64_t { r.date_time }; }))
        .Add(ArrayOf(o, INT4_OID, [](const OriginData& r) { return int32_t { r.rate }; }))
        .Add(ArrayOf(o, INT4_OID, [](const OriginData& r) { return int32_t { r.step }; }))
        .Add(ArrayOf(o, INT4_OID, [](const OriginData& r) { return int32_t { r.sport }; }))
        .Add(ArrayOf(o, INT4_OID, [](const OriginData& r) { return int32_t { r.high }; }))
        .Add(ArrayOf(o, INT4_OID, [](const OriginData& r) { return int32_t { r.low }; }))
        .Add(ArrayOf(o, FLOAT8_OID, [](const OriginData& r) { return static_cast<double>(r.cal); }))
        .Add(ArrayOf(o, FLOAT8_OID, [](const OriginData& r) { return static_cast<double>(r.dis); }));
}

// COPY's binary form: a signature, flags and header extension, then each row as its field
// count and fields (length and big-endian bytes), then -1.
std::string OriginCopyData(int64_t accountId, const std::vector<OriginData>& records)
{
    static constexpr char SIGNATURE[] = "PGCOPY\n\377\r\n";
    // sizeof counts the terminating zero, and here it has to: the signature is 11 bytes long and
    // its last one is that zero.
    std::string out(SIGNATURE, sizeof SIGNATURE);
    out.reserve(19 + records.size() * 74 + 2);
    // No flags are set, and the header extension after them has length 0.
    PutBigEndian(out, 0, 4);
    PutBigEndian(out, 0, 4);
    for (const OriginData& r : records) {
        // Nine fields, in the order of COPY_ORIGIN's column list. Binary COPY converts nothing, so
        // each field must have exactly its column's width: 8 bytes for bigint and double
        // precision, 4 for integer.
        PutBigEndian(out, 9, 2);
        PutElement(out, accountId);
        PutElement(out, int64_t { r.date_time });
        for (const int32_t value : { r.rate, r.step, r.sport, r.high, r.low })
            PutElement(out, value);
        PutElement(out, static_cast<double>(r.cal));
        PutElement(out, static_cast<double>(r.dis));
    }
    // The two bytes ff ff read as a field count of -1, which marks the end of the rows.
    PutBigEndian(out, 0xffff, 2);
    return out;
}

// A sleep line that is not UTF-8 is kept with replacement characters, not refused.
std::string StorableText(const std::string& text)
{
    // Pure ASCII is valid UTF-8 already and skips the detour below.
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return text;
    // The JSON writer, told to replace and not to throw, puts U+FFFD where bytes are not valid
    // UTF-8; parsing its output gives the plain string again. Valid text comes back unchanged.
    // Without this, a database in UTF-8 would reject the one line and with it the whole upload.
    return nlohmann::json::parse(nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace))
        .get<std::string>();
}

} // namespace

// Returns, in ascending order, stored times that include every one also found in `sorted`. Others
// from the same range may be among them, so the caller still has to compare. `sorted` must be
// ascending and not empty, because its first and last times bound the range.
std::vector<int64_t> PostgresAccountStore::StoredTimes(Session& s, int64_t accountId, const std::vector<OriginData>& sorted)
{
    // Uploads are mostly the records after the newest stored, so one range read finds the few
    // stored keys; when the range holds far more stored rows than the upload, each key is looked up.
    const auto limit = static_cast<int64_t>(4 * sorted.size() + 1);
    const Result between = s.Run(
        STORED_TIMES_BETWEEN, Bind(accountId, sorted.front().date_time, sorted.back().date_time, limit));
    // Fewer rows than the limit prove that the range was read to its end. For 10 records the limit
    // is 41: up to 40 rows are complete, while 41 may have been cut off, and the second query then
    // asks for the 10 times alone.
    const bool whole = PQntuples(between.get()) < limit;
    const Result among = whole ? nullptr
                               : s.Run(STORED_TIMES_AMONG, Bind(accountId, ArrayOf(sorted, INT8_OID, [](const OriginData& r) {
                                     return int64_t { r.date_time };
                                 })));
    const Result& r = whole ? between : among;
    std::vector<int64_t> times;
    for (int i = 0; i < PQntuples(r.get()); ++i)
        times.push_back(Int64(r, i, 0));
    return times;
}

// Stores one upload as a whole or not at all. The profile update comes first because it locks the
// account's row, and the steps after it depend on no other upload of the account running. Records
// sent again overwrite those stored under the same key.
void PostgresAccountStore::StoreUpload(int64_t accountId, const std::vector<OriginData>& origin,
    const std::vector<SleepData>& sleep, const ProfileUpdate& profile)
{
    // Sorted by key, the last of each key kept.
    const auto o = LastOfEachKey(origin, [](const OriginData& r) { return r.date_time; });
    // Sorting and cleaning happen before With, so no pooled connection is held meanwhile.
    auto z = LastOfEachKey(sleep, [](const SleepData& r) { return std::pair(r.date, r.sleep_down); });
    for (SleepData& r : z)
        r.sleep_line = StorableText(r.sleep_line);
    With([&](Session& s) {
        Session::Transaction transaction(s);
        // The ten values are $1 to $10 of UPDATE_PROFILE. Its RETURNING clause gives a row only if
        // the account exists.
        const Result account = s.Run(UPDATE_PROFILE, Bind(accountId, profile.name, profile.isMan, profile.birthDayYear,
            profile.birthDayMonth, profile.birthDayDay, profile.height, profile.weight, profile.stepAim, profile.macAddr));
        // Without this check records would be written for a deleted account, as origin_data has no
        // foreign key to stop them.
        if (PQntuples(account.get()) == 0)
            throw StoreError("database error: the account of the upload is gone");
        if (!o.empty()) {
            // No other upload of this account can add rows now: what is not stored yet is new.
            const std::vector<int64_t> stored = StoredTimes(s, accountId, o);
            // Both lists ascend, so a single pass splits the upload. With stored times 150 and 200
            // and an upload of 100, 200, 300: 100 is fresh, then 150 is skipped and 200 is known,
            // then 200 is passed and 300 is fresh.
            std::vector<OriginData> fresh, known;
            auto next = stored.begin();
            for (const OriginData& r : o) {
                while (next != stored.end() && *next < r.date_time)
                    ++next;
                (next != stored.end() && *next == r.date_time ? known : fresh).push_back(r);
            }
            // COPY cannot overwrite: one row already stored would make all of it fail on the
            // primary key. Known records therefore go through the UPDATE.
            if (!known.empty()) {
                Params params = Bind(accountId);
                AddOriginArrays(params, known);
                s.Run(UPDATE_ORIGIN, params);
            }
            if (!fresh.empty())
                s.Copy(COPY_ORIGIN, OriginCopyData(accountId, fresh));
        }
        // Sleep records need no such split, as the statement itself settles conflicts. It may not
        // meet the same key twice, which LastOfEachKey has made sure of.
        if (!z.empty())
            s.Run(UPSERT_SLEEP,
                Bind(accountId, ArrayOf(z, INT8_OID, [](const SleepData& r) { return int64_t { r.date }; }),
                    ArrayOf(z, INT8_OID, [](const SleepData& r) { return int64_t { r.sleep_down }; }),
                    ArrayOf(z, INT4_OID, [](const SleepData& r) { return int32_t { r.sleep_quality }; }),
                    ArrayOf(z, INT4_OID, [](const SleepData& r) { return int32_t { r.wake_count }; }),
                    ArrayOf(z, INT4_OID, [](const SleepData& r) { return int32_t { r.deep_sleep_time }; }),
                    ArrayOf(z, INT4_OID, [](const SleepData& r) { return int32_t { r.low_sleep_time }; }),
                    ArrayOf(z, INT4_OID, [](const SleepData& r) { return int32_t { r.all_sleep_time }; }),
                    ArrayOf(z, TEXT_OID, [](const SleepData& r) -> const std::string& { return r.sleep_line; }),
                    ArrayOf(z, INT8_OID, [](const SleepData& r) { return int64_t { r.sleep_up }; })));
        transaction.Commit();
    });
}

namespace {

constexpr const char* ORIGIN_COLUMNS = "SELECT date_time, rate, step, sport, high, low, cal, dis FROM origin_data ";
// sleep_down and sleep_up come last here, unlike in the table; SleepRecordsAfter reads the columns
// by these positions.
constexpr const char* SLEEP_COLUMNS = "SELECT date, sleep_quality, wake_count, deep_sleep_time, low_sleep_time, "
                                      "all_sleep_time, sleep_line, sleep_down, sleep_up FROM sleep_data ";

// "No limit" arrives as SIZE_MAX, which a plain cast would turn into -1, and PostgreSQL refuses a
// negative LIMIT.
int64_t Limit(size_t limit) { return static_cast<int64_t>(std::min<size_t>(limit, INT64_MAX)); }

} // namespace

std::vector<OriginData> PostgresAccountStore::OriginRecords(int64_t accountId)
{
    // The lower bound is exclusive, so the smallest possible value serves as "from the beginning".
    // All the records are held in memory at once.
    return OriginRecordsAfter(accountId, INT64_MIN, SIZE_MAX);
}

std::vector<SleepData> PostgresAccountStore::SleepRecords(int64_t accountId)
{
    return SleepRecordsAfter(accountId, INT64_MIN, INT64_MIN, SIZE_MAX);
}

// Returns one page in ascending order. The next page starts from the date_time of the last record
// received; the bound excludes that record, so it is not repeated.
std::vector<OriginData> PostgresAccountStore::OriginRecordsAfter(int64_t accountId, int64_t afterDateTime, size_t limit)
{
    return With([&](Session& s) {
        // The joined text is the same at each call, so Run finds its prepared statement again;
        // only the parameters differ.
        const Result r = s.Run((std::string(ORIGIN_COLUMNS)
                                   + "WHERE account_id = $1 AND date_time > $2 ORDER BY date_time LIMIT $3")
                                   .c_str(),
            Bind(accountId, afterDateTime, Limit(limit)));
        std::vector<OriginData> records;
        for (int i = 0; i < PQntuples(r.get()); ++i) {
            OriginData d;
            d.date_time = Int64(r, i, 0);
            d.rate = Int32(r, i, 1);
            d.step = Int32(r, i, 2);
            d.sport = Int32(r, i, 3);
            d.high = Int32(r, i, 4);
            d.low = Int32(r, i, 5);
            // StoreUpload widened the value from a float, so narrowing it gives the same float
            // back.
            d.cal = static_cast<float>(Real(r, i, 6));
            d.dis = static_cast<float>(Real(r, i, 7));
            records.push_back(d);
        }
        return records;
    });
}

// Pages by the pair of date and sleep_down, since one date can hold several records. After (5, 20)
// the record (5, 10) is left out, while (5, 30) and (6, 1) follow in that order. Comparing the
// date alone would lose the rest of a day that a page ended in.
std::vector<SleepData> PostgresAccountStore::SleepRecordsAfter(int64_t accountId, int64_t afterDate,
    int64_t afterSleepDown, size_t limit)
{
    return With([&](Session& s) {
        const Result r = s.Run((std::string(SLEEP_COLUMNS)
                                   + "WHERE account_id = $1 AND (date > $2 OR (date = $2 AND sleep_down > $3)) "
                                     "ORDER BY date, sleep_down LIMIT $4")
                                   .c_str(),
            Bind(accountId, afterDate, afterSleepDown, Limit(limit)));
        std::vector<SleepData> records;
        for (int i = 0; i < PQntuples(r.get()); ++i) {
            SleepData d;
            d.date = Int64(r, i, 0);
            d.sleep_quality = Int32(r, i, 1);
            d.wake_count = Int32(r, i, 2);
            d.deep_sleep_time = Int32(r, i, 3);
            d.low_sleep_time = Int32(r, i, 4);
            d.all_sleep_time = Int32(r, i, 5);
            d.sleep_line = Text(r, i, 6);
            d.sleep_down = Int64(r, i, 7);
            d.sleep_up = Int64(r, i, 8);
            records.push_back(d);
        }
        return records;
    });
}

void PostgresAccountStore::UpdateThrottle(const std::vector<std::string>& keys,
    const std::function<void(std::vector<ThrottleEntry>&)>& update, double forgetBefore)
{
    // Rows are locked in key order, so two calls on the same keys never wait on each other in a circle.
    std::vector<std::string> sorted = keys;
    std::sort(sorted.begin(), sorted.end());
    // std::unique drops only neighbours, hence the sort before it. Each row is then locked and
    // read once even if the caller names a key twice.
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    bool sweep = false;
    {
        std::lock_guard lock(mMutex);
        // True for the first call and then for every 256th, so clearing out old rows costs little
        // per call. The counter is shared by all threads and therefore read and raised under the
        // mutex.
        sweep = mThrottleWrites++ % 256 == 0;
    }
    With([&](Session& s) {
        Session::Transaction transaction(s);
        if (sweep)
            s.Run("DELETE FROM throttle WHERE last < $1", Bind(forgetBefore));
        std::vector<ThrottleEntry> entries;
        for (const std::string& key : sorted) {
            // FOR UPDATE can lock only a row that exists, so a key not seen before first gets a
            // row of zeros. Later calls on the same key then wait for this transaction and do not
            // start from the same old count.
            s.Run("INSERT INTO throttle (key, count, last, blocked_until) VALUES ($1, 0, 0, 0) ON CONFLICT DO NOTHING",
                Bind(key));
            const Result r
                = s.Run("SELECT count, last, blocked_until FROM throttle WHERE key = $1 FOR UPDATE", Bind(key));
            ThrottleEntry entry;
            entry.key = key;
            // A row last touched before `forgetBefore` is treated like a new key even if no sweep
            // has deleted it yet, so the outcome does not depend on when sweeps happen.
            if (PQntuples(r.get()) > 0 && Real(r, 0, 1) >= forgetBefore) {
                entry.count = Int32(r, 0, 0);
                entry.last = Real(r, 0, 1);
                entry.blockedUntil = Real(r, 0, 2);
            }
            entries.push_back(std::move(entry));
        }
        // In the caller's order.
        std::vector<ThrottleEntry> ordered;
        // Every key is found, because `sorted` holds each of them. A key given twice yields two
        // separate copies; both are written back below, and the later one prevails.
        for (const std::string& key : keys)
            ordered.push_back(*std::find_if(
                entries.begin(), entries.end(), [&](const ThrottleEntry& e) { return e.key == key; }));
        // Called with the rows locked and a session borrowed, so it should be quick and must not
        // call back into this store. If it throws, the transaction is rolled back and no count
        // changes.
        update(ordered);
        for (const ThrottleEntry& entry : ordered) {
            // A count of zero means nothing to remember, so the row goes, including one inserted
            // above merely to be locked.
            if (entry.count <= 0)
                s.Run("DELETE FROM throttle WHERE key = $1", Bind(entry.key));
            else
                s.Run("UPDATE throttle SET count = $2, last = $3, blocked_until = $4 WHERE key = $1",
                    Bind(entry.key, static_cast<int32_t>(entry.count), entry.last, entry.blockedUntil));
        }
        // Releases the row locks, and only now do other calls on these keys see the new counts.
        transaction.Commit();
    });
}

} // namespace nv::account
