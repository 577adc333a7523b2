#pragma once

#include "platform/DateTime.h"
#include "storage/SqliteDatabase.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace nv {

enum class TrendMeasure { STEPS, HEART_RATE, BLOOD_PRESSURE, SLEEP, WEIGHT, STRESS };
enum class TrendPeriod { WEEK, MONTH, YEAR };

std::optional<TrendMeasure> ParseTrendMeasure(std::string_view name);
std::optional<TrendPeriod> ParseTrendPeriod(std::string_view name);

// The local days [from, to) of the period that holds `date`; a week starts on `firstDay`.
struct TrendRange {
    DateTime from;
    DateTime to;
};
TrendRange PeriodRange(TrendPeriod period, DateTime date, DayOfWeek firstDay = DayOfWeek::Monday);

// One bucket of the chart: a day (week, month) or a month (year), and whether it holds data.
struct TrendBucket {
    DateTime start;
    bool hasData = false;
    double value = 0; // steps, resting rate, mean upper pressure, minutes asleep, last weight, mean score
    double value2 = 0; // kcal, mean lower pressure, deep sleep minutes, last body fat
    double value3 = 0; // km
};

// One local day's figures of the five-minute records, as the band store's per-day summary keeps
// them: sums, the usable blood-pressure readings (the highest and lowest as HIGH * 1000 + LOW),
// and the truncated mean of the valid rates of each half hour from the one at or before the
// day's midnight (0: none).
struct DayFigures {
    int records = 0;
    int64_t steps = 0;
    double cal = 0, dis = 0;
    int bpCount = 0;
    int64_t highSum = 0, lowSum = 0;
    int bpTop = 0, bpBottom = 0;
    std::vector<uint8_t> rates;
};

// The period's figures over the days that hold data.
struct TrendSummary {
    TrendMeasure measure = TrendMeasure::STEPS;
    TrendRange range;
    int dataDays = 0;
    std::vector<TrendBucket> buckets;

    // activity
    int64_t totalSteps = 0;
    double totalCal = 0;
    double totalDis = 0;
    int goalDays = 0;
    // heart rate: the mean of the days' resting rates, and the lowest and highest of them
    double restingRate = 0;
    int restingLowest = 0, restingHighest = 0;
    // blood pressure
    double meanHigh = 0, meanLow = 0;
    int highestHigh = 0, highestLow = 0, lowestHigh = 0, lowestLow = 0;
    int readings = 0;
    // sleep, minutes; bed and rise (of each day's longest record) as minutes after midnight
    double meanAsleep = 0, meanDeep = 0, meanBed = 0, meanRise = 0;
    int nights = 0;
    // weight, kg; body fat in percent, from the measurements that have one
    double firstWeight = 0, lastWeight = 0, firstFat = 0, lastFat = 0;
    int fatReadings = 0;
    // stress
    double meanScore = 0;
    int checks = 0;
};

// Per-day aggregates by SQL over indexed DATE_TIME ranges, never a list of five-minute records:
// steps, rates and pressures from the band store's per-day summary (about 365 rows a year),
// which a query brings up to date for the days whose records changed since; sleep, weights and
// stress checks from their own tables.
// `band` is the band store's connection, `weight` the weight store's; either may be absent.
class TrendQuery {
public:
    TrendQuery(SqliteDatabase* band, SqliteDatabase* weight, int stepGoal = 8000)
        : mBand(band)
        , mWeight(weight)
        , mStepGoal(stepGoal)
    {
    }

    TrendSummary Summarize(TrendMeasure measure, TrendPeriod period, DateTime date,
        DayOfWeek firstDay = DayOfWeek::Monday);

private:
    std::string DayTable(const TrendRange& range) const;
    // The period's days as (start, end) in Unix seconds, after `daysBefore` days before it.
    std::vector<std::pair<int64_t, int64_t>> Spans(const TrendRange& range, int daysBefore) const;
    std::vector<DayFigures> FiveMinuteDays(const std::vector<std::pair<int64_t, int64_t>>& days);
    std::vector<DayFigures> SumDays(const std::vector<std::pair<int64_t, int64_t>>& days) const;
    void Steps(TrendSummary& s);
    void HeartRate(TrendSummary& s);
    void BloodPressure(TrendSummary& s);
    void Sleep(TrendSummary& s);
    void Weight(TrendSummary& s);
    void Stress(TrendSummary& s);

    SqliteDatabase* mBand;
    SqliteDatabase* mWeight;
    int mStepGoal;
    std::vector<DateTime> mDays;
    std::optional<bool> mHasSummary;
};

} // namespace nv
