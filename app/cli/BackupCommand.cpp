// norvane-cli backup and restore: consistent copies of a data folder's databases, and putting
// one back.

#include "app/cli/CliCommand.h"
#include "platform/AppPaths.h"
#include "platform/DataFolderLock.h"
#include "platform/Format.h"
#include "scale/store/BodyFatScaleDB.h"
#include "storage/DatabaseBackup.h"
#include "storage/NorvaneDB.h"
#include "storage/SqliteDatabase.h"
#include "storage/savedata/SaveData.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr const char* BACKUP_USAGE = R"(usage: norvane-cli backup [--data-dir DIR] [--log]

Writes a consistent copy of each database of the data folder beside it, through SQLite's online
backup (safe while the application runs), named after the database, its schema version and the
time: nv_daily.db.backup-v3-20270104-212338. The newest three of each database are kept.

  --data-dir DIR  data folder (default: the application's data folder)
  --log           echo the debug log to standard error

exit status: 0 done, 1 a copy could not be made or the folder has no database, 2 bad arguments)";

constexpr const char* RESTORE_USAGE = R"(usage: norvane-cli restore [--data-dir DIR] [NAME] [--log]

Without NAME lists the backups in the data folder, newest first. With NAME (a name from that
list) puts that backup's content in place of its database. Refuses while the application holds
the data folder.

  --data-dir DIR  data folder (default: the application's data folder)
  --log           echo the debug log to standard error

exit status: 0 done, 1 no such backup, the application holds the folder or the copy failed,
2 bad arguments)";

struct Options {
    std::string dataDir;
    std::string name;
    bool log = false;
};

Options ParseBackup(const nv::cli::Args& argsIn)
{
    nv::cli::Args args = argsIn;
    Options o;
    o.dataDir = nv::cli::TakeOption(args, "--data-dir");
    o.log = nv::cli::TakeFlag(args, "--log");
    if (!args.empty())
        throw std::invalid_argument("unexpected argument '" + args.front() + "'");
    return o;
}

Options ParseRestore(const nv::cli::Args& argsIn)
{
    nv::cli::Args args = argsIn;
    Options o;
    o.dataDir = nv::cli::TakeOption(args, "--data-dir");
    o.log = nv::cli::TakeFlag(args, "--log");
    if (args.size() > 1)
        throw std::invalid_argument("unexpected argument '" + args[1] + "'");
    if (!args.empty())
        o.name = args.front();
    return o;
}

void Apply(const Options& o)
{
    nv::cli::UseDataDirAndLog(o.dataDir, o.log);
}

// The schema version a database of the folder is at: the band store's is kept in the
// preferences, the weight store has one.
int VersionOf(const std::string& dbName)
{
    return dbName == nv::NorvaneDB::DB_NAME ? nv::SaveData::GetDBVersion() : nv::BodyFatScaleDB::DB_VERSION;
}

int RunBackup(const nv::cli::Args& args)
{
    const auto parsed = nv::cli::Parse<ParseBackup>(args, "backup", BACKUP_USAGE);
    if (!parsed)
        return 2;
    Apply(*parsed);
    int made = 0;
    for (const std::string name : { nv::NorvaneDB::DB_NAME, nv::BodyFatScaleDB::DB_NAME }) {
        const fs::path file = nv::AppPaths::DataDir() / name;
        std::error_code ec;
        if (!fs::is_regular_file(file, ec))
            continue;
        try {
            auto db = nv::SqliteDatabase::OpenFile(file);
            const auto entry = nv::DatabaseBackup::Make(*db, name, VersionOf(name));
            std::printf("%s\n", entry.name.c_str());
            ++made;
        } catch (const nv::SqliteException& e) {
            std::fprintf(stderr, "norvane-cli backup: %s: %s\n", file.string().c_str(), e.Describe().c_str());
            return 1;
        }
    }
    if (made == 0) {
        std::fprintf(stderr, "norvane-cli backup: no database in %s\n", nv::AppPaths::DataDir().string().c_str());
        return 1;
    }
    return 0;
}

int RunRestore(const nv::cli::Args& args)
{
    const auto parsed = nv::cli::Parse<ParseRestore>(args, "restore", RESTORE_USAGE);
    if (!parsed)
        return 2;
    Apply(*parsed);
    const fs::path folder = nv::AppPaths::DataDir();
    if (parsed->name.empty()) {
        const auto entries = nv::DatabaseBackup::List(folder);
        for (const auto& e : entries)
            std::printf("%s  %s version %d, %s\n", e.name.c_str(), e.dbName.c_str(), e.version,
                nv::Format("{0:yyyy-MM-dd HH:mm:ss}", e.time).c_str());
        std::printf("%zu backups\n", entries.size());
        return 0;
    }
    const auto entry = nv::DatabaseBackup::Find(folder, parsed->name);
    if (!entry || (entry->dbName != nv::NorvaneDB::DB_NAME && entry->dbName != nv::BodyFatScaleDB::DB_NAME)) {
        std::fprintf(stderr, "norvane-cli restore: no backup named '%s' in %s (norvane-cli restore lists them)\n",
            parsed->name.c_str(), folder.string().c_str());
        return 1;
    }
    // Held for the whole restore, so that the application cannot start on a half-copied file.
    const auto lock = nv::DataFolderLock::TryAcquire(folder);
    if (!lock) {
        std::fprintf(stderr, "norvane-cli restore: the application is using %s; close it and try again\n",
            folder.string().c_str());
        return 1;
    }
    try {
        auto db = nv::SqliteDatabase::OpenFile(folder / entry->dbName);
        db->RestoreFrom(entry->path);
    } catch (const nv::SqliteException& e) {
        std::fprintf(stderr, "norvane-cli restore: %s: %s\n", entry->name.c_str(), e.Describe().c_str());
        return 1;
    }
    // The band store's schema version lives in the preferences: it must name the schema the
    // restored file has, so that the next start upgrades it again.
    if (entry->dbName == nv::NorvaneDB::DB_NAME)
        nv::SaveData::SetDBVersion(entry->version);
    nv::SaveData::Unload();
    std::printf("restored %s from %s\n", entry->dbName.c_str(), entry->name.c_str());
    return 0;
}

const nv::cli::Registrar BACKUP_REGISTRAR({ "backup", "make a consistent backup of the data folder's databases",
    BACKUP_USAGE, nv::cli::Check<ParseBackup>, RunBackup });
const nv::cli::Registrar RESTORE_REGISTRAR({ "restore", "list the backups, or put one back", RESTORE_USAGE,
    nv::cli::Check<ParseRestore>, RunRestore });

} // namespace
