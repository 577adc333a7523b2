#include "storage/SqliteDatabase.h"

#include "platform/AppPaths.h"
#include "platform/DebugLog.h"
#include "platform/Format.h"
#include "platform/SetAside.h"
#include "storage/StorageVfs.h"

#include <sqlite3.h>

#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace nv {
namespace {

constexpr const char* QUERY_DISABLED_LOG = "ERROR: Can't execute the query, verify DB origin file";
constexpr const char* ALREADY_OPEN = "There is already an open connection";
constexpr const char* COULD_NOT_OPEN = "Could not open database file: ";
constexpr const char* COULD_NOT_CREATE = "Could not create database file: ";
constexpr const char* COULD_NOT_EXECUTE = "Could not execute SQL statement.";
constexpr const char* COULD_NOT_FINALIZE = "Could not finalize SQL statement.";

std::atomic<SqliteDatabase::MODE> gDefaultMode { SqliteDatabase::MODE::KEEP_OPEN };
std::atomic<bool> gReadOnlyProcess { false };

std::string ErrorMessage(sqlite3* db) { return db ? sqlite3_errmsg(db) : "out of memory"; }

// SQLite's "unable to open database file" says nothing of why; the file system does.
std::string OpenFailureDetail(sqlite3* db)
{
    std::string detail = ErrorMessage(db);
    const int sysErrno = db ? sqlite3_system_errno(db) : 0;
    if (sysErrno != 0)
        detail += ": " + std::generic_category().message(sysErrno);
    return detail;
}

sqlite3_stmt* Prepare(sqlite3* db, std::string_view query)
{
    sqlite3_stmt* raw = nullptr;
    // Only the first statement of the text runs; the tail is ignored.
    const int rc = sqlite3_prepare_v2(db, query.data(), static_cast<int>(query.size()), &raw, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(raw);
        throw SqliteException(ErrorMessage(db), rc, ErrorMessage(db));
    }
    if (!raw)
        throw SqliteException(COULD_NOT_EXECUTE, SQLITE_MISUSE, "the query holds no statement");
    return raw;
}

void Bind(sqlite3* db, sqlite3_stmt* statement, const std::vector<SqlParam>& params)
{
    for (size_t i = 0; i < params.size(); ++i) {
        const int index = static_cast<int>(i) + 1;
        int rc = SQLITE_OK;
        const SqlParam& p = params[i];
        if (auto* n = std::get_if<int64_t>(&p))
            rc = sqlite3_bind_int64(statement, index, *n);
        else if (auto* d = std::get_if<double>(&p))
            rc = sqlite3_bind_double(statement, index, *d);
        else if (auto* s = std::get_if<std::string>(&p))
            // The parameters outlive the statement within one call, so no copy is needed.
            rc = sqlite3_bind_text(statement, index, s->data(), static_cast<int>(s->size()), SQLITE_STATIC);
        else if (auto* b = std::get_if<std::vector<uint8_t>>(&p))
            rc = sqlite3_bind_blob(statement, index, b->data(), static_cast<int>(b->size()), SQLITE_STATIC);
        else
            rc = sqlite3_bind_null(statement, index);
        if (rc != SQLITE_OK)
            throw SqliteException(ErrorMessage(db), rc, ErrorMessage(db));
    }
}

SqlValue ReadValue(sqlite3_stmt* statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        // The low 32 bits, as a 32-bit column read gives them.
        return static_cast<int32_t>(static_cast<uint32_t>(sqlite3_column_int64(statement, column)));
    case SQLITE_FLOAT:
        return sqlite3_column_double(statement, column);
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        return std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(statement, column)));
    }
    case SQLITE_BLOB: {
        const auto* bytes = static_cast<const uint8_t*>(sqlite3_column_blob(statement, column));
        const auto size = static_cast<size_t>(sqlite3_column_bytes(statement, column));
        return bytes ? std::vector<uint8_t>(bytes, bytes + size) : std::vector<uint8_t>();
    }
    default:
        return std::monostate {};
    }
}

} // namespace

