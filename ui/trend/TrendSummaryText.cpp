/*
 * Turns a TrendSummary into sentences in the application's language. TrendSummaryLines ends early
 * when no day holds data; otherwise it puts the day count first and adds the lines of the one
 * measure the summary carries, with Activity supplying those for steps, distance and calories.
 * Texts with values pass through Say, which looks up the key and fills the values in.
 * TrendSummaryText joins the result.
 */
#include "ui/trend/TrendSummaryText.h"

#include "platform/services/AppLanguage.h"
#include "ui/localization/StringTable.h"

#include <cmath>

namespace nv {
namespace {

using Arg = DisplayFormat::MessageArg;

std::string Say(const DisplayFormat& f, const char* key, std::initializer_list<Arg> args)
{
    return f.Message(StringTable::GetString(key), args);
}

// Halves round away from zero: 72.5 becomes 73.
int64_t Rounded(double v) { return static_cast<int64_t>(std::llround(v)); }

// Bed and rise are minutes after midnight; a mean bedtime may have come out as 1440.
std::string ClockTime(const DisplayFormat& f, double minutes)
{
    // Rounding comes before the modulo: 1439.6 rounds to 1440 and wraps to 0:00, whereas the
    // reverse order would give minute 1440, hour 24.
    const int m = static_cast<int>(Rounded(minutes) % 1440);
    return f.Time(m / 60, m % 60);
}

void Activity(std::vector<std::string>& out, const TrendSummary& s, TrendActivityFigure figure, const DisplayFormat& f)
{
    // A double, so the averages keep their fraction until rounded. The divisor is the days with
    // data, not the length of the period: 30000 steps on 4 such days average 7500. It cannot be 0
    // here, as TrendSummaryLines returns first.
    const double days = s.dataDays;
    switch (figure) {
    case TrendActivityFigure::STEPS:
        out.push_back(Say(f, "trend_total", { Say(f, "trend_steps", { s.totalSteps }) }));
        out.push_back(Say(f, "trend_daily_average", { Say(f, "trend_steps", { Rounded(s.totalSteps / days) }) }));
        break;
    case TrendActivityFigure::DISTANCE:
        out.push_back(Say(f, "trend_total", { f.Kilometres(s.totalDis, 1) }));
        out.push_back(Say(f, "trend_daily_average", { f.Kilometres(s.totalDis / days, 1) }));
        break;
    case TrendActivityFigure::CALORIES:
        out.push_back(Say(f, "trend_total", { f.Kilocalories(std::round(s.totalCal)) }));
        out.push_back(Say(f, "trend_daily_average", { f.Kilocalories(std::round(s.totalCal / days)) }));
        break;
    }
    // Outside the switch, as the goal line belongs to each figure.
    out.push_back(Say(f, "trend_goal_days", { static_cast<int64_t>(s.goalDays) }));
}

} // namespace

std::vector<std::string> TrendSummaryLines(const TrendSummary& s, const TrendTextOptions& o, const DisplayFormat& f)
{
    if (s.dataDays == 0)
        return { StringTable::GetString("trend_no_data") };
    std::vector<std::string> out { Say(f, "trend_data_days", { static_cast<int64_t>(s.dataDays) }) };
    switch (s.measure) {
    case TrendMeasure::STEPS:
        Activity(out, s, o.activity, f);
        break;
    case TrendMeasure::HEART_RATE:
        out.push_back(Say(f, "trend_resting_average", { f.BeatsPerMinute(static_cast<int>(Rounded(s.restingRate))) }));
        out.push_back(Say(f, "trend_resting_range",
            { f.BeatsPerMinute(s.restingLowest), f.BeatsPerMinute(s.restingHighest) }));
        break;
    case TrendMeasure::BLOOD_PRESSURE:
        out.push_back(Say(f, "trend_bp_average", { static_cast<int64_t>(s.readings),
            f.BloodPressure(static_cast<int>(Rounded(s.meanHigh)), static_cast<int>(Rounded(s.meanLow))) }));
        out.push_back(Say(f, "trend_bp_highest", { f.BloodPressure(s.highestHigh, s.highestLow) }));
        out.push_back(Say(f, "trend_bp_lowest", { f.BloodPressure(s.lowestHigh, s.lowestLow) }));
        break;
    case TrendMeasure::SLEEP:
        out.push_back(Say(f, "trend_asleep", { f.Duration(static_cast<int>(Rounded(s.meanAsleep))) }));
        out.push_back(Say(f, "trend_deep", { f.Duration(static_cast<int>(Rounded(s.meanDeep))) }));
        // Without nights there is no mean bed or rise time to show; the durations above are still
        // listed.
        if (s.nights > 0) {
            out.push_back(Say(f, "trend_bedtime", { ClockTime(f, s.meanBed) }));
            out.push_back(Say(f, "trend_rise", { ClockTime(f, s.meanRise) }));
        }
        break;
    case TrendMeasure::WEIGHT:
        out.push_back(Say(f, "trend_weight_first", { f.Weight(s.firstWeight, o.weightUnit) }));
        out.push_back(Say(f, "trend_weight_last", { f.Weight(s.lastWeight, o.weightUnit) }));
        // Last minus first, so a loss is negative: 70.0 to 68.5 gives -1.5.
        out.push_back(Say(f, "trend_weight_change", { f.WeightChange(s.lastWeight - s.firstWeight, o.weightUnit) }));
        // Fat has its own count, since weights can be present without it.
        if (s.fatReadings > 0)
            out.push_back(Say(f, "trend_fat",
                { f.Percent(s.firstFat, 1), f.Percent(s.lastFat, 1), f.PercentChange(s.lastFat - s.firstFat, 1) }));
        break;
    // A mean of 47.3 goes to the formatter as 4.73 with one decimal asked for.
    case TrendMeasure::STRESS:
        // Scores are shown in tenths, as the result and the history show them.
        out.push_back(Say(f, "trend_score", { f.Decimal(s.meanScore / 10.0, 1) }));
        out.push_back(Say(f, "trend_checks", { static_cast<int64_t>(s.checks) }));
        break;
    }
    return out;
}

std::string TrendSummaryText(const TrendSummary& summary, const TrendTextOptions& options)
{
    std::string text;
    for (const std::string& line : TrendSummaryLines(summary, options, DisplayFormat::Current())) {
        // The break goes before a line once there is text, so none trails the last.
        if (!text.empty())
            text += '\n';
        text += line;
    }
    return text;
}

DayOfWeek TrendWeekStart() { return DisplayFormat::FirstDayOfWeek(AppLanguage::Code()); }

} // namespace nv
