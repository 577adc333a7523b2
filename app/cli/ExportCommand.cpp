// norvane-cli export: writes everything a data folder holds as CSV files with a README.

#include "app/cli/CliCommand.h"
#include "storage/transfer/DataExport.h"
#include "storage/transfer/TransferText.h"

#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

constexpr const char* USAGE = R"(usage: norvane-cli export [--data-dir DIR] --out PATH [--from DATE] [--to DATE] [--log]

Writes the data folder's five-minute records, sleep records, stress checks with their beats,
weights and profile (no password, credential or key) as CSV files into the new folder PATH,
with a README.txt of the columns and units. DATE is a local calendar date, YYYY-MM-DD; --from
and --to keep the rows of those days and the days between (the profile is always written).

  --data-dir DIR  data folder (default: the application's data folder)
  --out PATH      the folder to write; it must not exist yet, or be empty
  --from DATE     first day to export
  --to DATE       last day to export
  --log           echo the debug log to standard error

exit status: 0 done, 1 the export failed (nothing is left behind), 2 bad arguments)";

struct ExportOptions {
    std::string dataDir;
    std::string out;
    std::optional<int64_t> from;
    std::optional<int64_t> until;
    bool log = false;
};

// 00:00 of the day after `date`, local.
int64_t NextDayStart(const std::string& date)
{
    const int year = std::stoi(date.substr(0, 4));
    const auto month = static_cast<unsigned>(std::stoi(date.substr(5, 2)));
    const auto day = static_cast<unsigned>(std::stoi(date.substr(8, 2)));
    int64_t y = 0;
    unsigned m = 0, d = 0;
    nv::TransferText::CivilFromDays(nv::TransferText::DaysFromCivil(year, month, day) + 1, y, m, d);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(y), m, d);
    return *nv::TransferText::ParseDate(text);
}

ExportOptions ParseExport(const nv::cli::Args& argsIn)
{
    nv::cli::Args args = argsIn;
    ExportOptions o;
    o.dataDir = nv::cli::TakeOption(args, "--data-dir");
    o.out = nv::cli::TakeOption(args, "--out");
    const std::string from = nv::cli::TakeOption(args, "--from");
    const std::string to = nv::cli::TakeOption(args, "--to");
    o.log = nv::cli::TakeFlag(args, "--log");
    if (!args.empty())
        throw std::invalid_argument("unexpected argument '" + args.front() + "'");
    if (o.out.empty())
        throw std::invalid_argument("--out PATH is required");
    if (!from.empty()) {
        o.from = nv::TransferText::ParseDate(from);
        if (!o.from)
            throw std::invalid_argument("--from '" + from + "' is not a date YYYY-MM-DD");
    }
    if (!to.empty()) {
        if (!nv::TransferText::ParseDate(to))
            throw std::invalid_argument("--to '" + to + "' is not a date YYYY-MM-DD");
        o.until = NextDayStart(to);
    }
    if (o.from && o.until && *o.until <= *o.from)
        throw std::invalid_argument("--to is before --from");
    return o;
}

int RunExport(const nv::cli::Args& args)
{
    const auto parsed = nv::cli::Parse<ParseExport>(args, "export", USAGE);
    if (!parsed)
        return 2;
    nv::cli::UseDataDirAndLog(parsed->dataDir, parsed->log);
    const auto result = nv::DataExport::Run({ parsed->out, parsed->from, parsed->until, std::nullopt });
    if (!result.ok) {
        std::fprintf(stderr, "norvane-cli export: %s\n", result.error.c_str());
        return 1;
    }
    for (const auto& f : result.files)
        std::printf("%s: %zu rows\n", f.file.c_str(), f.rows);
    std::printf("exported to %s\n", parsed->out.c_str());
    return 0;
}

const nv::cli::Registrar REGISTRAR({ "export", "write the data folder's data as CSV files", USAGE,
    nv::cli::Check<ParseExport>, RunExport });

} // namespace
