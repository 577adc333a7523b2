#pragma once

#include "platform/DateTime.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nv {

class SqliteDatabase;

// Consistent copies of a store's database beside it, made with SQLite's online backup before a
// schema upgrade and on demand, named "<file>.backup-v<version>-YYYYMMDD-HHMMSS" so that the
// version they hold and when they were made can be read from the name. Only the newest KEEP of
// each database are kept.
class DatabaseBackup {
public:
    static constexpr size_t KEEP = 3;
    static constexpr const char* MARK = ".backup-v";

    struct Entry {
        std::string name; // the file name, as listed and as given back to Restore
        std::filesystem::path path;
        std::string dbName; // the database it is a copy of ("nv_daily.db")
        int version = 0;
        DateTime time;
    };

    // Writes a backup of `db` (the file `dbName` of its folder) at schema `version`, then drops
    // the oldest beyond KEEP. Throws SqliteException when the copy cannot be made; a partial copy
    // is removed.
    static Entry Make(SqliteDatabase& db, const std::string& dbName, int version);
    // The backups in `folder`, of every database, newest first.
    static std::vector<Entry> List(const std::filesystem::path& folder);
    // The backup of that exact name in `folder`; none for any other text (a path included).
    static std::optional<Entry> Find(const std::filesystem::path& folder, std::string_view name);
    // Reads a backup's name; none when it is not one.
    static std::optional<Entry> ParseName(std::string_view name);
    // Removes all but the newest KEEP backups of `dbName`.
    static void Prune(const std::filesystem::path& folder, const std::string& dbName);
};

} // namespace nv
