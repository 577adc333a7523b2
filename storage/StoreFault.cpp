/*
 * Turns SQLite failures into faults a store can act on, and reports each one once while it lasts.
 * An exception is classified by its kind and result code, filled in with the file, cause and
 * message key, and passed to one raising step that logs it and queues a report. Damage also makes
 * the database move its file aside and start afresh. The standing fault, shared by the methods,
 * suppresses repeated reports until a success clears it, and the queued report waits until it is
 * taken.
 */
#include "storage/StoreFault.h"

#include "platform/DebugLog.h"
#include "platform/Format.h"
#include "storage/SqliteDatabase.h"

#include <sqlite3.h>

namespace nv {

std::string StoreFault::Describe() const
{
    switch (kind) {
    case KIND::UNAVAILABLE:
        return Format("the database {0} cannot be created, opened or written: {1}", file.string(), cause);
    case KIND::CORRUPT:
        if (setAside)
            return Format("the database {0} is damaged: {1}; it is kept as {2} and a fresh one was made",
                file.string(), cause, setAside->string());
        if (leftInPlace)
            return Format("the database {0} is damaged: {1}; it is left as it is", file.string(), cause);
        return Format("the database {0} is damaged: {1}; it could not be moved aside", file.string(), cause);
    case KIND::FULL:
        return Format("the disk holding {0} is full: {1}; nothing more is stored until space returns",
            file.string(), cause);
    case KIND::READ_ONLY:
        return Format("the database {0} can only be read: {1}; what it holds is shown, nothing new is stored",
            file.string(), cause);
    }
    return cause;
}

StoreFaultMonitor::StoreFaultMonitor(std::string storeName, Keys keys)
    : mStoreName(std::move(storeName))
    , mKeys(keys)
{
}

// None means the statement itself was refused, which says nothing about the file, so Handle
// returns false and leaves the exception to its caller.
std::optional<StoreFault::KIND> StoreFaultMonitor::Classify(const SqliteException& e)
{
    switch (e.Kind()) {
    case SqliteException::KIND::CORRUPT:
        return StoreFault::KIND::CORRUPT;
    case SqliteException::KIND::FULL:
        return StoreFault::KIND::FULL;
    case SqliteException::KIND::UNAVAILABLE:
    // The comparison needs the extended code: SQLITE_IOERR_SHMSIZE is 4874 (10 + 19 * 256) and
    // becomes FULL, while a plain SQLITE_IOERR, 10, stays UNAVAILABLE.
    case SqliteException::KIND::IO:
        // SQLite's own growth of a log's index fails so on a full disk.
        if (e.ResultCode() == SQLITE_IOERR_SHMSIZE)
            return StoreFault::KIND::FULL;
        return StoreFault::KIND::UNAVAILABLE;
    case SqliteException::KIND::OTHER:
        return std::nullopt;
    }
    return std::nullopt;
}

// Returns true when the exception was a fault of the file and has been raised. The flag is cleared
// first, so it is false on every path but a successful replacement.
bool StoreFaultMonitor::Handle(SqliteDatabase& db, const SqliteException& e, bool* recreated)
{
    if (recreated)
        *recreated = false;
    const auto kind = Classify(e);
    if (!kind)
        return false;
    StoreFault fault;
    fault.kind = *kind;
    fault.file = db.GetPath();
    fault.cause = e.Describe();
    // A file opened to read only refuses every write; that was told when it was opened.
    if (db.IsReadOnly() && *kind == StoreFault::KIND::UNAVAILABLE) {
        fault.kind = StoreFault::KIND::READ_ONLY;
        fault.messageKey = mKeys.readOnly;
        Raise(std::move(fault));
        return true;
    }
    switch (*kind) {
    case StoreFault::KIND::UNAVAILABLE:
        fault.messageKey = mKeys.unavailable;
        break;
    case StoreFault::KIND::FULL:
        fault.messageKey = mKeys.full;
        break;
    case StoreFault::KIND::READ_ONLY:
        fault.messageKey = mKeys.readOnly;
        break;
    case StoreFault::KIND::CORRUPT:
        fault.messageKey = mKeys.corrupt;
        if (db.IsReadOnly()) {
            // Only read: whoever reads it so must not change it, not even by moving it.
            fault.leftInPlace = true;
            Raise(std::move(fault));
            return true;
        }
        fault.setAside = db.SetAsideAndRecreate();
        // A move alone is not enough: the flag also needs the database to accept queries
        // afterwards.
        if (recreated)
            *recreated = fault.setAside.has_value() && db.CanExQuery();
        // The fresh file is a new start: whatever it meets next is news again.
        Raise(fault);
        // When the move failed, the damaged file is still in use, so the fault keeps standing and
        // repeats are only logged.
        if (fault.setAside)
            mStanding.reset();
        return true;
    }
    Raise(std::move(fault));
    return true;
}

void StoreFaultMonitor::Unavailable(SqliteDatabase& db)
{
    StoreFault fault;
    // A first copy that met a full disk is the full disk's fault, told as such.
    const bool full = db.ProvideError() && db.ProvideError()->Kind() == SqliteException::KIND::FULL;
    fault.kind = full ? StoreFault::KIND::FULL : StoreFault::KIND::UNAVAILABLE;
    fault.file = db.GetPath();
    fault.cause = db.ProvideError() ? db.ProvideError()->Describe() : "queries are disabled";
    fault.messageKey = full ? mKeys.full : mKeys.unavailable;
    Raise(std::move(fault));
}

// Once raised here, a later write refused as UNAVAILABLE on the same file becomes the same kind in
// Handle and adds no second report.
void StoreFaultMonitor::ReadOnly(SqliteDatabase& db)
{
    StoreFault fault;
    fault.kind = StoreFault::KIND::READ_ONLY;
    fault.file = db.GetPath();
    fault.cause = "its folder or the file cannot be written";
    fault.messageKey = mKeys.readOnly;
    Raise(std::move(fault));
}

// Clears only the standing fault; a report not yet taken stays queued.
void StoreFaultMonitor::Succeeded()
{
    if (mStanding && mStanding->kind == StoreFault::KIND::FULL)
        DebugLog::Log(Format("{0}: storing resumed in {1}", mStoreName, mStanding->file.string()));
    mStanding.reset();
}

std::optional<StoreFault> StoreFaultMonitor::TakeReport()
{
    std::optional<StoreFault> report;
    // Swapping with an empty optional leaves none behind, so a report is delivered once.
    report.swap(mReport);
    return report;
}

// Three writes in a row failing on a full disk give three log lines but one report. Only the
// latest fault is remembered, so FULL, UNAVAILABLE, FULL on one file gives three reports, and a
// newer report replaces one not yet taken.
void StoreFaultMonitor::Raise(StoreFault fault)
{
    DebugLog::Error(Format("{0}: {1}", mStoreName, fault.Describe()));
    if (mStanding && mStanding->kind == fault.kind && mStanding->file == fault.file)
        return; // already told
    mStanding = fault;
    mReport = std::move(fault);
}

} // namespace nv
