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

constexpr int64_t HALF_HOUR = 1800;

int64_t AsInt(const SqlValue& v)
{
    if (const auto* i = std::get_if<int32_t>(&v))
        return *i;
    if (const auto* d = std::get_if<double>(&v))
        return static_cast<int64_t>(*d);
    return 0;
}

double AsDouble(const SqlValue& v)
{
    if (const auto* d = std::get_if<double>(&v))
        return *d;
    if (const auto* i = std::get_if<int32_t>(&v))
        return *i;
    return 0;
}

int64_t Unix(DateTime t) { return Util::DateTimeToUnixTime(t); }

int MinuteOfDay(int64_t unix)
{
    const auto local = Util::TryUnixTimeToDateTime(unix);
    return local ? local->Hour() * 60 + local->Minute() : 0;
}

std::vector<DataRow> Rows(SqliteDatabase* db, const std::string& query)
{
    if (!db)
        return {};
    auto table = db->ExecuteQuery(query);
    if (!table)
        return {};
    return std::move(table->Rows);
}

} // namespace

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

TrendRange PeriodRange(TrendPeriod period, DateTime date, DayOfWeek firstDay)
{
    const DateTime day = date.Date();
    switch (period) {
    case TrendPeriod::WEEK: {
        const int back = (static_cast<int>(day.GetDayOfWeek()) - static_cast<int>(firstDay) + 7) % 7;
        const DateTime from = day.AddDays(-back);
        return { from, from.AddDays(7) };
    }
    case TrendPeriod::MONTH: {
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
        const DateTime end = i + 1 < mDays.size() ? mDays[i + 1] : range.to;
        if (!rows.empty())
            rows += ",";
        rows += Format("({0},{1},{2})", static_cast<int64_t>(i), Unix(mDays[i]), Unix(end));
    }
    return "WITH D(I, A, B) AS (VALUES " + rows + ") ";
}

TrendSummary TrendQuery::Summarize(TrendMeasure measure, TrendPeriod period, DateTime date, DayOfWeek firstDay)
{
    TrendSummary s;
    s.measure = measure;
    s.range = PeriodRange(period, date, firstDay);
    mDays.clear();
    for (DateTime d = s.range.from; d < s.range.to; d = d.AddDays(1))
        mDays.push_back(d);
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
    for (const auto& b : s.buckets)
        s.dataDays += b.hasData ? 1 : 0;

    if (period == TrendPeriod::YEAR) {
        // A bar per month: the mean of its days with data (weight: the month's last).
        std::vector<TrendBucket> months(12);
        std::vector<int> counts(12, 0);
        for (int m = 0; m < 12; ++m)
            months[m].start = DateTime(s.range.from.Year(), m + 1, 1);
        for (const auto& b : s.buckets) {
            if (!b.hasData)
                continue;
            auto& m = months[b.start.Month() - 1];
            m.hasData = true;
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
                    months[m].value /= counts[m];
                    months[m].value2 /= counts[m];
                    months[m].value3 /= counts[m];
                }
        s.buckets = std::move(months);
    }
    return s;
}

void TrendQuery::Steps(TrendSummary& s)
{
    const auto rows = Rows(mBand,
        DayTable(s.range) + "SELECT D.I, SUM(O.STEP_VALUE), SUM(O.CAL_VALUE), SUM(O.DIS_VALUE) FROM D "
                            "JOIN ORIGIN_DATA O ON O.DATE_TIME >= D.A AND O.DATE_TIME < D.B GROUP BY D.I");
    for (const auto& r : rows) {
        auto& b = s.buckets[AsInt(r.At(0))];
        const int64_t steps = AsInt(r.At(1));
        b.hasData = true;
        b.value = static_cast<double>(steps);
        b.value2 = AsDouble(r.At(2));
        b.value3 = AsDouble(r.At(3));
        s.totalSteps += steps;
        s.totalCal += b.value2;
        s.totalDis += b.value3;
        s.goalDays += steps >= mStepGoal ? 1 : 0;
    }
}

void TrendQuery::HeartRate(TrendSummary& s)
{
    // Half-hour means as the day graph takes them (valid rates only, truncated), from the day
    // before the period on, since a night starts the evening before.
    const int64_t from = Unix(s.range.from.AddDays(-1));
    const int64_t to = Unix(s.range.to);
    const auto slots = Rows(mBand,
        Format("SELECT DATE_TIME - DATE_TIME % 1800, SUM(RATE_VALUE), COUNT(*) FROM ORIGIN_DATA "
               "WHERE DATE_TIME >= {0} AND DATE_TIME < {1} AND RATE_VALUE >= 30 AND RATE_VALUE <= 200 "
               "GROUP BY DATE_TIME - DATE_TIME % 1800",
            from, to));
    std::map<int64_t, int> means;
    for (const auto& r : slots)
        means[AsInt(r.At(0))] = static_cast<int>(AsInt(r.At(1)) / std::max<int64_t>(1, AsInt(r.At(2))));
    const auto nights = Rows(mBand,
        DayTable(s.range) + "SELECT D.I, S.SLEEP_DOWN, S.SLEEP_UP FROM D "
                            "JOIN SLEEP_DATA S ON S.DATE >= D.A AND S.DATE < D.B");
    std::vector<std::vector<std::pair<int64_t, int64_t>>> sleep(s.buckets.size());
    for (const auto& r : nights)
        sleep[AsInt(r.At(0))].emplace_back(AsInt(r.At(1)), AsInt(r.At(2)));

    double sum = 0;
    int days = 0;
    for (size_t i = 0; i < s.buckets.size(); ++i) {
        // The lowest half-hour mean of the night, or of the day when the night has none.
        int lowest = std::numeric_limits<int>::max();
        for (const auto& [down, up] : sleep[i])
            for (auto it = means.lower_bound(down - down % HALF_HOUR); it != means.end() && it->first < up; ++it)
                if (it->first >= down - down % HALF_HOUR)
                    lowest = std::min(lowest, it->second);
        if (lowest == std::numeric_limits<int>::max()) {
            const int64_t a = Unix(s.buckets[i].start);
            const int64_t b = Unix(i + 1 < s.buckets.size() ? s.buckets[i + 1].start : s.range.to);
            for (auto it = means.lower_bound(a); it != means.end() && it->first < b; ++it)
                lowest = std::min(lowest, it->second);
        }
        if (lowest == std::numeric_limits<int>::max())
            continue;
        s.buckets[i].hasData = true;
        s.buckets[i].value = lowest;
        s.restingLowest = days == 0 ? lowest : std::min(s.restingLowest, lowest);
        s.restingHighest = days == 0 ? lowest : std::max(s.restingHighest, lowest);
        sum += lowest;
        ++days;
    }
    s.restingRate = days > 0 ? sum / days : 0;
}

void TrendQuery::BloodPressure(TrendSummary& s)
{
    constexpr const char* VALID = "HIGH_VALUE >= 60 AND HIGH_VALUE <= 300 AND LOW_VALUE >= 20 AND LOW_VALUE <= 200";
    const std::string valid = "O.HIGH_VALUE >= 60 AND O.HIGH_VALUE <= 300 AND O.LOW_VALUE >= 20 AND O.LOW_VALUE <= 200";
    const auto days = Rows(mBand,
        DayTable(s.range) + "SELECT D.I, SUM(O.HIGH_VALUE), SUM(O.LOW_VALUE), COUNT(*) FROM D "
                            "JOIN ORIGIN_DATA O ON O.DATE_TIME >= D.A AND O.DATE_TIME < D.B WHERE "
            + valid + " GROUP BY D.I");
    int64_t high = 0, low = 0;
    for (const auto& r : days) {
        auto& b = s.buckets[AsInt(r.At(0))];
        const int64_t n = AsInt(r.At(3));
        b.hasData = true;
        b.value = static_cast<double>(AsInt(r.At(1))) / n;
        b.value2 = static_cast<double>(AsInt(r.At(2))) / n;
        high += AsInt(r.At(1));
        low += AsInt(r.At(2));
        s.readings += static_cast<int>(n);
    }
    if (s.readings == 0)
        return;
    s.meanHigh = static_cast<double>(high) / s.readings;
    s.meanLow = static_cast<double>(low) / s.readings;
    const std::string range = Format("DATE_TIME >= {0} AND DATE_TIME < {1} AND ", Unix(s.range.from), Unix(s.range.to));
    const auto top = Rows(mBand, "SELECT HIGH_VALUE, LOW_VALUE FROM ORIGIN_DATA WHERE " + range + VALID
            + " ORDER BY HIGH_VALUE DESC, LOW_VALUE DESC LIMIT 1");
    const auto bottom = Rows(mBand, "SELECT HIGH_VALUE, LOW_VALUE FROM ORIGIN_DATA WHERE " + range + VALID
            + " ORDER BY HIGH_VALUE, LOW_VALUE LIMIT 1");
    if (!top.empty()) {
        s.highestHigh = static_cast<int>(AsInt(top[0].At(0)));
        s.highestLow = static_cast<int>(AsInt(top[0].At(1)));
    }
    if (!bottom.empty()) {
        s.lowestHigh = static_cast<int>(AsInt(bottom[0].At(0)));
        s.lowestLow = static_cast<int>(AsInt(bottom[0].At(1)));
    }
}

void TrendQuery::Sleep(TrendSummary& s)
{
    // Bed and rise are the night's: the records of the day that begin before its noon. A nap
    // later in the day adds to the time asleep but does not move the time of rising.
    const auto rows = Rows(mBand,
        DayTable(s.range) + "SELECT D.I, SUM(S.ALL_SLEEP_TIME), SUM(S.DEEP_SLEEP_TIME), "
                            "MIN(CASE WHEN S.SLEEP_DOWN < D.A + 43200 THEN S.SLEEP_DOWN END), "
                            "MAX(CASE WHEN S.SLEEP_DOWN < D.A + 43200 THEN S.SLEEP_UP END) "
                            "FROM D JOIN SLEEP_DATA S ON S.DATE >= D.A AND S.DATE < D.B GROUP BY D.I");
    double asleep = 0, deep = 0, bed = 0, rise = 0;
    int nights = 0;
    for (const auto& r : rows) {
        auto& b = s.buckets[AsInt(r.At(0))];
        b.hasData = true;
        b.value = static_cast<double>(AsInt(r.At(1)));
        b.value2 = static_cast<double>(AsInt(r.At(2)));
        asleep += b.value;
        deep += b.value2;
        if (std::holds_alternative<std::monostate>(r.At(3)))
            continue;
        // Bed times are averaged around noon so that 23:00 and 01:00 give midnight.
        bed += (MinuteOfDay(AsInt(r.At(3))) + 720) % 1440;
        rise += MinuteOfDay(AsInt(r.At(4)));
        ++nights;
    }
    if (rows.empty())
        return;
    const auto n = static_cast<double>(rows.size());
    s.meanAsleep = asleep / n;
    s.meanDeep = deep / n;
    s.nights = nights;
    if (nights > 0) {
        s.meanBed = std::fmod(bed / nights + 720, 1440);
        s.meanRise = rise / nights;
    }
}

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
        const int64_t n = AsInt(r.At(2));
        b.hasData = true;
        b.value = static_cast<double>(AsInt(r.At(1))) / n;
        total += AsInt(r.At(1));
        s.checks += static_cast<int>(n);
    }
    s.meanScore = s.checks > 0 ? static_cast<double>(total) / s.checks : 0;
}

} // namespace nv