// Marks the instance busy for one call and provides the connection; in OPEN_PER_CALL mode it also
// closes the file again, also when the call raised.
class SqliteDatabase::CallScope {
public:
    explicit CallScope(SqliteDatabase& owner)
        : mOwner(owner)
    {
        bool expected = false;
        if (!mOwner.mInCall.compare_exchange_strong(expected, true))
            throw SqliteException(ALREADY_OPEN);
        try {
            if (!mOwner.mConnection)
                mOwner.Open();
        } catch (...) {
            mOwner.mInCall = false;
            throw;
        }
    }
    ~CallScope()
    {
        if (mOwner.mMode == MODE::OPEN_PER_CALL) {
            mOwner.mStatementCache.clear();
            mOwner.mConnection.reset();
        }
        mOwner.mInCall = false;
    }
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

    sqlite3* Db() const { return mOwner.mConnection.get(); }

private:
    SqliteDatabase& mOwner;
};

void SqliteDatabase::ConnectionCloser::operator()(sqlite3* db) const
{
    // Kept statements are finalized first, so a plain close cannot be refused.
    sqlite3_close_v2(db);
}

void SqliteDatabase::StatementFinalizer::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

SqliteDatabase::StatementPtr SqliteDatabase::Acquire(sqlite3* db, std::string_view query, bool reuse)
{
    if (reuse) {
        for (auto it = mStatementCache.begin(); it != mStatementCache.end(); ++it) {
            if (it->query == query) {
                StatementPtr statement = std::move(it->statement);
                mStatementCache.erase(it);
                return statement;
            }
        }
    }
    return StatementPtr(Prepare(db, query));
}

void SqliteDatabase::Release(sqlite3* db, std::string_view query, StatementPtr statement, bool reuse, bool check)
{
    if (reuse) {
        // A reset statement holds no read snapshot, so keeping it never blocks the other
        // connection's checkpoints; its bound texts are dropped with the bindings.
        sqlite3_reset(statement.get());
        sqlite3_clear_bindings(statement.get());
        if (mStatementCache.size() >= STATEMENT_CACHE_SIZE)
            mStatementCache.pop_back();
        mStatementCache.insert(mStatementCache.begin(), { std::string(query), std::move(statement) });
        return;
    }
    const int rc = sqlite3_finalize(statement.release());
    if (check && rc != SQLITE_OK)
        throw SqliteException(COULD_NOT_FINALIZE, rc, ErrorMessage(db));
}

SqliteDatabase::SqliteDatabase(const std::string& dbName)
    : SqliteDatabase(dbName, GetDefaultMode())
{
}

SqliteDatabase::SqliteDatabase(const std::string& dbName, MODE mode)
    : mDbName(dbName)
    , mMode(mode)
{
    ProvideFile(dbName);
}

SqliteDatabase::SqliteDatabase(std::filesystem::path path, bool canExQuery, MODE mode)
    : mPath(std::move(path))
    , mMode(mode)
    , mCanExQuery(canExQuery)
{
}

std::unique_ptr<SqliteDatabase> SqliteDatabase::OpenExisting(const std::filesystem::path& file)
{
    return std::unique_ptr<SqliteDatabase>(new SqliteDatabase(file, true, MODE::KEEP_OPEN));
}

std::unique_ptr<SqliteDatabase> SqliteDatabase::OpenFile(const std::filesystem::path& file)
{
    std::unique_ptr<SqliteDatabase> db(new SqliteDatabase(file, true, MODE::KEEP_OPEN));
    db->mCreate = true;
    return db;
}

SqliteDatabase::~SqliteDatabase() = default;

void SqliteDatabase::SetDefaultMode(MODE mode) { gDefaultMode = mode; }
SqliteDatabase::MODE SqliteDatabase::GetDefaultMode() { return gDefaultMode; }
void SqliteDatabase::SetReadOnlyProcess(bool readOnly) { gReadOnlyProcess = readOnly; }
bool SqliteDatabase::IsReadOnlyProcess() { return gReadOnlyProcess; }

