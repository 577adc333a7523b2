// norvane-cli day: prints what the band store holds for one day, and the day's half-hour series.

#include "app/cli/CliCommand.h"
#include "band/NVLog.h"
#include "platform/AppPaths.h"
#include "platform/DebugLog.h"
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

exit status: 0 done, 1 no band database in the data folder, 2 bad arguments)";

// Accepts exactly four, two and two digits joined by dashes. "2024-3-05" fails at the month:
// from_chars reads one character where widths asks for two.
std::optional<nv::DateTime> ParseDate(std::string_view text)
{
    int parts[3] = {};
    const size_t widths[3] = { 4, 2, 2 };
    size_t at = 0;
    for (int i = 0; i < 3; ++i) {
        // The length test comes first, so the index never reads past the end; the increment steps
        // over the dash in the same expression.
        if (i > 0 && (at >= text.size() || text[at++] != '-'))
            return std::nullopt;
        const char* begin = text.data() + at;
        auto [end, ec] = std::from_chars(begin, text.data() + text.size(), parts[i]);
        // from_chars takes as many digits as it finds, so the width test is what stops "20240305",
        // whose first number is eight characters long. An exhausted text gives an empty range,
        // which from_chars reports as an error.
        if (ec != std::errc() || static_cast<size_t>(end - begin) != widths[i])
            return std::nullopt;
        at += widths[i];
    }
    if (at != text.size())
        return std::nullopt;
    // The loop checked the shape alone. An out_of_range from the constructor becomes the same
    // empty result as malformed text, so the caller has one failure to handle.
    try {
        return nv::DateTime(parts[0], parts[1], parts[2]);
    } catch (const std::out_of_range&) {
        return std::nullopt;
    }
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
    // A copy, because taking options erases them and the caller's list is const.
    nv::cli::Args args = argsIn;
    DayOptions o;
    // Options come out before the date is looked for, so they may stand on either side of it.
    // After that exactly one argument must remain; a second --log would be left over and rejected.
    o.dataDir = nv::cli::TakeOption(args, "--data-dir");
    o.log = nv::cli::TakeFlag(args, "--log");
    const auto date = args.size() == 1 ? ParseDate(args.front()) : std::nullopt;
    if (!date)
        throw std::invalid_argument("give one date as YYYY-MM-DD");
    o.date = *date;
    return o;
}

int RunDay(const nv::cli::Args& args)
{
    const auto parsed = nv::cli::Parse<ParseDay>(args, "day", USAGE);
    if (!parsed)
        return 2;
    const DayOptions& o = *parsed;
    const nv::DateTime date = o.date;
    // Has to precede the DataDir call below, or the existence test would look in the default
    // folder.
    if (!o.dataDir.empty())
        nv::AppPaths::SetDataDir(o.dataDir);
    if (o.log) {
        nv::DebugLog::SetEcho(true);
        nv::NVLog::IsEnabled = true;
    }
    // Reading a day must not leave a fresh empty database behind in a folder that had none.
    const auto file = nv::AppPaths::DataDir() / nv::NorvaneDB::DB_NAME;
    if (!std::filesystem::exists(file)) {
        std::fprintf(stderr, "norvane-cli day: no band database at %s (run norvane-cli load first)\n", file.string().c_str());
        return 1;
    }

    // Opened without a band, since this command just reads what is already stored.
    nv::NorvaneDB db;
    db.Init(nullptr);
    const auto records = db.GetOriginData(date.Year(), date.Month(), date.Day());
    const auto sleep = db.GetSleepData(date.Year(), date.Month(), date.Day());
    // The three series derive from the same records, so they describe the same reading of the
    // store as the five-minute list.
    const auto rates = db.GenHalfHourRateData(records);
    const auto bp = nv::NorvaneDB::GenHalfHourBpData(records);
    const auto sport = nv::NorvaneDB::GenHalfHourSportData(records);

    std::printf("%s\n", nv::Format("Day {0:yyyy-MM-dd} in {1}", date, file.string()).c_str());
    PrintSection("Five-minute records", records);
    PrintSection("Sleep records", sleep);
    PrintSection("Half-hour heart rate", rates);
    PrintSection("Half-hour blood pressure", bp);
    PrintSection("Half-hour activity", sport);
    // The totals are summed from the activity series printed just above, not from a second query.
    std::printf("%s\n",
        nv::Format("Totals: {0} steps, largest half hour {1} steps, {2:F1} calories, {3:F2} distance",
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
