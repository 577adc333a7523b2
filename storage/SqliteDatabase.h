#pragma once

#include "storage/DataTable.h"
#include "storage/SqliteException.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace nv {

// A value bound to a "?" parameter of a statement: NULL, an integer, a double, a text or a blob.
// Every text that comes from outside goes into SQL this way, never spliced into the text.
using SqlParam = std::variant<std::monostate, int64_t, double, std::string, std::vector<uint8_t>>;

// The thin layer through which the stores reach SQLite: one database file in the persistent data
// folder, filled on first run from the template of the same name among the read-only assets
// ("templates/<name>"), one statement per call, results handed back as a table of rows by column
// name. It knows nothing about the stores' tables.
//
// One call at a time per instance; a call that overlaps another (from a second thread) fails with
// "There is already an open connection". A second thread takes its own instance (NewConnection),
// and the two wait for each other through SQLite's busy timeout and write-ahead log.
//
// With the connection kept open, statements that take parameters are kept prepared for the next
// call with the same text (a few of them), since their text repeats where spliced values do not.
class SqliteDatabase {
public:
    // KEEP_OPEN opens the file on the first call and keeps the connection for later calls; each
    // call still runs as its own statement and transaction. OPEN_PER_CALL opens and closes the
    // file around every call, which costs an open, a log checkpoint and a close per statement.
    enum class MODE { KEEP_OPEN, OPEN_PER_CALL };

    static constexpr const char* TEMPLATE_FOLDER = "templates";
    // How long a statement waits for the other connection's write before it fails.
    static constexpr int BUSY_TIMEOUT_MS = 10000;

    // Resolves the file in the data folder and, when it does not exist yet, copies the template.
    // A missing template disables queries (logged once).
    explicit SqliteDatabase(const std::string& dbName);
    SqliteDatabase(const std::string& dbName, MODE mode);
    // A database at a path of the caller's choosing, outside the data folder and without a
    // template: created empty when missing, connection kept open. ":memory:" is one in memory
    // (NewConnection then gives a separate, empty one).
    static std::unique_ptr<SqliteDatabase> OpenFile(const std::filesystem::path& file);
    // An existing database at a path of the caller's choosing, never created; opened to read
    // only when it cannot be written (as a store's file is). For readers of a data folder.
    static std::unique_ptr<SqliteDatabase> OpenExisting(const std::filesystem::path& file);
    // Starts providing the data folder's file on a background thread (copying the template on a
    // first run), for a store made later: its constructor then takes the outcome (waiting for
    // it if need be) instead of providing the file itself, first copy and faults included.
    static void ProvideInBackground(const std::string& dbName);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    // True when this instance created the database file from the template.
    bool IsFirstCopyed() const { return mIsFirstCopyed; }
    // False when the file could not be provided on first run; calls then do nothing.
    bool CanExQuery() const { return mCanExQuery; }
    // Why the file could not be provided (the template missing, the folder not writable), with
    // the real cause; none while queries are enabled.
    const std::optional<SqliteException>& ProvideError() const { return mProvideError; }
    // Tries again to provide a file that could not be provided before (the folder may have
    // become writable); true when queries are enabled afterwards.
    bool RetryProvide();
    // Moves a damaged file, with its write-ahead log and index, aside under
    // "<file>.corrupt-YYYYMMDD-HHMMSS" (kept, never deleted) and makes a fresh one from the
    // template. Returns where the file went; none when it could not be moved (then nothing is
    // replaced and queries stay on the damaged file).
    std::optional<std::filesystem::path> SetAsideAndRecreate();
    const std::filesystem::path& GetPath() const { return mPath; }
    // True once the file was opened to read only: its folder or the file cannot be written.
    // Queries answer from it as it stands; writes fail with SQLITE_READONLY.
    bool IsReadOnly() const { return mReadOnly; }
    MODE GetMode() const { return mMode; }

    // Runs the first statement of `query` (the rest of the text is ignored) that returns no rows,
    // with `params` bound to its parameters in order; returns the rows it changed (0 when
    // queries are disabled). Throws SqliteException.
    int ExecuteNonQuery(std::string_view query, const std::vector<SqlParam>& params = {});
    // Runs one SELECT and returns all its rows; no table when queries are disabled.
    // Throws SqliteException.
    std::optional<DataTable> ExecuteQuery(std::string_view query, const std::vector<SqlParam>& params = {});

