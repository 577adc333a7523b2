// The display texts of one day: every text of the top screen and of the activity page (its
// totals and 48 half-hour rows), formatted through the display service in German and Japanese,
// against snprintf of the same numbers in fixed forms.
#include "platform/display/DisplayFormat.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace nv {
namespace {

struct Day {
    DateTime date;
    int steps, aim, maxSteps, bpm, high, low;
    DateTime latest, sleepDown, sleepUp;
    double weightKg, km, kcal;
    int sleepMinutes, deepMinutes, lightMinutes;
    std::array<int, 48> rowSteps;
    std::array<double, 48> rowKm, rowKcal;
};

// Thirty days of plausible values, different each day.
std::vector<Day> Days()
{
    std::vector<Day> days;
    for (int d = 0; d < 30; ++d) {
        Day day {};
        day.date = DateTime(2027, 1, 1).AddDays(d);
        day.steps = 8000 + d * 377;
        day.aim = 10000;
        day.maxSteps = 1200 + d * 13;
        day.bpm = 55 + d % 20;
        day.high = 110 + d;
        day.low = 70 + d % 15;
        day.latest = day.date.AddMinutes(17 * 60 + d);
        day.sleepDown = day.date.AddMinutes(-60 + d);
        day.sleepUp = day.date.AddMinutes(7 * 60 + 2 * d);
        day.weightKg = 60.0 + d * 0.1;
        day.km = 5.0 + d * 0.13;
        day.kcal = 300 + d * 7;
        day.sleepMinutes = 420 + d;
        day.deepMinutes = 90 + d;
        day.lightMinutes = 300 + d;
        for (int i = 0; i < 48; ++i) {
            day.rowSteps[static_cast<size_t>(i)] = (i * 37 + d * 11) % 900;
            day.rowKm[static_cast<size_t>(i)] = day.rowSteps[static_cast<size_t>(i)] * 0.0007;
            day.rowKcal[static_cast<size_t>(i)] = day.rowSteps[static_cast<size_t>(i)] * 0.04;
        }
        days.push_back(day);
    }
    return days;
}

size_t FormatDay(const DisplayFormat& f, const Day& day)
{
    size_t bytes = 0;
    const auto keep = [&bytes](const std::string& s) { bytes += s.size(); };
    // Top screen.
    keep(f.Integer(day.steps));
    keep(f.Integer(day.aim));
    keep(f.Integer(day.maxSteps));
    keep(f.Time(day.latest));
    keep(f.BeatsPerMinute(day.bpm));
    keep(f.Time(day.latest));
    keep(f.BloodPressure(day.high, day.low));
    keep(f.TimeRange(day.sleepDown, day.sleepUp));
    keep(f.Weight(day.weightKg, WeightUnit::KG));
    // Activity page: heading, totals, rows (time and the three kinds).
    keep(f.DateWithWeekday(day.date));
    keep(f.Integer(day.steps));
    keep(f.Kilometres(day.km, 1));
    keep(f.Kilocalories(static_cast<int>(day.kcal)));
    for (int i = 0; i < 48; ++i) {
        keep(f.Time(i / 2, i % 2 * 30));
        keep(f.Integer(day.rowSteps[static_cast<size_t>(i)]));
        keep(f.Decimal(day.rowKm[static_cast<size_t>(i)], 2));
        keep(f.Decimal(day.rowKcal[static_cast<size_t>(i)], 1));
    }
    return bytes;
}

size_t PrintDay(const Day& day)
{
    size_t bytes = 0;
    char b[64];
    const auto keep = [&bytes](int n) { bytes += static_cast<size_t>(n); };
    keep(std::snprintf(b, sizeof b, "%d", day.steps));
    keep(std::snprintf(b, sizeof b, "%d", day.aim));
    keep(std::snprintf(b, sizeof b, "%d", day.maxSteps));
    keep(std::snprintf(b, sizeof b, "%02d:%02d", day.latest.Hour(), day.latest.Minute()));
    keep(std::snprintf(b, sizeof b, "%d bpm", day.bpm));
    keep(std::snprintf(b, sizeof b, "%02d:%02d", day.latest.Hour(), day.latest.Minute()));
    keep(std::snprintf(b, sizeof b, "%d/%d mmHg", day.high, day.low));
    keep(std::snprintf(b, sizeof b, "%02d:%02d-%02d:%02d", day.sleepDown.Hour(), day.sleepDown.Minute(), day.sleepUp.Hour(),
        day.sleepUp.Minute()));
    keep(std::snprintf(b, sizeof b, "%.1f kg", day.weightKg));
    keep(std::snprintf(b, sizeof b, "%04d-%02d-%02d", day.date.Year(), day.date.Month(), day.date.Day()));
    keep(std::snprintf(b, sizeof b, "%d", day.steps));
    keep(std::snprintf(b, sizeof b, "%.1f km", day.km));
    keep(std::snprintf(b, sizeof b, "%d kcal", static_cast<int>(day.kcal)));
    for (int i = 0; i < 48; ++i) {
        keep(std::snprintf(b, sizeof b, "%02d:%02d", i / 2, i % 2 * 30));
        keep(std::snprintf(b, sizeof b, "%d", day.rowSteps[static_cast<size_t>(i)]));
        keep(std::snprintf(b, sizeof b, "%.2f", day.rowKm[static_cast<size_t>(i)]));
        keep(std::snprintf(b, sizeof b, "%.1f", day.rowKcal[static_cast<size_t>(i)]));
    }
    return bytes;
}

const std::vector<Day>& TheDays()
{
    static const std::vector<Day> days = Days();
    return days;
}

// As the application holds the service: one per language, its texts kept across refreshes.
void BM_FormatDayTexts(benchmark::State& state, const char* locale)
{
    const DisplayFormat f(locale);
    size_t d = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(FormatDay(f, TheDays()[d++ % TheDays().size()]));
}
BENCHMARK_CAPTURE(BM_FormatDayTexts, de, "de");
BENCHMARK_CAPTURE(BM_FormatDayTexts, ja, "ja");

// Values never formatted before by a service in use: every text misses the kept texts and goes
// through ICU (a new day's numbers; the times of day repeat, as they do).
void BM_FormatDayTextsNewValues(benchmark::State& state, const char* locale)
{
    const DisplayFormat f(locale);
    FormatDay(f, TheDays()[0]);
    int64_t n = 0;
    for (auto _ : state) {
        Day day = TheDays()[static_cast<size_t>(n % 30)];
        const int shift = static_cast<int>(++n);
        day.steps += shift;
        day.maxSteps += shift;
        day.weightKg += shift * 0.1;
        day.km += shift * 0.01;
        day.kcal += shift;
        day.high = 100 + shift % 97;
        day.low = 50 + shift % 43;
        for (size_t i = 0; i < 48; ++i) {
            day.rowSteps[i] += shift;
            day.rowKm[i] += shift * 0.01;
            day.rowKcal[i] += shift * 0.1;
        }
        benchmark::DoNotOptimize(FormatDay(f, day));
    }
}
BENCHMARK_CAPTURE(BM_FormatDayTextsNewValues, de, "de");
BENCHMARK_CAPTURE(BM_FormatDayTextsNewValues, ja, "ja");

// A day never formatted before: a fresh service each time (its ICU formatters made anew).
void BM_FormatDayTextsFirstTime(benchmark::State& state, const char* locale)
{
    size_t d = 0;
    for (auto _ : state) {
        const DisplayFormat f(locale);
        benchmark::DoNotOptimize(FormatDay(f, TheDays()[d++ % TheDays().size()]));
    }
}
BENCHMARK_CAPTURE(BM_FormatDayTextsFirstTime, de, "de");
BENCHMARK_CAPTURE(BM_FormatDayTextsFirstTime, ja, "ja");

void BM_FormatDayTextsSnprintf(benchmark::State& state)
{
    size_t d = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(PrintDay(TheDays()[d++ % TheDays().size()]));
}
BENCHMARK(BM_FormatDayTextsSnprintf);

} // namespace
} // namespace nv

BENCHMARK_MAIN();