namespace {

// Holds an exclusive lock on the data folder while the first-run copy runs, so that a process
// that finds no file yet never meets another one that has just made and opened it.
class FolderLock {
public:
    explicit FolderLock(const std::filesystem::path& folder)
        : mFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (mFd >= 0)
            while (::flock(mFd, LOCK_EX) != 0 && errno == EINTR) { }
    }
    ~FolderLock()
    {
        if (mFd >= 0)
            ::close(mFd); // releases the lock
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int mFd;
};

// Copies `source` to a fresh file of a unique name beside `target` and links it into place only
// when nothing is there yet. Returns false, with `ec` clear, when another process was first.
bool CopyIntoPlaceIfAbsent(const std::filesystem::path& source, const std::filesystem::path& target, std::error_code& ec)
{
    namespace fs = std::filesystem;
    std::string pattern = target.string() + ".XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        ec = std::error_code(errno, std::generic_category());
        return false;
    }
    ::close(fd);
    const fs::path partial = pattern;
    fs::copy_file(source, partial, fs::copy_options::overwrite_existing, ec);
    // The copy takes the template's mode; health data is for the owner alone. SQLite gives the
    // log and its index the same mode.
    if (!ec)
        fs::permissions(partial, fs::perms::owner_read | fs::perms::owner_write, ec);
    // The copy is switched to the write-ahead log before anyone can see it: switching needs the
    // file to itself, which processes opening it together would not give each other.
    if (!ec) {
        InstallStorageVfs();
        sqlite3* raw = nullptr;
        int rc = sqlite3_open_v2(partial.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_exec(raw, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        const int sysErrno = raw ? sqlite3_system_errno(raw) : 0;
        sqlite3_close_v2(raw);
        if (rc != SQLITE_OK)
            ec = std::error_code((rc & 0xff) == SQLITE_FULL ? ENOSPC : sysErrno != 0 ? sysErrno : EIO,
                std::generic_category());
    }
    bool placed = false;
    if (!ec) {
        // A hard link, unlike a rename, never replaces a file that is already there.
        int rc = ::link(partial.c_str(), target.c_str());
        // File systems without hard links still offer a rename that refuses to replace.
        if (rc != 0 && (errno == EPERM || errno == EOPNOTSUPP || errno == ENOSYS))
            rc = ::renameat2(AT_FDCWD, partial.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
        if (rc == 0)
            placed = true;
        else if (errno != EEXIST)
            ec = std::error_code(errno, std::generic_category());
    }
    std::error_code ignored;
    fs::remove(partial, ignored);
    return placed;
}

} // namespace

namespace {

// What providing a store's file came to; the messages are logged by the store that takes it, on
// its own thread.
struct Provided {
    bool canExQuery = true;
    bool firstCopy = false;
    std::optional<SqliteException> error;
    std::string warning;
    std::string errorLine;
};

Provided Provide(const std::filesystem::path& path, const std::filesystem::path& source, const std::string& dbName)
{
    namespace fs = std::filesystem;
    Provided out;
    std::error_code ec;
    if (fs::exists(path, ec)) {
        // A file made by an earlier version took the template's mode; health data is for the
        // owner alone.
        const auto status = fs::status(path, ec);
        if (!ec && fs::is_regular_file(status)
            && (status.permissions() & (fs::perms::group_all | fs::perms::others_all)) != fs::perms::none) {
            fs::permissions(path, fs::perms::group_all | fs::perms::others_all, fs::perm_options::remove, ec);
            if (ec)
                out.warning = Format("{0} could not be made private: {1}", path.string(), ec.message());
        }
        return out;
    }
    if (!fs::is_regular_file(source, ec)) {
        out.canExQuery = false;
        out.error = SqliteException(Format("The template database {0} is missing from the asset folder ({1})",
                                        dbName, source.string()),
            SQLITE_CANTOPEN);
        out.errorLine = Format("ERROR: The template database {0} is missing from the asset folder ({1}); "
                               "queries on it are disabled",
            dbName, source.string());
        return out;
    }
    const FolderLock lock(path.parent_path());
    if (fs::exists(path, ec))
        return out; // another process made it while this one waited
    // A log left by an earlier file of the same name would be replayed into the fresh copy. No
    // other process can be using one now: the file is missing, and they all make it under the lock.
    for (const char* suffix : { "-wal", "-shm", "-journal" })
        fs::remove(fs::path(path.string() + suffix), ec);
    ec.clear();
    const bool placed = CopyIntoPlaceIfAbsent(source, path, ec);
    if (ec) {
        out.canExQuery = false;
        out.error = SqliteException(COULD_NOT_CREATE + path.string(), ec.value() == ENOSPC ? SQLITE_FULL : SQLITE_CANTOPEN,
            ec.message());
        out.errorLine = Format("ERROR: Could not copy the template database {0} to {1}: {2}; queries on it are "
                               "disabled",
            dbName, path.string(), ec.message());
        return out;
    }
    out.firstCopy = placed;
    return out;
}

// Files being provided on a background thread, by path, until a store takes the outcome.
std::mutex gProvidingMutex;
std::map<std::string, std::shared_future<Provided>> gProviding;

} // namespace

void SqliteDatabase::ProvideInBackground(const std::string& dbName)
{
    std::filesystem::path path = AppPaths::DataDir() / dbName;
    std::filesystem::path source = AppPaths::AssetDir() / TEMPLATE_FOLDER / dbName;
    const std::lock_guard lock(gProvidingMutex);
    auto& pending = gProviding[path.string()];
    if (!pending.valid())
        pending = std::async(std::launch::async, Provide, std::move(path), std::move(source), dbName).share();
}

void SqliteDatabase::ProvideFile(const std::string& dbName)
{
    mPath = AppPaths::DataDir() / dbName;
    std::shared_future<Provided> pending;
    {
        const std::lock_guard lock(gProvidingMutex);
        if (const auto it = gProviding.find(mPath.string()); it != gProviding.end()) {
            pending = std::move(it->second);
            gProviding.erase(it);
        }
    }
    // A file provided earlier and gone since (a folder emptied meanwhile) is provided anew.
    std::error_code ec;
    Provided provided;
    if (pending.valid())
        provided = pending.get();
    if (!pending.valid() || (provided.canExQuery && !std::filesystem::exists(mPath, ec)))
        provided = Provide(mPath, AppPaths::AssetDir() / TEMPLATE_FOLDER / dbName, dbName);
    mCanExQuery = provided.canExQuery;
    mProvideError = provided.error;
    mIsFirstCopyed = provided.firstCopy;
    if (!provided.warning.empty())
        DebugLog::Warning(provided.warning);
    if (!provided.errorLine.empty())
        DebugLog::Error(provided.errorLine);
}

void SqliteDatabase::Open()
{
    std::error_code ec;
    const auto status = std::filesystem::status(mPath, ec);
    // Whatever stands in the file's place that is not a file is no database of ours.
    if (!ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        throw SqliteException(COULD_NOT_OPEN + mPath.string(), SQLITE_NOTADB, "a folder or other non-file is in its place");
    // SQLite would take an empty file for a new database and write a header into it; a store's
    // file was made from a template, so it has been cut short, and is kept as it is.
    if (!mCreate && !ec && std::filesystem::is_regular_file(status) && std::filesystem::file_size(mPath, ec) == 0 && !ec)
        throw SqliteException(COULD_NOT_OPEN + mPath.string(), SQLITE_NOTADB, "the file is empty");
    InstallStorageVfs();
    if (gReadOnlyProcess && !mCreate) {
        OpenWith(true);
        return;
    }
    try {
        OpenWith(false);
    } catch (const SqliteException& e) {
        // A folder or file that cannot be written still shows what it holds; anything else is
        // the file's fault and is raised as it is.
        if (mCreate || e.Kind() != SqliteException::KIND::UNAVAILABLE)
            throw;
        DebugLog::Warning(Format("{0} cannot be written ({1}); opening it to read only", mPath.string(), e.Describe()));
        try {
            OpenWith(true);
        } catch (const SqliteException& second) {
            if (second.Kind() == SqliteException::KIND::CORRUPT)
                throw;
            throw e; // the first cause is the one to tell
        }
    }
}

namespace {

// A path as a "file:" URI: the characters that URIs give a meaning are escaped.
std::string FileUri(const std::filesystem::path& path)
{
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const unsigned char c : path.string()) {
        if (c == '%' || c == '?' || c == '#' || c < 0x20 || c >= 0x7f) {
            uri += '%';
            uri += HEX[c >> 4];
            uri += HEX[c & 0xf];
        } else {
            uri += static_cast<char>(c);
        }
    }
    return uri;
}

} // namespace

void SqliteDatabase::OpenWith(bool readOnly)
{
    sqlite3* raw = nullptr;
    // No CREATE flag for the stores: a file that vanished must fail here rather than come back empty.
    const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX
        | (mCreate ? SQLITE_OPEN_CREATE : 0);
    int rc = sqlite3_open_v2(mPath.c_str(), &raw, flags, nullptr);
    std::unique_ptr<sqlite3, ConnectionCloser> db(raw);
    if (rc != SQLITE_OK)
        throw SqliteException(COULD_NOT_OPEN + mPath.string(), raw ? sqlite3_extended_errcode(raw) : rc,
            OpenFailureDetail(raw));
    // Extended codes tell a damaged page from a short read or a full disk in the logs.
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, BUSY_TIMEOUT_MS);
    if (readOnly) {
        // A log's index that cannot be made in an unwritable folder: SQLite then reads the file as
        // it stands, as one nobody changes meanwhile (which no one can, without writing there).
        rc = sqlite3_exec(raw, "SELECT COUNT(*) FROM sqlite_master", nullptr, nullptr, nullptr);
        if ((rc & 0xff) == SQLITE_CANTOPEN || (rc & 0xff) == SQLITE_READONLY) {
            db.reset();
            raw = nullptr;
            rc = sqlite3_open_v2((FileUri(mPath) + "?immutable=1").c_str(), &raw,
                SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI, nullptr);
            db.reset(raw);
            if (rc != SQLITE_OK)
                throw SqliteException(COULD_NOT_OPEN + mPath.string(), raw ? sqlite3_extended_errcode(raw) : rc,
                    OpenFailureDetail(raw));
            sqlite3_extended_result_codes(raw, 1);
        }
        mReadOnly = true;
        mConnection = std::move(db);
        return;
    }
    // The write-ahead log lets the generator thread write while the frame thread reads; NORMAL
    // syncs at checkpoints instead of at every commit, which is safe with the log.
    char* error = nullptr;
    // A file not yet in the log's mode (one from before) switches on its first open; another
    // process holding it meanwhile makes the switch fail at once rather than wait.
    int pragmaRc = SQLITE_BUSY;
    for (int waited = 0; waited <= BUSY_TIMEOUT_MS; waited += 10) {
        sqlite3_free(error);
        error = nullptr;
        pragmaRc = sqlite3_exec(raw, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, &error);
        if (pragmaRc != SQLITE_BUSY && pragmaRc != SQLITE_LOCKED)
            break;
        sqlite3_sleep(10);
    }
    if (pragmaRc != SQLITE_OK) {
        std::string detail = error ? error : ErrorMessage(raw);
        sqlite3_free(error);
        throw SqliteException(COULD_NOT_OPEN + mPath.string(), sqlite3_extended_errcode(raw), detail);
    }
    // A file that is write-protected opens for reading only, whatever was asked.
    mReadOnly = sqlite3_db_readonly(raw, "main") == 1;
    mConnection = std::move(db);
}

bool SqliteDatabase::RetryProvide()
{
    if (!mCanExQuery && !mDbName.empty())
        ProvideFile(mDbName);
    return mCanExQuery;
}

std::optional<std::filesystem::path> SqliteDatabase::SetAsideAndRecreate()
{
    Close();
    int error = 0;
    const auto aside = SetAsideFile(mPath, error);
    if (!aside) {
        DebugLog::Error(Format("ERROR: The damaged database {0} could not be moved aside: {1}", mPath.string(),
            std::generic_category().message(error)));
        return std::nullopt;
    }
    // The log belongs to the damaged file; replayed into the fresh one it would damage that too.
    for (const char* suffix : { "-wal", "-shm", "-journal" }) {
        const std::filesystem::path companion = mPath.string() + suffix;
        std::error_code ec;
        if (std::filesystem::exists(std::filesystem::symlink_status(companion, ec)))
            RenameNoReplace(companion, aside->string() + suffix, error);
    }
    if (!mDbName.empty())
        ProvideFile(mDbName);
    return aside;
}

void SqliteDatabase::Close()
{
    bool expected = false;
    if (!mInCall.compare_exchange_strong(expected, true))
        return;
    mStatementCache.clear();
    mConnection.reset();
    mInCall = false;
}

int SqliteDatabase::ExecuteNonQuery(std::string_view query, const std::vector<SqlParam>& params)
{
    if (!mCanExQuery) {
        DebugLog::Error(QUERY_DISABLED_LOG);
        return 0;
    }
    CallScope call(*this);
    const bool reuse = mMode == MODE::KEEP_OPEN && !params.empty();
    StatementPtr statement = Acquire(call.Db(), query, reuse);
    int rc = SQLITE_OK;
    try {
        Bind(call.Db(), statement.get(), params);
        rc = sqlite3_step(statement.get());
    } catch (...) {
        Release(call.Db(), query, std::move(statement), reuse, false);
        throw;
    }
    if (rc != SQLITE_DONE) {
        SqliteException error(COULD_NOT_EXECUTE, rc, ErrorMessage(call.Db()));
        Release(call.Db(), query, std::move(statement), reuse, false);
        throw error;
    }
    const int changed = sqlite3_changes(call.Db());
    Release(call.Db(), query, std::move(statement), reuse, true);
    return changed;
}

std::optional<DataTable> SqliteDatabase::ExecuteQuery(std::string_view query, const std::vector<SqlParam>& params)
{
    if (!mCanExQuery) {
        DebugLog::Error(QUERY_DISABLED_LOG);
        return std::nullopt;
    }
    CallScope call(*this);
    const bool reuse = mMode == MODE::KEEP_OPEN && !params.empty();
    StatementPtr statement = Acquire(call.Db(), query, reuse);
    try {
        Bind(call.Db(), statement.get(), params);
    } catch (...) {
        Release(call.Db(), query, std::move(statement), reuse, false);
        throw;
    }

    DataTable table;
    const int columnCount = sqlite3_column_count(statement.get());
    auto columns = std::make_shared<std::vector<std::string>>();
    columns->reserve(static_cast<size_t>(columnCount));
    for (int i = 0; i < columnCount; ++i) {
        const char* name = sqlite3_column_name(statement.get(), i);
        columns->emplace_back(name ? name : "");
    }
    table.ColumnList = columns;
    // A step that fails ends the rows; finalize then reports the failure.
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
        std::vector<SqlValue> values;
        std::vector<int64_t> wide(static_cast<size_t>(columnCount));
        values.reserve(static_cast<size_t>(columnCount));
        for (int i = 0; i < columnCount; ++i) {
            values.push_back(ReadValue(statement.get(), i));
            if (std::holds_alternative<int32_t>(values.back()))
                wide[static_cast<size_t>(i)] = sqlite3_column_int64(statement.get(), i);
        }
        table.Rows.emplace_back(columns, std::move(values), std::move(wide));
    }
    if (reuse && rc != SQLITE_DONE) {
        SqliteException error(COULD_NOT_FINALIZE, rc, ErrorMessage(call.Db()));
        Release(call.Db(), query, std::move(statement), reuse, false);
        throw error;
    }
    Release(call.Db(), query, std::move(statement), reuse, true);
    return table;
}

