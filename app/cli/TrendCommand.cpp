// norvane-cli trend: the summary figures of a week, month or year of one measure.

#include "app/cli/CliCommand.h"
#include "platform/AppPaths.h"
#include "platform/DateTime.h"
#include "platform/Format.h"
#include "platform/services/AppLanguage.h"
#include "scale/store/BodyFatScaleDB.h"
#include "storage/NorvaneDB.h"
#include "storage/TrendQuery.h"
#include "storage/savedata/SaveData.h"
#include "ui/localization/LocalizationTable.h"
#include "ui/localization/StringTable.h"
#include "ui/trend/TrendSummaryText.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string_view>

namespace {

// Shown by the parser in RunTrend and handed to the registrar below. The exit statuses it lists
// are RunTrend's return values, so change both together.
constexpr const char* USAGE = R"(usage: norvane-cli trend MEASURE PERIOD YYYY-MM-DD [--data-dir DIR] [--lang LANG]
                         [--tab steps|distance|calories]

Prints the period that holds the date (a week starts on the language's first day of the week),
then the summary the page shows for it, in the same words: the figures over the days of the
period that hold data, weights in the unit chosen in the settings.

  MEASURE         steps, heart-rate, blood-pressure, sleep, weight or stress
  PERIOD          week, month or year
  --data-dir DIR  data folder (default: the application's data folder)
  --lang LANG     language, as the application takes it (a locale such as ja_JP or a
                  column name such as japanese; default: the locale environment)
  --tab TAB       the activity page's tab the steps summary is of (default: steps)

exit status: 0 done, 1 no database for the measure in the data folder or a damaged one, 2 bad arguments)";

// Filled by ParseTrend and read by RunTrend. The defaults of measure and period are overwritten on
// a successful parse, while tab keeps STEPS unless --tab names another figure.
struct TrendOptions {
    std::string dataDir;
    std::string lang;
    std::string names; // "steps week", as given
    nv::TrendMeasure measure = nv::TrendMeasure::STEPS;
    nv::TrendPeriod period = nv::TrendPeriod::WEEK;
    nv::TrendActivityFigure tab = nv::TrendActivityFigure::STEPS;
    nv::DateTime date;
};

// Works on a copy of the arguments: the named options are taken out first, wherever they stand,
// and what is left must be the three positional ones. Bad input is reported by throwing
// std::invalid_argument with the message for the user.
TrendOptions ParseTrend(const nv::cli::Args& argsIn)
{
    nv::cli::Args args = argsIn;
    TrendOptions o;
    o.dataDir = nv::cli::TakeOption(args, "--data-dir");
    o.lang = nv::cli::TakeOption(args, "--lang");
    // An empty value means that no language was given, which is allowed and leaves the choice to
    // the locale environment.
    if (!o.lang.empty() && !nv::AppLanguage::IsKnown(o.lang))
        throw std::invalid_argument("--lang wants one of " + nv::AppLanguage::KnownList() + " (or a locale such as ja_JP), not \""
            + o.lang + "\"");
    // The fallback "steps" matches neither branch that assigns, so o.tab keeps its default, and
    // any other word ends in the throw.
    const std::string tab = nv::cli::TakeOption(args, "--tab", "steps");
    if (tab == "distance")
        o.tab = nv::TrendActivityFigure::DISTANCE;
    else if (tab == "calories")
        o.tab = nv::TrendActivityFigure::CALORIES;
    else if (tab != "steps")
        throw std::invalid_argument("--tab wants steps, distance or calories, not \"" + tab + "\"");
    // This count also catches a mistyped option, since it stays in the list: "steps week
    // 2024-05-08 --tba" leaves four arguments and is refused.
    if (args.size() != 3)
        throw std::invalid_argument("give MEASURE PERIOD YYYY-MM-DD");
    const auto measure = nv::ParseTrendMeasure(args[0]);
    if (!measure)
        throw std::invalid_argument("unknown measure '" + args[0] + "'");
    const auto period = nv::ParseTrendPeriod(args[1]);
    if (!period)
        throw std::invalid_argument("unknown period '" + args[1] + "'");
    // The length test pins the form to ten characters, so "2024-5-8" with its eight is refused
    // whatever the date parser makes of it.
    const auto date = nv::DateTime::Parse(args[2]);
    if (!date || args[2].size() != 10)
        throw std::invalid_argument("\"" + args[2] + "\" is not a date as YYYY-MM-DD");
    o.names = args[0] + " " + args[1];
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
    // Has to come before DataDir() is read for the file path below; without --data-dir the
    // application's own folder stays in force.
    if (!o.dataDir.empty())
        nv::AppPaths::SetDataDir(o.dataDir);
    if (nv::cli::RefuseDataFolder("trend"))
        return 1;
    // Weights are kept in the scale's database and the other measures in the band's; this flag
    // picks the file, the store to initialise and the fault to look at.
    const bool weight = o.measure == nv::TrendMeasure::WEIGHT;
    const auto file = nv::AppPaths::DataDir() / (weight ? nv::BodyFatScaleDB::DB_NAME : nv::NorvaneDB::DB_NAME);
    // Tested before a store is opened, so that a folder without the database gets a plain message
    // and exit status 1.
    if (!std::filesystem::exists(file)) {
        std::fprintf(stderr, "norvane-cli trend: no database at %s\n", file.string().c_str());
        return 1;
    }
    // Must precede Init, so that the database is already opened under the read-only rule.
    nv::SqliteDatabase::SetReadOnlyProcess(true);
    // Both objects are declared because the query below takes both databases, but only the one
    // that holds the measure is initialised.
    nv::NorvaneDB band;
    nv::BodyFatScaleDB scale;
    if (weight)
        scale.Init();
    else
        band.Init(nullptr);
    // Damage met while opening is collected by the store rather than thrown, so it has to be asked
    // for here before any figures are computed.
    std::optional<nv::StoreFault> fault = weight ? scale.TakeFault() : band.TakeFault();
    if (fault) {
        std::fprintf(stderr, "norvane-cli trend: %s\n", fault->Describe().c_str());
        return 1;
    }
    try {
        // The page's words: the application's string table in the language it would choose.
        nv::AppLanguage::SetOverride(o.lang);
        // The rows go into a vector owned by the shared pointer, so they outlive the temporary
        // table that LoadCsv returns.
        nv::StringTable::SetRows(std::make_shared<const std::vector<nv::loc_string>>(
            nv::LocalizationTable::LoadCsv(nv::AppPaths::AssetDir() / "localization/strings.csv").Rows()));
        // Code() is read after SetOverride above, so --lang decides the language of the words; the
        // week start asked for below follows the language too.
        nv::StringTable::SetLanguage(nv::SystemLanguageFromCode(nv::AppLanguage::Code()));
        nv::TrendQuery query(band.GetDatabase(), scale.GetDatabase(), nv::SaveData::GetProfile()->stepAim);
        const nv::TrendSummary summary = query.Summarize(o.measure, o.period, o.date, nv::TrendWeekStart());
        // range.to is the first day after the period, hence the step back: a week starting on
        // Monday 2024-05-06 has 2024-05-13 there and prints "2024-05-06 to 2024-05-12".
        std::printf("%s %s to %s\n%s\n", o.names.c_str(),
            nv::Format("{0:yyyy-MM-dd}", summary.range.from).c_str(),
            nv::Format("{0:yyyy-MM-dd}", summary.range.to.AddDays(-1)).c_str(),
            nv::TrendSummaryText(summary, { nv::SaveData::GetWeightUnit(), o.tab }).c_str());
    } catch (const std::exception& e) {
        // A damaged store or a broken package (the string table names its file and line).
        std::fprintf(stderr, "norvane-cli trend: %s\n", e.what());
        return 1;
    }
    return 0;
}

// Nothing else here refers to this object: constructing it at program start is what makes the
// command known. Check and RunTrend use the same parser, so both accept the same arguments.
const nv::cli::Registrar REGISTRAR({ "trend", "print the summary of a week, month or year of one measure", USAGE,
    nv::cli::Check<ParseTrend>, RunTrend });

} // namespace
