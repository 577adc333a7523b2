// norvane-cli trend: the summary figures of a week, month or year of one measure.

#include "app/cli/CliCommand.h"
#include "platform/AppPaths.h"
#include "platform/DateTime.h"
#include "scale/store/BodyFatScaleDB.h"
#include "storage/NorvaneDB.h"
#include "storage/TrendQuery.h"
#include "storage/savedata/SaveData.h"

#include <cstdio>
#include <filesystem>
#include <string_view>

namespace {

constexpr const char* USAGE = R"(usage: norvane-cli trend MEASURE PERIOD YYYY-MM-DD [--data-dir DIR]

Prints the summary figures of the week (from Monday), month or year that holds the date, over
the days of it that hold data.

  MEASURE         steps, heart-rate, blood-pressure, sleep, weight or stress
  PERIOD          week, month or year
  --data-dir DIR  data folder (default: the application's data folder)

exit status: 0 done, 1 no database for the measure in the data folder or a damaged one, 2 bad arguments)";

struct TrendOptions {
    std::string dataDir;
    nv::TrendMeasure measure = nv::TrendMeasure::STEPS;
    nv::TrendPeriod period = nv::TrendPeriod::WEEK;
    nv::DateTime date;
};

TrendOptions ParseTrend(const nv::cli::Args& argsIn)
{
    nv::cli::Args args = argsIn;
    TrendOptions o;
    o.dataDir = nv::cli::TakeOption(args, "--data-dir");
    if (args.size() != 3)
        throw std::invalid_argument("give MEASURE PERIOD YYYY-MM-DD");
    const auto measure = nv::ParseTrendMeasure(args[0]);
    if (!measure)
        throw std::invalid_argument("unknown measure '" + args[0] + "'");
    const auto period = nv::ParseTrendPeriod(args[1]);
    if (!period)
        throw std::invalid_argument("unknown period '" + args[1] + "'");
    const auto date = nv::DateTime::Parse(args[2]);
    if (!date || args[2].size() != 10)
        throw std::invalid_argument("\"" + args[2] + "\" is not a date as YYYY-MM-DD");
    o.measure = *measure;
    o.period = *period;
    o.date = *date;
    return o;
}

int RunTrend(const nv::cli::Args& args)
{
    const auto parsed = nv::cli::Parse<ParseTrend>(args, "trend", USAGE);
    if (!parsed)
        return 2;
    const TrendOptions& o = *parsed;
    if (!o.dataDir.empty())
        nv::AppPaths::SetDataDir(o.dataDir);
    if (nv::cli::RefuseDataFolder("trend"))
        return 1;
    const bool weight = o.measure == nv::TrendMeasure::WEIGHT;
    const auto file = nv::AppPaths::DataDir() / (weight ? nv::BodyFatScaleDB::DB_NAME : nv::NorvaneDB::DB_NAME);
    if (!std::filesystem::exists(file)) {
        std::fprintf(stderr, "norvane-cli trend: no database at %s\n", file.string().c_str());
        return 1;
    }
    nv::SqliteDatabase::SetReadOnlyProcess(true);
    nv::NorvaneDB band;
    nv::BodyFatScaleDB scale;
    if (weight)
        scale.Init();
    else
        band.Init(nullptr);
    std::optional<nv::StoreFault> fault = weight ? scale.TakeFault() : band.TakeFault();
    if (fault) {
        std::fprintf(stderr, "norvane-cli trend: %s\n", fault->Describe().c_str());
        return 1;
    }
    try {
        nv::TrendQuery query(band.GetDatabase(), scale.GetDatabase(), nv::SaveData::GetProfile()->stepAim);
        std::fputs(query.Summarize(o.measure, o.period, o.date).ToText().c_str(), stdout);
    } catch (const nv::SqliteException& e) {
        std::fprintf(stderr, "norvane-cli trend: %s\n", e.what());
        return 1;
    }
    return 0;
}

const nv::cli::Registrar REGISTRAR({ "trend", "print the summary of a week, month or year of one measure", USAGE,
    nv::cli::Check<ParseTrend>, RunTrend });

} // namespace