int SqliteDatabase::Prepared::Execute(const std::vector<SqlParam>& params)
{
    if (!mOwner->mCanExQuery || mOwner->mMode != MODE::KEEP_OPEN)
        return mOwner->ExecuteNonQuery(mQuery, params);
    CallScope call(*mOwner);
    // A connection opened again (after Close) has statements of its own.
    if (!mStatement || mPreparedOn != call.Db()) {
        mStatement = { nv::Prepare(call.Db(), mQuery), [](sqlite3_stmt* st) { sqlite3_finalize(st); } };
        mPreparedOn = call.Db();
    }
    sqlite3_stmt* statement = mStatement.get();
    nv::Bind(call.Db(), statement, params);
    const int rc = sqlite3_step(statement);
    const int changed = rc == SQLITE_DONE ? sqlite3_changes(call.Db()) : 0;
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (rc != SQLITE_DONE)
        throw SqliteException(COULD_NOT_EXECUTE, rc, ErrorMessage(call.Db()));
    return changed;
}

bool SqliteDatabase::RowView::IsNull(int column) const
{
    return sqlite3_column_type(mStatement, column) == SQLITE_NULL;
}

bool SqliteDatabase::RowView::IsInteger(int column) const
{
    return sqlite3_column_type(mStatement, column) == SQLITE_INTEGER;
}

