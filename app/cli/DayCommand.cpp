// norvane-cli day: prints what the band store holds for one day, and the day's half-hour series.

#include "app/cli/CliCommand.h"
#include "platform/AppPaths.h"
#include "platform/Format.h"
#include "storage/NorvaneDB.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace {

constexpr const char* USAGE = R"(usage: norvane-cli day YYYY-MM-DD [--data-dir DIR] [--log]

Prints the band store's records of that local day in their text forms (five-minute records,
sleep records), then the day's three half-hour series (heart rate, blood pressure, activity)
and the day's totals.

  --data-dir DIR  data folder (default: the application's data folder)
  --log           echo the debug log to standard error

exit status: 0 done, 1 no band database in the data folder or a damaged one, 2 bad arguments)";

// Throws std::invalid_argument naming the text and, for a field out of range, the range.
nv::DateTime ParseDate(std::string_view text)
{
    const std::string shown(text);
    const auto notADate = [&] { return std::invalid_argument("\"" + shown + "\" is not a date as YYYY-MM-DD"); };
    int parts[3] = {};
    const size_t widths[3] = { 4, 2, 2 };
    size_t at = 0;
    for (int i = 0; i < 3; ++i) {
        if (i > 0 && (at >= text.size() || text[at++] != '-'))
            throw notADate();
        const char* begin = text.data() + at;
        auto [end, ec] = std::from_chars(begin, text.data() + text.size(), parts[i]);
        if (ec != std::errc() || static_cast<size_t>(end - begin) != widths[i] || *begin == '-' || *begin == '+')
            throw notADate();
        at += widths[i];
    }
    if (at != text.size())
        throw notADate();
    const int year = parts[0], month = parts[1], day = parts[2];
    if (year < 1)
        throw std::invalid_argument(nv::Format("\"{0}\": the year {1} is out of range 0001 to 9999", shown, year));
    if (month < 1 || month > 12)
        throw std::invalid_argument(nv::Format("\"{0}\": the month {1} is out of range 01 to 12", shown, month));
    const int days = nv::DateTime::DaysInMonth(year, month);
    if (day < 1 || day > days)
        throw std::invalid_argument(nv::Format("\"{0}\": the day {1} is out of range 01 to {2} for {3:D4}-{4:D2}",
            shown, day, days, year, month));
    return nv::DateTime(year, month, day);
}

// Works for a container with size, empty and iteration whose elements have ToString, which lets
// one function print the raw records and the derived series.
template <typename Records>
void PrintSection(const char* title, const Records& records)
{
    std::printf("%s (%zu)\n", title, records.size());
    if (records.empty())
        std::printf("  none\n");
    for (const auto& r : records)
        std::printf("  %s\n", r.ToString().c_str());
}

struct DayOptions {
    std::string dataDir; // empty: the application's
    bool log = false;
    nv::DateTime date;
};

// Throws std::invalid_argument for a missing value or a bad date.
DayOptions ParseDay(const nv::cli::Args& argsIn)
{
    nv::cli::Args args = argsIn;
    DayOptions o;
    o.dataDir = nv::cli::TakeOption(args, "--data-dir");
    o.log = nv::cli::TakeFlag(args, "--log");
    if (args.empty())
        throw std::invalid_argument("give one date as YYYY-MM-DD");
    if (args.size() > 1)
        throw std::invalid_argument("unexpected argument '" + args[1] + "': give one date as YYYY-MM-DD");
    o.date = ParseDate(args.front());
    return o;
}

int RunDay(const nv::cli::Args& args)
{
    const auto parsed = nv::cli::Parse<ParseDay>(args, "day", USAGE);
    if (!parsed)
        return 2;
    const DayOptions& o = *parsed;
    const nv::DateTime date = o.date;
    nv::cli::UseDataDirAndLog(o.dataDir, o.log);
    if (nv::cli::RefuseDataFolder("day"))
        return 1;
    // Reading a day must not leave a fresh empty database behind in a folder that had none.
    const auto file = nv::AppPaths::DataDir() / nv::NorvaneDB::DB_NAME;
    if (!std::filesystem::exists(file)) {
        std::fprintf(stderr, "norvane-cli day: no band database at %s (run norvane-cli load first)\n", file.string().c_str());
        return 1;
    }

    // Reading changes nothing, not even a damaged file, which is reported instead of listed.
    nv::SqliteDatabase::SetReadOnlyProcess(true);
    nv::NorvaneDB db;
    db.Init(nullptr);
    const auto records = db.GetOriginData(date.Year(), date.Month(), date.Day());
    const auto sleep = db.GetSleepData(date.Year(), date.Month(), date.Day());
    if (const auto fault = db.TakeFault()) {
        std::fprintf(stderr, "norvane-cli day: %s\n", fault->Describe().c_str());
        return 1;
    }
    const auto rates = db.GenHalfHourRateData(records);
    const auto bp = nv::NorvaneDB::GenHalfHourBpData(records);
    const auto sport = nv::NorvaneDB::GenHalfHourSportData(records);

    std::printf("%s\n", nv::Format("Day {0:yyyy-MM-dd} in {1}", date, file.string()).c_str());
    PrintSection("Five-minute records", records);
    PrintSection("Sleep records", sleep);
    PrintSection("Half-hour heart rate", rates);
    PrintSection("Half-hour blood pressure", bp);
    PrintSection("Half-hour activity", sport);
    std::printf("%s\n",
        nv::Format("Totals: {0} steps, largest half hour {1} steps, {2:F1} kcal, {3:F2} km",
            nv::NorvaneDB::GetTotalStep(sport), nv::NorvaneDB::GetMaxStep(sport), nv::NorvaneDB::GetTotalCal(sport),
            nv::NorvaneDB::GetTotalDis(sport))
            .c_str());
    return 0;
}

// Built during static initialisation, which enters the command in the table before main starts.
// The check and the run share ParseDay, so they accept the same arguments.
const nv::cli::Registrar REGISTRAR({ "day", "print a day of the band store with its half-hour series", USAGE,
    nv::cli::Check<ParseDay>, RunDay });

} // namespace
