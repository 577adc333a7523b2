/*
 * Turns the stored health records of a week, month or year into chart buckets and headline
 * figures, leaving most of the grouping to SQL. Summarize works out the range, fills mDays and one
 * bucket per day, runs the method for the measure, and for a year folds the days into twelve
 * months. Those methods read mDays through DayTable or Spans, so it has to be filled first. Steps,
 * heart rate and blood pressure go through FiveMinuteDays, which reads stored day rows and has
 * SumDays recompute the stale ones. Sleep, weight and stress query their own tables. A missing
 * store simply yields no data.
 */
#include "storage/TrendQuery.h"

#include "platform/Format.h"
#include "platform/util/Util.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <variant>

namespace nv {
namespace {

// In seconds. SumDays writes the same 1800 inside its SQL, and the stored RATES blobs have one
// byte per slot of this length, so the three must agree.
constexpr int64_t HALF_HOUR = 1800;

// A double is cut toward zero, and a value that is neither an int32 nor a double counts as 0, so
// callers need no null check on an aggregate.
int64_t AsInt(const SqlValue& v)
{
    if (const auto* i = std::get_if<int32_t>(&v))
        return *i;
    if (const auto* d = std::get_if<double>(&v))
        return static_cast<int64_t>(*d);
    return 0;
}

// The counterpart of AsInt for fractional columns: a whole number stored as an integer is widened,
// and other types read as 0.
double AsDouble(const SqlValue& v)
{
    if (const auto* d = std::get_if<double>(&v))
        return *d;
    if (const auto* i = std::get_if<int32_t>(&v))
        return *i;
    return 0;
}

int64_t Unix(DateTime t) { return Util::DateTimeToUnixTime(t); }

// Local clock time as minutes after midnight, so 07:30 gives 450. A time that cannot be converted
// gives 0, the same as midnight.
int MinuteOfDay(int64_t unix)
{
    const auto local = Util::TryUnixTimeToDateTime(unix);
    return local ? local->Hour() * 60 + local->Minute() : 0;
}

std::vector<DataRow> Rows(SqliteDatabase* db, const std::string& query)
{
    // Either store may be absent; an empty result lets each measure carry on as if the period held
    // no records.
    if (!db)
        return {};
    auto table = db->ExecuteQuery(query);
    if (!table)
        return {};
    return std::move(table->Rows);
}

} // namespace

// The match is exact and case-sensitive; an unknown name gives nullopt and leaves the choice of a
// default to the caller.
std::optional<TrendMeasure> ParseTrendMeasure(std::string_view name)
{
    static const std::pair<std::string_view, TrendMeasure> NAMES[] = {
        { "steps", TrendMeasure::STEPS },
        { "heart-rate", TrendMeasure::HEART_RATE },
        { "blood-pressure", TrendMeasure::BLOOD_PRESSURE },
        { "sleep", TrendMeasure::SLEEP },
        { "weight", TrendMeasure::WEIGHT },
        { "stress", TrendMeasure::STRESS },
    };
    for (const auto& [n, m] : NAMES)
        if (n == name)
            return m;
    return std::nullopt;
}

std::optional<TrendPeriod> ParseTrendPeriod(std::string_view name)
{
    if (name == "week")
        return TrendPeriod::WEEK;
    if (name == "month")
        return TrendPeriod::MONTH;
    if (name == "year")
        return TrendPeriod::YEAR;
    return std::nullopt;
}

// The range is half open and starts at midnight of its first day, so neighbouring periods share a
// boundary but no day.
TrendRange PeriodRange(TrendPeriod period, DateTime date, DayOfWeek firstDay)
{
    const DateTime day = date.Date();
    switch (period) {
    case TrendPeriod::WEEK: {
        // Adding 7 keeps the remainder from going negative: a day numbered 0 with a first day
        // numbered 1 gives (0 - 1 + 7) % 7 = 6 days back, and the first day itself gives 0.
        const int back = (static_cast<int>(day.GetDayOfWeek()) - static_cast<int>(firstDay) + 7) % 7;
        const DateTime from = day.AddDays(-back);
        return { from, from.AddDays(7) };
    }
    case TrendPeriod::MONTH: {
        // Starting from the 1st means adding a month lands on the 1st of the next one, whatever
        // the lengths of the two months.
        const DateTime from(day.Year(), day.Month(), 1);
        return { from, from.AddMonths(1) };
    }
    case TrendPeriod::YEAR:
        break;
    }
    const DateTime from(day.Year(), 1, 1);
    return { from, from.AddYears(1) };
}

// The period's local days as (index, start, end) in Unix seconds; each boundary is converted
// on its own, so a day across a clock change keeps its 23 or 25 hours.
std::string TrendQuery::DayTable(const TrendRange& range) const
{
    std::string rows;
    for (size_t i = 0; i < mDays.size(); ++i) {
        // A day ends where the next begins and the last ends at range.to, so the rows leave no gap
        // or overlap.
        const DateTime end = i + 1 < mDays.size() ? mDays[i + 1] : range.to;
        if (!rows.empty())
            rows += ",";
        rows += Format("({0},{1},{2})", static_cast<int64_t>(i), Unix(mDays[i]), Unix(end));
    }
    // The queries join their records to D and return D.I, which is the index into mDays and into
    // the day buckets.
    return "WITH D(I, A, B) AS (VALUES " + rows + ") ";
}

TrendSummary TrendQuery::Summarize(TrendMeasure measure, TrendPeriod period, DateTime date, DayOfWeek firstDay)
{
    TrendSummary s;
    s.measure = measure;
    s.range = PeriodRange(period, date, firstDay);
    // The same object can be asked again for another period, so the days of the previous call are
    // dropped first. DayTable and Spans depend on this list.
    mDays.clear();
    for (DateTime d = s.range.from; d < s.range.to; d = d.AddDays(1))
        mDays.push_back(d);
    // One bucket per day in the order of mDays, including days without data, so that an index
    // returned by SQL can be used directly.
    s.buckets.resize(mDays.size());
    for (size_t i = 0; i < mDays.size(); ++i)
        s.buckets[i].start = mDays[i];

    switch (measure) {
    case TrendMeasure::STEPS: Steps(s); break;
    case TrendMeasure::HEART_RATE: HeartRate(s); break;
    case TrendMeasure::BLOOD_PRESSURE: BloodPressure(s); break;
    case TrendMeasure::SLEEP: Sleep(s); break;
    case TrendMeasure::WEIGHT: Weight(s); break;
    case TrendMeasure::STRESS: Stress(s); break;
    }
    // Counted before the year is folded into months, so dataDays means days for every period.
    for (const auto& b : s.buckets)
        s.dataDays += b.hasData ? 1 : 0;

    if (period == TrendPeriod::YEAR) {
        // A bar per month: the mean of its days with data (weight: the month's last).
        std::vector<TrendBucket> months(12);
        // Days with data per month, the divisor for the mean; a month left at 0 keeps hasData
        // false and is never divided.
        std::vector<int> counts(12, 0);
        for (int m = 0; m < 12; ++m)
            months[m].start = DateTime(s.range.from.Year(), m + 1, 1);
        for (const auto& b : s.buckets) {
            if (!b.hasData)
                continue;
            auto& m = months[b.start.Month() - 1];
            m.hasData = true;
            // Buckets run in date order, so plain assignment leaves the month's last weighed day
            // standing.
            if (measure == TrendMeasure::WEIGHT) {
                m.value = b.value;
                m.value2 = b.value2;
            } else {
                m.value += b.value;
                m.value2 += b.value2;
                m.value3 += b.value3;
            }
            ++counts[b.start.Month() - 1];
        }
        if (measure != TrendMeasure::WEIGHT)
            for (int m = 0; m < 12; ++m)
                if (counts[m] > 0) {
                    // Each day weighs the same here, however many readings it had. Days averaging
                    // 120 from ten readings and 130 from one give a bar of 125, while meanHigh,
                    // taken over the readings, is about 120.9.
                    months[m].value /= counts[m];
                    months[m].value2 /= counts[m];
                    months[m].value3 /= counts[m];
                }
        s.buckets = std::move(months);
    }
    return s;
}

namespace {

// (start, end) of local days in Unix seconds, each boundary converted on its own.
using Span = std::pair<int64_t, int64_t>;

// Same shape as DayTable, but for a list of days that may have gaps, as the stale ones do. The
// list must not be empty, since VALUES needs at least one row; SumDays returns before that.
std::string SpanTable(const std::vector<Span>& days)
{
    std::string rows;
    for (size_t i = 0; i < days.size(); ++i)
        rows += Format(i ? ",({0},{1},{2})" : "({0},{1},{2})", static_cast<int64_t>(i), days[i].first, days[i].second);
    return "WITH D(I, A, B) AS (VALUES " + rows + ") ";
}

// The half hours of a day's rate series start on the half hour at or before its midnight.
int64_t FirstSlot(int64_t dayStart) { return dayStart - ((dayStart % HALF_HOUR) + HALF_HOUR) % HALF_HOUR; }

// A day's sleep is what ends in it: the night that ends that morning, as the day pages show
// "the night before", and the naps of the day. A record lasts under a day, so the start's
// index bounds the search.
constexpr const char* SLEEP_OF_DAY = "S.SLEEP_DOWN >= D.A - 86400 AND S.SLEEP_DOWN < D.B AND S.SLEEP_UP >= D.A AND S.SLEEP_UP < D.B";

// Readings outside these bounds are left out of the counts, sums and extremes. Both upper limits
// are below 1000, which is what lets HIGH * 1000 + LOW be split again without loss.
constexpr const char* VALID_BP = "O.HIGH_VALUE >= 60 AND O.HIGH_VALUE <= 300 AND O.LOW_VALUE >= 20 AND O.LOW_VALUE <= 200";

} // namespace

// The figures of `days` from their five-minute records: three grouped statements over the
// days' indexed ranges.
std::vector<DayFigures> TrendQuery::SumDays(const std::vector<Span>& days) const
{
    std::vector<DayFigures> out(days.size());
    if (days.empty())
        return out;
    const std::string table = SpanTable(days);
    for (const auto& r : Rows(mBand,
             table + "SELECT D.I, COUNT(*), SUM(O.STEP_VALUE), SUM(O.CAL_VALUE), SUM(O.DIS_VALUE) FROM D "
                     "JOIN ORIGIN_DATA O ON O.DATE_TIME >= D.A AND O.DATE_TIME < D.B GROUP BY D.I")) {
        // Days without records produce no row and keep their zeros, so records == 0 marks an empty
        // day.
        DayFigures& f = out[static_cast<size_t>(AsInt(r.At(0)))];
        f.records = static_cast<int>(AsInt(r.At(1)));
        f.steps = AsInt(r.At(2));
        f.cal = AsDouble(r.At(3));
        f.dis = AsDouble(r.At(4));
    }
    // A reading as HIGH * 1000 + LOW orders by the upper pressure, then the lower.
    for (const auto& r : Rows(mBand,
             table + "SELECT D.I, COUNT(*), SUM(O.HIGH_VALUE), SUM(O.LOW_VALUE), MAX(O.HIGH_VALUE * 1000 + O.LOW_VALUE), "
                     "MIN(O.HIGH_VALUE * 1000 + O.LOW_VALUE) FROM D JOIN ORIGIN_DATA O ON O.DATE_TIME >= D.A AND "
                     "O.DATE_TIME < D.B WHERE "
                 + VALID_BP + " GROUP BY D.I")) {
        DayFigures& f = out[static_cast<size_t>(AsInt(r.At(0)))];
        f.bpCount = static_cast<int>(AsInt(r.At(1)));
        f.highSum = AsInt(r.At(2));
        f.lowSum = AsInt(r.At(3));
        f.bpTop = static_cast<int>(AsInt(r.At(4)));
        f.bpBottom = static_cast<int>(AsInt(r.At(5)));
    }
    // Half-hour means as the day graph takes them: valid rates only, truncated.
    for (const auto& r : Rows(mBand,
             table + "SELECT D.I, O.DATE_TIME - O.DATE_TIME % 1800, SUM(O.RATE_VALUE), COUNT(*) FROM D JOIN ORIGIN_DATA O "
                     "ON O.DATE_TIME >= D.A AND O.DATE_TIME < D.B WHERE O.RATE_VALUE >= 30 AND O.RATE_VALUE <= 200 "
                     "GROUP BY D.I, 2")) {
        const size_t i = static_cast<size_t>(AsInt(r.At(0)));
        DayFigures& f = out[i];
        // Sized on the day's first valid rate, rounding up so a partial last slot counts. With
        // midnight on a half hour, a 24-hour day gets 48 slots and days of 23 or 25 hours get 46
        // or 50. A day without valid rates keeps an empty vector.
        if (f.rates.empty())
            f.rates.assign(static_cast<size_t>((days[i].second - FirstSlot(days[i].first) + HALF_HOUR - 1) / HALF_HOUR), 0);
        // Both the SQL slot and FirstSlot are aligned to multiples of 1800 in Unix time, so the
        // division is exact.
        const auto k = static_cast<size_t>((AsInt(r.At(1)) - FirstSlot(days[i].first)) / HALF_HOUR);
        // The query admits rates from 30 to 200 only, so a mean fits in a byte and is never 0, the
        // mark of an empty slot. Three rates summing to 215 give 71.
        if (k < f.rates.size())
            f.rates[k] = static_cast<uint8_t>(AsInt(r.At(2)) / std::max<int64_t>(1, AsInt(r.At(3))));
    }
    return out;
}

// The figures of each of `days` (consecutive local days): from the per-day summary where it is
// current, summed from the records for the days whose hours changed since, which a writable
// store then keeps. A store without the summary (an old file opened to read) sums every day.
std::vector<DayFigures> TrendQuery::FiveMinuteDays(const std::vector<Span>& days)
{
    // The result still has one entry per day, so callers can index it without checking for the
    // store.
    if (days.empty() || !mBand)
        return std::vector<DayFigures>(days.size());
    // Relies on the days being sorted and consecutive, as Spans builds them; the binary search
    // below needs the same order.
    const int64_t from = days.front().first, to = days.back().second;
    // Looked up once per TrendQuery and remembered, including a negative answer.
    if (!mHasSummary)
        mHasSummary = !Rows(mBand, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'DAY_SUMMARY'").empty();
    if (!*mHasSummary)
        return SumDays(days);

    // Stale marks are per UTC hour while days are local, so one hour can touch two days. With
    // midnight at 18:30 UTC, the hour from 18:00 makes both the ending and the starting day stale.
    std::vector<bool> stale(days.size(), false);
    // The bounds are slightly wide and may bring in an hour that only borders the range; the
    // overlap test in the loop decides.
    const auto hours = Rows(mBand, Format("SELECT HOUR FROM DAY_SUMMARY_STALE WHERE HOUR >= {0} AND HOUR <= {1}",
                                       (from - 3599) / 3600, to / 3600));
    for (const auto& r : hours) {
        const int64_t a = AsInt(r.At(0)) * 3600, b = a + 3600;
        for (size_t i = 0; i < days.size(); ++i)
            if (a < days[i].second && b > days[i].first)
                stale[i] = true;
    }
    std::vector<DayFigures> out(days.size());
    for (const auto& r : Rows(mBand,
             Format("SELECT DAY, RECORDS, STEPS, CAL, DIS, BP_COUNT, HIGH_SUM, LOW_SUM, BP_TOP, BP_BOTTOM, RATES "
                    "FROM DAY_SUMMARY WHERE DAY >= {0} AND DAY < {1} ORDER BY DAY",
                 from, to))) {
        const int64_t day = AsInt(r.At(0));
        // Only the start is compared, so the 0 in the key plays no part.
        const auto at = std::lower_bound(days.begin(), days.end(), Span { day, 0 },
            [](const Span& x, const Span& y) { return x.first < y.first; });
        // A stored row counts only if its DAY is exactly the start of a requested day.
        if (at == days.end() || at->first != day)
            continue;
        DayFigures& f = out[static_cast<size_t>(at - days.begin())];
        f.records = static_cast<int>(AsInt(r.At(1)));
        f.steps = AsInt(r.At(2));
        f.cal = AsDouble(r.At(3));
        f.dis = AsDouble(r.At(4));
        f.bpCount = static_cast<int>(AsInt(r.At(5)));
        f.highSum = AsInt(r.At(6));
        f.lowSum = AsInt(r.At(7));
        f.bpTop = static_cast<int>(AsInt(r.At(8)));
        f.bpBottom = static_cast<int>(AsInt(r.At(9)));
        // RATES is stored as null when the day had no valid rates; the vector then stays empty.
        if (const auto* blob = std::get_if<std::vector<uint8_t>>(&r.At(10)))
            f.rates = *blob;
    }
    // Nothing is marked, so the stored rows stand as read and no five-minute record is touched.
    if (hours.empty())
        return out;

    std::vector<Span> changed;
    for (size_t i = 0; i < days.size(); ++i)
        if (stale[i])
            changed.push_back(days[i]);
    const std::vector<DayFigures> fresh = SumDays(changed);
    // The changed days were collected in this same order, so j walks through their fresh figures
    // in step and replaces what the summary gave.
    for (size_t i = 0, j = 0; i < days.size(); ++i)
        if (stale[i])
            out[i] = fresh[j++];
    // The figures returned are up to date even when they cannot be stored; the marks then remain
    // and the next query sums those days again.
    if (mBand->IsReadOnly() || !mBand->CanExQuery())
        return out;
    // Keep what was summed; an hour stays marked while a day outside these touches it.
    mBand->InTransaction([&] {
        // Rows and marks change in one transaction, so a mark is not dropped without the figures
        // that justify it.
        for (size_t j = 0; j < changed.size(); ++j) {
            const DayFigures& f = fresh[j];
            // A day whose records are gone loses its row, so that old sums do not reappear once
            // the mark is removed.
            if (f.records == 0) {
                mBand->ExecuteNonQuery("DELETE FROM DAY_SUMMARY WHERE DAY = ?1", { SqlParam(changed[j].first) });
                continue;
            }
            // The values are bound by position without column names, so their order must follow
            // the table's columns; the second is the day's end.
            mBand->ExecuteNonQuery("INSERT OR REPLACE INTO DAY_SUMMARY VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)",
                { SqlParam(changed[j].first), SqlParam(changed[j].second), SqlParam(int64_t { f.records }), SqlParam(f.steps),
                    SqlParam(f.cal), SqlParam(f.dis), SqlParam(int64_t { f.bpCount }), SqlParam(f.highSum),
                    SqlParam(f.lowSum), SqlParam(int64_t { f.bpTop }), SqlParam(int64_t { f.bpBottom }),
                    f.rates.empty() ? SqlParam() : SqlParam(f.rates) });
        }
        // Only hours wholly inside the range are cleared, because every day they touch was just
        // summed. An hour from 18:00 with the range starting at 18:30 stays marked for the day
        // before.
        mBand->ExecuteNonQuery("DELETE FROM DAY_SUMMARY_STALE WHERE HOUR * 3600 >= ?1 AND HOUR * 3600 + 3600 <= ?2",
            { SqlParam(from), SqlParam(to) });
    });
    return out;
}

// With daysBefore at 1, entry 0 is the day before the period and bucket i matches entry i + 1;
// with 0 the indexes are equal.
std::vector<std::pair<int64_t, int64_t>> TrendQuery::Spans(const TrendRange& range, int daysBefore) const
{
    std::vector<Span> spans;
    for (int i = daysBefore; i > 0; --i)
        spans.emplace_back(Unix(mDays.front().AddDays(-i)), Unix(mDays.front().AddDays(-i + 1)));
    for (size_t i = 0; i < mDays.size(); ++i)
        spans.emplace_back(Unix(mDays[i]), Unix(i + 1 < mDays.size() ? mDays[i + 1] : range.to));
    return spans;
}

void TrendQuery::Steps(TrendSummary& s)
{
    const auto days = FiveMinuteDays(Spans(s.range, 0));
    for (size_t i = 0; i < days.size(); ++i) {
        const DayFigures& f = days[i];
        // A day with records but no steps still counts as data and gets a bar of 0; only a day
        // without records is skipped.
        if (f.records == 0)
            continue;
        auto& b = s.buckets[i];
        b.hasData = true;
        b.value = static_cast<double>(f.steps);
        s.totalSteps += f.steps;
        s.totalCal += f.cal;
        s.totalDis += f.dis;
        s.goalDays += f.steps >= mStepGoal ? 1 : 0;
    }
}

void TrendQuery::HeartRate(TrendSummary& s)
{
    // The half hours from the day before the period on, since a night starts the evening before.
    const auto spans = Spans(s.range, 1);
    const auto days = FiveMinuteDays(spans);
    // Keyed by the slot's start across all days, so a night can be walked through midnight without
    // changing lists.
    std::map<int64_t, int> means;
    for (size_t d = 0; d < days.size(); ++d)
        for (size_t k = 0; k < days[d].rates.size(); ++k)
            if (days[d].rates[k] > 0)
                means[FirstSlot(spans[d].first) + static_cast<int64_t>(k) * HALF_HOUR] = days[d].rates[k];
    const auto nights = Rows(mBand,
        DayTable(s.range) + "SELECT D.I, S.SLEEP_DOWN, S.SLEEP_UP FROM D JOIN SLEEP_DATA S ON " + SLEEP_OF_DAY);
    // A day may have several sleep records, naps included, and all of them are searched for the
    // lowest mean.
    std::vector<std::vector<std::pair<int64_t, int64_t>>> sleep(s.buckets.size());
    for (const auto& r : nights)
        sleep[AsInt(r.At(0))].emplace_back(AsInt(r.At(1)), AsInt(r.At(2)));

    double sum = 0;
    int counted = 0;
    for (size_t i = 0; i < s.buckets.size(); ++i) {
        // The lowest half-hour mean of the night, or of the day when the night has none.
        int lowest = std::numeric_limits<int>::max();
        // The start is rounded down so that the slot holding the bedtime counts: asleep at 23:10
        // and up at 07:10 covers the slots from 23:00 to 07:00 inclusive.
        for (const auto& [down, up] : sleep[i])
            for (auto it = means.lower_bound(down - down % HALF_HOUR); it != means.end() && it->first < up; ++it)
                lowest = std::min(lowest, it->second);
        if (lowest == std::numeric_limits<int>::max()) {
            // The spans start one day before the period, hence i + 1.
            const auto& [a, b] = spans[i + 1];
            for (auto it = means.lower_bound(a); it != means.end() && it->first < b; ++it)
                lowest = std::min(lowest, it->second);
        }
        if (lowest == std::numeric_limits<int>::max())
            continue;
        s.buckets[i].hasData = true;
        s.buckets[i].value = lowest;
        // The first day seeds both extremes; otherwise the initial 0 would win every minimum.
        s.restingLowest = counted == 0 ? lowest : std::min(s.restingLowest, lowest);
        s.restingHighest = counted == 0 ? lowest : std::max(s.restingHighest, lowest);
        sum += lowest;
        ++counted;
    }
    s.restingRate = counted > 0 ? sum / counted : 0;
}

// Day values are means of that day's readings, while the period's means divide the summed
// pressures by all readings, so days with more readings weigh more.
void TrendQuery::BloodPressure(TrendSummary& s)
{
    const auto days = FiveMinuteDays(Spans(s.range, 0));
    int64_t high = 0, low = 0;
    int top = 0, bottom = std::numeric_limits<int>::max();
    for (size_t i = 0; i < days.size(); ++i) {
        const DayFigures& f = days[i];
        if (f.bpCount == 0)
            continue;
        auto& b = s.buckets[i];
        b.hasData = true;
        b.value = static_cast<double>(f.highSum) / f.bpCount;
        b.value2 = static_cast<double>(f.lowSum) / f.bpCount;
        high += f.highSum;
        low += f.lowSum;
        s.readings += f.bpCount;
        top = std::max(top, f.bpTop);
        bottom = std::min(bottom, f.bpBottom);
    }
    // Returns before the divisions and before bottom, still at its starting maximum, could be
    // split into pressures.
    if (s.readings == 0)
        return;
    s.meanHigh = static_cast<double>(high) / s.readings;
    s.meanLow = static_cast<double>(low) / s.readings;
    // Undoes the packing: 135085 gives 135 over 85. Both numbers come from one reading rather than
    // being separate extremes.
    s.highestHigh = top / 1000;
    s.highestLow = top % 1000;
    s.lowestHigh = bottom / 1000;
    s.lowestLow = bottom % 1000;
}

// SLEEP_DOWN and SLEEP_UP are bare columns beside a single MAX, and SQLite fills those from the
// row holding the maximum, here the longest record. A second MIN or MAX in the statement would end
// that guarantee.
void TrendQuery::Sleep(TrendSummary& s)
{
    // A day's bed and rise are those of its longest record, the night; a nap adds to the time
    // asleep but moves neither.
    const auto rows = Rows(mBand,
        DayTable(s.range) + "SELECT D.I, SUM(S.ALL_SLEEP_TIME), SUM(S.DEEP_SLEEP_TIME), MAX(S.ALL_SLEEP_TIME), "
                            "S.SLEEP_DOWN, S.SLEEP_UP FROM D JOIN SLEEP_DATA S ON "
            + SLEEP_OF_DAY + " GROUP BY D.I");
    double asleep = 0, deep = 0, bed = 0, rise = 0;
    for (const auto& r : rows) {
        auto& b = s.buckets[AsInt(r.At(0))];
        b.hasData = true;
        b.value = static_cast<double>(AsInt(r.At(1)));
        b.value2 = static_cast<double>(AsInt(r.At(2)));
        asleep += b.value;
        deep += b.value2;
        // Bed times are averaged around noon so that 23:00 and 01:00 give midnight.
        bed += (MinuteOfDay(AsInt(r.At(4))) + 720) % 1440;
        rise += MinuteOfDay(AsInt(r.At(5)));
    }
    if (rows.empty())
        return;
    // There is one row per day with sleep, so the means are per day and a nap does not raise the
    // divisor.
    const auto n = static_cast<double>(rows.size());
    s.meanAsleep = asleep / n;
    s.meanDeep = deep / n;
    s.nights = static_cast<int>(rows.size());
    // Turns the noon-based mean back: 23:00 and 01:00 were added as 660 and 780, their mean is
    // 720, and 720 + 720 modulo 1440 is 0, midnight. Rise times are averaged as they are.
    s.meanBed = std::fmod(bed / n + 720, 1440);
    s.meanRise = rise / n;
}

// As in Sleep, the single MAX makes SQLite take weight and fat from the row with the latest
// DATE_TIME. The first and last figures come from separate queries over the single measurements.
void TrendQuery::Weight(TrendSummary& s)
{
    // The day's last measurement stands for the day, as on the weight graph.
    const auto rows = Rows(mWeight,
        DayTable(s.range) + "SELECT D.I, MAX(W.DATE_TIME), W.WEIGHT_SUM, W.FAT_RATE FROM D "
                            "JOIN WEIGHT_DATA W ON W.DATE_TIME >= D.A AND W.DATE_TIME < D.B GROUP BY D.I");
    for (const auto& r : rows) {
        auto& b = s.buckets[AsInt(r.At(0))];
        b.hasData = true;
        b.value = AsDouble(r.At(2));
        b.value2 = AsDouble(r.At(3));
    }
    const std::string range = Format("FROM WEIGHT_DATA WHERE DATE_TIME >= {0} AND DATE_TIME < {1} ORDER BY DATE_TIME",
        Unix(s.range.from), Unix(s.range.to));
    // This is the period's earliest weighing, which can differ from the first bucket when that day
    // has several, since the bucket keeps the day's latest.
    const auto first = Rows(mWeight, "SELECT WEIGHT_SUM " + range + " LIMIT 1");
    const auto last = Rows(mWeight, "SELECT WEIGHT_SUM " + range + " DESC LIMIT 1");
    if (first.empty() || last.empty())
        return;
    s.firstWeight = AsDouble(first[0].At(0));
    s.lastWeight = AsDouble(last[0].At(0));
    // A weighing without a body-fat reading (0) says nothing about the fat trend.
    const std::string withFat = Format("FROM WEIGHT_DATA WHERE DATE_TIME >= {0} AND DATE_TIME < {1} AND FAT_RATE > 0",
        Unix(s.range.from), Unix(s.range.to));
    const auto fat = Rows(mWeight,
        "SELECT (SELECT FAT_RATE " + withFat + " ORDER BY DATE_TIME LIMIT 1), (SELECT FAT_RATE " + withFat
            + " ORDER BY DATE_TIME DESC LIMIT 1), (SELECT COUNT(*) " + withFat + ")");
    // The outer SELECT returns a row even when no measurement has fat, so the count, not the row,
    // tells whether the two values mean anything.
    if (!fat.empty() && AsInt(fat[0].At(2)) > 0) {
        s.firstFat = AsDouble(fat[0].At(0));
        s.lastFat = AsDouble(fat[0].At(1));
        s.fatReadings = static_cast<int>(AsInt(fat[0].At(2)));
    }
}

void TrendQuery::Stress(TrendSummary& s)
{
    const auto rows = Rows(mBand,
        DayTable(s.range) + "SELECT D.I, SUM(H.STRESS_VALUE), COUNT(*) FROM D "
                            "JOIN STRESS_CHECK_HISTORY H ON H.DATE_TIME >= D.A AND H.DATE_TIME < D.B GROUP BY D.I");
    int64_t total = 0;
    for (const auto& r : rows) {
        auto& b = s.buckets[AsInt(r.At(0))];
        // A grouped row exists only for a day with at least one check, so dividing by n cannot hit
        // zero.
        const int64_t n = AsInt(r.At(2));
        b.hasData = true;
        b.value = static_cast<double>(AsInt(r.At(1))) / n;
        total += AsInt(r.At(1));
        s.checks += static_cast<int>(n);
    }
    // Averaged over the checks, not over the days, so a day with many checks weighs more.
    s.meanScore = s.checks > 0 ? static_cast<double>(total) / s.checks : 0;
}

} // namespace nv