int64_t SqliteDatabase::RowView::Int64(int column) const { return sqlite3_column_int64(mStatement, column); }

double SqliteDatabase::RowView::Double(int column) const { return sqlite3_column_double(mStatement, column); }

std::string_view SqliteDatabase::RowView::Text(int column) const
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(mStatement, column));
    return text ? std::string_view(text, static_cast<size_t>(sqlite3_column_bytes(mStatement, column)))
                : std::string_view();
}

void SqliteDatabase::ForEachRow(
    std::string_view query, const std::vector<SqlParam>& params, const std::function<void(const RowView&)>& row)
{
    if (!mCanExQuery) {
        DebugLog::Error(QUERY_DISABLED_LOG);
        return;
    }
    CallScope call(*this);
    StatementPtr statement = Acquire(call.Db(), query, false);
    Bind(call.Db(), statement.get(), params);
    const RowView view(statement.get());
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW)
        row(view);
    if (rc != SQLITE_DONE)
        throw SqliteException(COULD_NOT_EXECUTE, rc, ErrorMessage(call.Db()));
    Release(call.Db(), query, std::move(statement), false, true);
}

namespace {

// Copies every page of `from` into `to` in one step of SQLite's online backup.
void CopyPages(sqlite3* from, sqlite3* to, sqlite3* errorOf)
{
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    if (!backup)
        throw SqliteException("The database could not be copied", sqlite3_extended_errcode(to), ErrorMessage(to));
    int rc = SQLITE_OK;
    // A step that meets the other connection's write lock is tried again after a while.
    for (int waited = 0; waited <= SqliteDatabase::BUSY_TIMEOUT_MS; waited += 20) {
        rc = sqlite3_backup_step(backup, -1);
        if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED)
            break;
        sqlite3_sleep(20);
    }
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE)
        throw SqliteException("The database could not be copied", rc, ErrorMessage(errorOf));
}

} // namespace

