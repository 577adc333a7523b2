#pragma once

#include "storage/SqliteException.h"

#include <filesystem>
#include <optional>
#include <string>

namespace nv {

class SqliteDatabase;

// A fault of a store's database file that the user hears of once, in plain words (MessageKey),
// and the log with the real cause.
struct StoreFault {
    enum class KIND {
        UNAVAILABLE, // cannot be created, opened or written
        CORRUPT, // damaged: set aside and replaced by a fresh file
        FULL, // no space: writing stopped, what was stored is kept
        READ_ONLY, // the folder or the file cannot be written: shown as it stands, nothing new stored
    };

    KIND kind = KIND::UNAVAILABLE;
    std::filesystem::path file;
    // SQLite's message and extended code, or the file system's reason.
    std::string cause;
    // Where a damaged file was kept; none when it could not be moved.
    std::optional<std::filesystem::path> setAside;
    // A damaged file opened to read only is left as it is, not moved.
    bool leftInPlace = false;
    // The localization key of the text shown to the user.
    std::string messageKey;

    // One line for the log and the command line, naming the file and the cause.
    std::string Describe() const;
};

// Keeps a store's standing fault. A failure of the file is logged with its cause and reported
// once (TakeReport) until the store works again; a damaged file is set aside and remade from the
// template. Failures that are not the file's (a refused statement) are left to the caller.
class StoreFaultMonitor {
public:
    struct Keys {
        const char* unavailable;
        const char* corrupt;
        const char* full;
        const char* readOnly = "msg_storage_read_only";
    };

    StoreFaultMonitor(std::string storeName, Keys keys);

    // What a failure means for the file; none when it is not the file's fault.
    static std::optional<StoreFault::KIND> Classify(const SqliteException& e);

    // Records a failure of `db`'s file. A damaged file is set aside and remade; true then, so
    // that the store can set the fresh file up. False when the failure is not the file's.
    bool Handle(SqliteDatabase& db, const SqliteException& e, bool* recreated = nullptr);
    // A file that could not be provided at all.
    void Unavailable(SqliteDatabase& db);
    // A file that could be opened to read only; told once, and its refused writes with it.
    void ReadOnly(SqliteDatabase& db);
    // A write went through: a full disk or an unwritable file is over, and the next such
    // failure is reported again.
    void Succeeded();

    // The fault not yet reported, once.
    std::optional<StoreFault> TakeReport();
    const std::optional<StoreFault>& Standing() const { return mStanding; }

private:
    void Raise(StoreFault fault);

    std::string mStoreName;
    Keys mKeys;
    std::optional<StoreFault> mStanding;
    std::optional<StoreFault> mReport;
};

} // namespace nv
