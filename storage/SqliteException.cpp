/*
 * Sorts SQLite result codes into the few kinds of failure a store reacts to, and turns them into
 * readable text. KindOf and CodeName both look at the primary code first, while Describe joins the
 * message, SQLite's own detail and the full extended code into one line.
 */
#include "storage/SqliteException.h"

#include <sqlite3.h>

namespace nv {

SqliteException::KIND SqliteException::KindOf(int resultCode)
{
    // The low byte holds the primary code, so the extended code 526 (SQLITE_CANTOPEN_ISDIR)
    // becomes 14, SQLITE_CANTOPEN, and counts as UNAVAILABLE.
    switch (resultCode & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return KIND::CORRUPT;
    case SQLITE_FULL:
        return KIND::FULL;
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return KIND::UNAVAILABLE;
    // The full code is needed here: a short read is 522, which the mask turns into 10 like every
    // other I/O error.
    case SQLITE_IOERR:
        // SQLite reports a short read of a cut-off file as an I/O error of its own kind.
        if (resultCode == SQLITE_IOERR_SHORT_READ)
            return KIND::CORRUPT;
        return KIND::IO;
    default:
        // Busy, locked and constraint errors end here as well, and so does code 0.
        return KIND::OTHER;
    }
}

std::string SqliteException::CodeName(int resultCode)
{
    switch (resultCode & 0xff) {
    case SQLITE_OK:
        return "SQLITE_OK";
    case SQLITE_ERROR:
        return "SQLITE_ERROR";
    case SQLITE_INTERNAL:
        return "SQLITE_INTERNAL";
    case SQLITE_PERM:
        return "SQLITE_PERM";
    case SQLITE_ABORT:
        return "SQLITE_ABORT";
    case SQLITE_BUSY:
        return "SQLITE_BUSY";
    case SQLITE_LOCKED:
        return "SQLITE_LOCKED";
    case SQLITE_NOMEM:
        return "SQLITE_NOMEM";
    case SQLITE_READONLY:
        return "SQLITE_READONLY";
    case SQLITE_INTERRUPT:
        return "SQLITE_INTERRUPT";
    case SQLITE_IOERR:
        return "SQLITE_IOERR";
    case SQLITE_CORRUPT:
        return "SQLITE_CORRUPT";
    case SQLITE_FULL:
        return "SQLITE_FULL";
    case SQLITE_CANTOPEN:
        return "SQLITE_CANTOPEN";
    case SQLITE_PROTOCOL:
        return "SQLITE_PROTOCOL";
    case SQLITE_SCHEMA:
        return "SQLITE_SCHEMA";
    case SQLITE_TOOBIG:
        return "SQLITE_TOOBIG";
    case SQLITE_CONSTRAINT:
        return "SQLITE_CONSTRAINT";
    case SQLITE_MISMATCH:
        return "SQLITE_MISMATCH";
    case SQLITE_MISUSE:
        return "SQLITE_MISUSE";
    case SQLITE_AUTH:
        return "SQLITE_AUTH";
    case SQLITE_RANGE:
        return "SQLITE_RANGE";
    case SQLITE_NOTADB:
        return "SQLITE_NOTADB";
    default:
        return "SQLite code " + std::to_string(resultCode & 0xff);
    }
}

std::string SqliteException::Describe() const
{
    std::string text = what();
    // With neither a code nor a detail there is no cause to add, so the message stands alone.
    if (mResultCode == 0 && mDetail.empty())
        return text;
    text += " (";
    // The detail is left out when the message already contains it, so that it is not printed
    // twice.
    if (!mDetail.empty() && text.find(mDetail) == std::string::npos)
        text += mDetail + "; ";
    text += CodeName(mResultCode) + ", extended code " + std::to_string(mResultCode) + ")";
    return text;
}

} // namespace nv