void SqliteDatabase::BackupTo(const std::filesystem::path& target)
{
    CallScope call(*this);
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(target.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    std::unique_ptr<sqlite3, ConnectionCloser> copy(raw);
    if (rc != SQLITE_OK)
        throw SqliteException(COULD_NOT_CREATE + target.string(), rc, OpenFailureDetail(raw));
    std::error_code ec;
    std::filesystem::permissions(target, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, ec);
    CopyPages(call.Db(), copy.get(), copy.get());
    // A backup is one file: it leaves the log's mode so that no "-wal" has to travel with it.
    sqlite3_exec(copy.get(), "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
}

void SqliteDatabase::RestoreFrom(const std::filesystem::path& source)
{
    CallScope call(*this);
    // Kept statements hold the schema they were prepared against.
    mStatementCache.clear();
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(source.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    std::unique_ptr<sqlite3, ConnectionCloser> backup(raw);
    if (rc != SQLITE_OK)
        throw SqliteException(COULD_NOT_OPEN + source.string(), rc, OpenFailureDetail(raw));
    CopyPages(backup.get(), call.Db(), call.Db());
}

std::unique_ptr<SqliteDatabase> SqliteDatabase::NewConnection() const
{
    return std::unique_ptr<SqliteDatabase>(new SqliteDatabase(mPath, mCanExQuery, mMode));
}

} // namespace nv
