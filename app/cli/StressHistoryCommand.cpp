// norvane-cli stress-history: lists the stress checks the band store holds, month by month.

#include "app/cli/CliCommand.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/Format.h"
#include "storage/NorvaneDB.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace {

constexpr const char* USAGE = R"(usage: norvane-cli stress-history [--data-dir DIR] [--log]

Prints every stored stress check, oldest first, one a line as the history screen lists them:
the local date and time and the score (the stored value in tenths), then the number of checks.

  --data-dir DIR  data folder (default: the application's data folder)
  --log           echo the debug log to standard error

exit status: 0 done, 1 no band database in the data folder or a damaged one, 2 bad arguments)";

struct StressHistoryOptions {
    // Empty leaves the application's data folder in place.
    std::string dataDir;
    bool log = false;
};

// Throws std::invalid_argument for a missing value or a surplus argument; the command takes no
// positional ones.
StressHistoryOptions ParseStressHistory(const nv::cli::Args& argsIn)
{
    nv::cli::Args args = argsIn;
    StressHistoryOptions o;
    o.dataDir = nv::cli::TakeOption(args, "--data-dir");
    o.log = nv::cli::TakeFlag(args, "--log");
    if (!args.empty())
        throw std::invalid_argument("unexpected argument '" + args.front() + "'");
    return o;
}

int RunStressHistory(const nv::cli::Args& args)
{
    const auto parsed = nv::cli::Parse<ParseStressHistory>(args, "stress-history", USAGE);
    if (!parsed)
        return 2;
    nv::cli::UseDataDirAndLog(parsed->dataDir, parsed->log);
    if (nv::cli::RefuseDataFolder("stress-history"))
        return 1;
    // Listing must not leave a fresh empty database behind in a folder that had none.
    const auto file = nv::AppPaths::DataDir() / nv::NorvaneDB::DB_NAME;
    if (!std::filesystem::exists(file)) {
        std::fprintf(stderr, "norvane-cli stress-history: no band database at %s\n", file.string().c_str());
        return 1;
    }

    // Listing changes nothing, not even a damaged file, which is reported instead of listed.
    nv::SqliteDatabase::SetReadOnlyProcess(true);
    nv::NorvaneDB db;
    db.Init(nullptr);
    // The months the history screen can show: from the oldest check's to the current one.
    const nv::DateTime oldest = db.GetOldestStressCheckHistoryDataDateTime();
    const nv::DateTime now = nv::Clock::Now();
    const int last = std::max(now.Year() * 12 + now.Month() - 1, oldest.Year() * 12 + oldest.Month() - 1);
    int count = 0;
    for (int index = oldest.Year() * 12 + oldest.Month() - 1; index <= last; ++index) {
        for (const auto& check : db.GetStressCheckHistoryData(index / 12, index % 12 + 1)) {
            std::printf("%s\n",
                nv::Format("{0:yyyy-MM-dd HH:mm:ss} {1:F1}", check.mDateTime, static_cast<float>(check.mStressValue) / 10.0f)
                    .c_str());
            ++count;
        }
    }
    if (const auto fault = db.TakeFault()) {
        std::fprintf(stderr, "norvane-cli stress-history: %s\n", fault->Describe().c_str());
        return 1;
    }
    std::printf("%d stress checks\n", count);
    return 0;
}

// Check and run both go through ParseStressHistory, so what passes the check is also accepted by
// the run.
const nv::cli::Registrar REGISTRAR({ "stress-history", "list the stored stress checks with their scores", USAGE,
    nv::cli::Check<ParseStressHistory>, RunStressHistory });

} // namespace