    // Runs `body` as one transaction when the connection is kept open (all or nothing: a throw
    // rolls back); a connection opened per call cannot hold one, so there it runs as it is.
    template <class F>
    void InTransaction(F&& body)
    {
        if (mMode != MODE::KEEP_OPEN || !mCanExQuery) {
            body();
            return;
        }
        ExecuteNonQuery("BEGIN IMMEDIATE");
        try {
            body();
        } catch (...) {
            try {
                ExecuteNonQuery("ROLLBACK");
            } catch (const SqliteException&) {
                // SQLite may already have rolled back (a full disk); the first error is the one to tell.
            }
            throw;
        }
        ExecuteNonQuery("COMMIT");
    }

    // One statement prepared once and run many times with new parameters (a bulk insert); on a
    // connection opened per call it is prepared again for every run. It must not outlive its
    // database instance.
    class Prepared {
    public:
        Prepared(Prepared&&) noexcept = default;
        ~Prepared() = default;
        // Runs the statement once with `params`; returns the rows it changed.
        int Execute(const std::vector<SqlParam>& params);

    private:
        friend class SqliteDatabase;
        Prepared(SqliteDatabase& owner, std::string query)
            : mOwner(&owner)
            , mQuery(std::move(query))
        {
        }
        SqliteDatabase* mOwner;
        std::string mQuery;
        std::unique_ptr<sqlite3_stmt, void (*)(sqlite3_stmt*)> mStatement { nullptr, nullptr };
        sqlite3* mPreparedOn = nullptr;
    };
    Prepared PrepareStatement(std::string query) { return Prepared(*this, std::move(query)); }

    // One row of a result being stepped through, read by column position and typed by its
    // storage class; valid only inside the callback that receives it.
    class RowView {
    public:
        explicit RowView(sqlite3_stmt* statement)
            : mStatement(statement)
        {
        }
        bool IsNull(int column) const;
        bool IsInteger(int column) const;
        int64_t Int64(int column) const;
        double Double(int column) const;
        std::string_view Text(int column) const;

    private:
        sqlite3_stmt* mStatement;
    };
    // Runs one SELECT and hands its rows to `row` one at a time, without holding them all; for
    // reads that may be larger than memory should hold. Does nothing when queries are disabled.
    // Throws SqliteException.
    void ForEachRow(std::string_view query, const std::vector<SqlParam>& params,
        const std::function<void(const RowView&)>& row);

    // A consistent copy of the whole database at `target` through SQLite's online backup, which
    // sees committed data only, also while another connection writes. Throws SqliteException.
    void BackupTo(const std::filesystem::path& target);
    // Replaces the whole content of this database with that of the database file `source`,
    // through the same online backup. Throws SqliteException.
    void RestoreFrom(const std::filesystem::path& source);

    // Another instance on the same file with a connection of its own, for another thread.
    std::unique_ptr<SqliteDatabase> NewConnection() const;
    // Drops a kept connection; the next call opens the file again.
    void Close();

    // The mode of instances made with the one-argument constructor (benchmarks compare both).
    static void SetDefaultMode(MODE mode);
    static MODE GetDefaultMode();
    // A process that only reads (a listing on the command line) opens every store file to read
    // only, so that nothing it meets, a damaged file included, is changed.
    static void SetReadOnlyProcess(bool readOnly);
    static bool IsReadOnlyProcess();

private:
    struct ConnectionCloser {
        void operator()(sqlite3* db) const;
    };
    struct StatementFinalizer {
        void operator()(sqlite3_stmt* statement) const;
    };
    using StatementPtr = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;
    struct CachedStatement {
        std::string query;
        StatementPtr statement;
    };
    static constexpr size_t STATEMENT_CACHE_SIZE = 8;
    class CallScope;

    SqliteDatabase(std::filesystem::path path, bool canExQuery, MODE mode);
    void ProvideFile(const std::string& dbName);
    void Open();
    void OpenWith(bool readOnly);
    // A prepared statement for `query`: a kept one when `reuse`, else a fresh one.
    StatementPtr Acquire(sqlite3* db, std::string_view query, bool reuse);
    // Hands a statement back: kept for the next call when `reuse`, else finalized (which may
    // raise when `check`).
    void Release(sqlite3* db, std::string_view query, StatementPtr statement, bool reuse, bool check);

    std::string mDbName;
    std::filesystem::path mPath;
    MODE mMode;
    bool mCanExQuery = true;
    bool mIsFirstCopyed = false;
    std::optional<SqliteException> mProvideError;
    // Only OpenFile's instances may create the file; the stores' files come from templates.
    bool mCreate = false;
    bool mReadOnly = false;
    std::unique_ptr<sqlite3, ConnectionCloser> mConnection;
    // Declared after the connection: destroyed, and so finalized, before it closes.
    std::vector<CachedStatement> mStatementCache;
    std::atomic<bool> mInCall { false };
};

} // namespace nv
