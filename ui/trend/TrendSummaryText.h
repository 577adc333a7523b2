#pragma once

// The summary of a week, month or year as people read it: the lines of a page's
// PeriodSummaryText and what `norvane-cli trend` prints, from one builder so both say the same.
//
//   TrendQuery query(band.GetDatabase(), weights.GetDatabase(), SaveData::GetProfile()->stepAim);
//   const TrendSummary s = query.Summarize(measure, period, date, TrendWeekStart());
//   summaryText->SetText(TrendSummaryText(s, { SaveData::GetWeightUnit(), TrendActivityFigure::STEPS }));
//
// Texts come from the string table ("trend_…" keys) and DisplayFormat::Current(), so the string
// table must be loaded and its language set first (a StringManager in the scene does both).

#include "platform/DateTime.h"
#include "platform/display/DisplayFormat.h"
#include "storage/TrendQuery.h"

#include <string>
#include <vector>

namespace nv {

// Which figure the activity page's tab shows: its lines give the total and daily average of it.
enum class TrendActivityFigure { STEPS, DISTANCE, CALORIES };

struct TrendTextOptions {
    WeightUnit weightUnit = WeightUnit::KG;
    TrendActivityFigure activity = TrendActivityFigure::STEPS;
};

// The first line counts the days that hold data, or says that none does; then one line per figure.
std::vector<std::string> TrendSummaryLines(const TrendSummary& summary, const TrendTextOptions& options,
    const DisplayFormat& format);
// The lines joined by "\n" (no newline after the last), in the application's language.
std::string TrendSummaryText(const TrendSummary& summary, const TrendTextOptions& options = {});

// The first day of a week where the application's language is spoken (its locale, with the
// region when the system gives one: "en_GB" starts on Monday, "en_US" on Sunday).
DayOfWeek TrendWeekStart();

} // namespace nv
