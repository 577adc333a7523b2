// norvane-cli dummy: fills the band store of a data folder with generated development data.

#include "app/cli/CliCommand.h"
#include "platform/Format.h"
#include "storage/NorvaneDB.h"

#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <thread>

namespace {

constexpr const char* USAGE = R"(usage: norvane-cli dummy [--data-dir DIR] [--years N] [--log]

Runs the development data generator of the band store: 288 five-minute records and one sleep
record a day for N years of 365 days (default 10), ending a year before today, written from a
background thread. Waits for it with a progress line.

  --data-dir DIR  data folder (default: the application's data folder)
  --years N       years to generate, 1 to 100
  --log           echo the debug log to standard error

exit status: 0 done, 1 the generator failed, 2 bad arguments)";

constexpr int MIN_YEARS = 1;
constexpr int MAX_YEARS = 100;

struct DummyOptions {
    std::string dataDir; // empty: the application's
    // Zero does not leave ParseDummy: the default is parsed into this field like a given value,
    // and the range starts at 1.
    int years = 0;
    bool log = false;
};

// Throws std::invalid_argument for a missing value, a bad number of years or a surplus argument.
DummyOptions ParseDummy(const nv::cli::Args& argsIn)
{
    nv::cli::Args args = argsIn;
    DummyOptions o;
    o.dataDir = nv::cli::TakeOption(args, "--data-dir");
    const std::string yearsText = nv::cli::TakeOption(args, "--years", std::to_string(nv::NorvaneDB::DUMMY_DATA_YEARS));
    o.log = nv::cli::TakeFlag(args, "--log");
    if (!args.empty())
        throw std::invalid_argument("unexpected argument '" + args.front() + "'");
    auto [end, ec] = std::from_chars(yearsText.data(), yearsText.data() + yearsText.size(), o.years);
    if (ec != std::errc() || end != yearsText.data() + yearsText.size() || o.years < MIN_YEARS || o.years > MAX_YEARS)
        throw std::invalid_argument(nv::Format("--years wants a whole number from {0} to {1}, not \"{2}\"", MIN_YEARS,
            MAX_YEARS, yearsText));
    return o;
}

int RunDummy(const nv::cli::Args& args)
{
    const auto parsed = nv::cli::Parse<ParseDummy>(args, "dummy", USAGE);
    if (!parsed)
        return 2;
    const DummyOptions& o = *parsed;
    const int years = o.years;
    nv::cli::UseDataDirAndLog(o.dataDir, o.log);

    if (nv::cli::RefuseDataFolder("dummy"))
        return 1;
    nv::NorvaneDB db;
    db.Init(nullptr);
    const auto started = std::chrono::steady_clock::now();
    db.CreateDummyData(years);
    const bool tty = isatty(STDOUT_FILENO);
    const int total = db.GetDummyDataDayCount();
    int shownPercent = -1;
    while (db.IsCreatingDummyData()) {
        const int done = db.GetDummyDataProgress();
        const int percent = total > 0 ? done * 100 / total : 100;
        if (tty) {
            std::printf("\rdummy: %d of %d days (%d%%)", done, total, percent);
            std::fflush(stdout);
        } else if (percent / 10 != shownPercent / 10) {
            std::printf("dummy: %d of %d days (%d%%)\n", done, total, percent);
            std::fflush(stdout);
            shownPercent = percent;
        }
        // A tool waiting on a thread; polling keeps the progress line simple.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    const bool ok = db.WaitDummyData();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const int done = db.GetDummyDataProgress();
    std::printf("%sdummy: %d of %d days written (%d five-minute records, %d sleep records) in %s s\n", tty ? "\r" : "",
        done, total, done * 288, done, nv::Format("{0:F1}", seconds).c_str());
    if (!ok) {
        std::fprintf(stderr, "norvane-cli dummy: the generator stopped early\n");
        return 1;
    }
    return 0;
}

const nv::cli::Registrar REGISTRAR({ "dummy", "fill the band store with generated development data", USAGE,
    nv::cli::Check<ParseDummy>, RunDummy });

} // namespace
