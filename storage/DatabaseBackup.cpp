/*
 * Names, lists, makes and prunes dated copies of a database, with the file name as their sole
 * record. Make writes a copy through the database's online backup, prunes the older copies of that
 * database and returns the new entry. List scans a folder and keeps the files whose names
 * ParseName accepts, sorted newest first; Find and Prune both work from that list. The name Make
 * writes and the pattern ParseName reads must therefore change together.
 */
#include "storage/DatabaseBackup.h"

#include "platform/Clock.h"
#include "platform/DebugLog.h"
#include "platform/Format.h"
#include "storage/SqliteDatabase.h"

#include <algorithm>
#include <charconv>
#include <system_error>

namespace nv {
namespace {

// from_chars would take a leading minus, so the digits are checked first; a number too large for
// int fails as well.
bool ReadDigits(std::string_view text, int& out)
{
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}

bool NewerFirst(const DatabaseBackup::Entry& a, const DatabaseBackup::Entry& b)
{
    if (a.time != b.time)
        return a.time > b.time;
    return a.name > b.name; // the "-2" of a second backup in the same second sorts after
}

} // namespace

// Traced on "nv_daily.db.backup-v3-20240105-070809": the mark is found at 11, the version is 3,
// the date number 20240105 splits into 2024, 1 and 5, and the time number 70809 into 7, 8 and 9.
// The path stays empty for the caller to fill.
std::optional<DatabaseBackup::Entry> DatabaseBackup::ParseName(std::string_view name)
{
    const size_t mark = name.find(MARK);
    if (mark == std::string_view::npos || mark == 0)
        return std::nullopt;
    Entry e;
    e.name = std::string(name);
    e.dbName = std::string(name.substr(0, mark));
    std::string_view rest = name.substr(mark + std::string_view(MARK).size());
    const size_t dash = rest.find('-');
    if (dash == std::string_view::npos || !ReadDigits(rest.substr(0, dash), e.version))
        return std::nullopt;
    rest = rest.substr(dash + 1);
    // YYYYMMDD-HHMMSS, then "-N" for a second backup within the same second.
    int date = 0, time = 0;
    if (rest.size() < 15 || rest[8] != '-' || !ReadDigits(rest.substr(0, 8), date)
        || !ReadDigits(rest.substr(9, 6), time))
        return std::nullopt;
    int counter = 0;
    // The counter is checked but not kept; it still tells two entries apart through their names.
    if (rest.size() > 15 && (rest[15] != '-' || !ReadDigits(rest.substr(16), counter)))
        return std::nullopt;
    if (e.dbName.find('/') != std::string::npos)
        return std::nullopt;
    // Digits can still spell an impossible date such as month 13; the exception then means the
    // name is no backup.
    try {
        e.time = DateTime(date / 10000, date / 100 % 100, date % 100, time / 10000, time / 100 % 100, time % 100);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return e;
}

std::vector<DatabaseBackup::Entry> DatabaseBackup::List(const std::filesystem::path& folder)
{
    std::vector<Entry> entries;
    std::error_code ec;
    // A folder that cannot be read gives an empty list, and an error midway ends the scan with the
    // entries found so far.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec))
            continue;
        if (auto e = ParseName(it->path().filename().string())) {
            e->path = it->path();
            entries.push_back(std::move(*e));
        }
    }
    std::sort(entries.begin(), entries.end(), NewerFirst);
    return entries;
}

std::optional<DatabaseBackup::Entry> DatabaseBackup::Find(const std::filesystem::path& folder, std::string_view name)
{
    // The text is compared with listed names and never joined to a path, so it cannot reach
    // outside the folder.
    for (Entry& e : List(folder))
        if (e.name == name)
            return std::move(e);
    return std::nullopt;
}

void DatabaseBackup::Prune(const std::filesystem::path& folder, const std::string& dbName)
{
    size_t kept = 0;
    for (const Entry& e : List(folder)) {
        // The count rises for this database's entries alone, as the name test comes first. With
        // KEEP at 3, the fourth newest and older ones are removed.
        if (e.dbName != dbName || ++kept <= KEEP)
            continue;
        std::error_code ec;
        std::filesystem::remove(e.path, ec);
        if (ec)
            DebugLog::Warning(Format("The old backup {0} could not be removed: {1}", e.path.string(), ec.message()));
    }
}

DatabaseBackup::Entry DatabaseBackup::Make(SqliteDatabase& db, const std::string& dbName, int version)
{
    const std::filesystem::path folder = db.GetPath().parent_path();
    const std::string stem = dbName + Format("{0}{1}-{2:yyyyMMdd-HHmmss}", MARK, version, Clock::Now());
    std::filesystem::path target = folder / stem;
    std::error_code ec;
    for (int n = 2; std::filesystem::exists(target, ec); ++n)
        target = folder / (stem + Format("-{0}", n));
    try {
        db.BackupTo(target);
    } catch (...) {
        std::filesystem::remove(target, ec);
        throw;
    }
    // Pruning waits until the copy is complete, so a failed backup costs no older one.
    Prune(folder, dbName);
    auto entry = ParseName(target.filename().string());
    entry->path = target;
    return *entry;
}

} // namespace nv
