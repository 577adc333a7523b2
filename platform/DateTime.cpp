/*
 * Converts between calendar fields, text and a single count of 100 ns ticks since 0001-01-01.
 * Field input passes InRange and becomes a day number plus a time of day; the getters go the other
 * way through GetDate. Arithmetic works on the ticks and returns through FromTicks, which throws
 * outside the years 1 to 9999, while TryMake and Parse report bad input as an empty optional.
 */
#include "platform/DateTime.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace nv {
namespace {

constexpr int64_t MAX_TICKS = 3'155'378'975'999'999'999LL; // 9999-12-31 23:59:59.9999999
// Shifts between the 1970-based day numbers of the two civil functions and the 0001-based days
// held in the ticks.
constexpr int64_t DAYS_0001_TO_1970 = 719'162;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d)
{
    // Years are counted from March, so January and February belong to the year before and a leap
    // day falls at the year's end, where it shifts no other month.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int& year, int& month, int& day)
{
    z += 719468;
    // Subtracting 146096 first makes the division round down for negative day numbers too; an era
    // is 400 years, or 146097 days.
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days passed so far, so that dividing by 365 gives a year of the era from
    // 0 to 399.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months count from March as 0. For 0001-01-01 the shifted day is 306, so yoe is 0, doy 306
    // and mp 10, which gives day 1, month 1 and, with the January carry below, year 1.
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(y + (month <= 2));
}

int64_t AddRounded(int64_t ticks, double value, int64_t ticksPerUnit)
{
    // Adding half a millisecond away from zero before the truncating cast rounds to the nearest
    // one: 0.0006 s becomes 1.1 and then 1 ms, -0.0006 s becomes -1 ms. Only the added amount is
    // rounded; ticks keeps its own finer part.
    const double millis = value * (static_cast<double>(ticksPerUnit) / TimeSpan::TICKS_PER_MILLISECOND)
        + (value >= 0 ? 0.5 : -0.5);
    return ticks + static_cast<int64_t>(millis) * TimeSpan::TICKS_PER_MILLISECOND;
}

} // namespace

TimeSpan TimeSpan::FromDays(double days) { return TimeSpan(AddRounded(0, days, TICKS_PER_DAY)); }
TimeSpan TimeSpan::FromHours(double hours) { return TimeSpan(AddRounded(0, hours, TICKS_PER_HOUR)); }
TimeSpan TimeSpan::FromMinutes(double minutes) { return TimeSpan(AddRounded(0, minutes, TICKS_PER_MINUTE)); }
TimeSpan TimeSpan::FromSeconds(double seconds) { return TimeSpan(AddRounded(0, seconds, TICKS_PER_SECOND)); }

bool DateTime::InRange(int year, int month, int day, int hour, int minute, int second, int millisecond)
{
    // The month test must come before DaysInMonth, which throws for a month outside 1 to 12.
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month)
        && hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59 && millisecond >= 0
        && millisecond <= 999;
}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond)
{
    if (!InRange(year, month, day, hour, minute, second, millisecond))
        throw std::out_of_range("DateTime component out of range");
    const int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day))
        + DAYS_0001_TO_1970;
    mTicks = days * TimeSpan::TICKS_PER_DAY + hour * TimeSpan::TICKS_PER_HOUR
        + minute * TimeSpan::TICKS_PER_MINUTE + second * TimeSpan::TICKS_PER_SECOND
        + millisecond * TimeSpan::TICKS_PER_MILLISECOND;
}

// The second argument only selects the private constructor that takes ticks, which checks nothing.
DateTime DateTime::MaxValue() { return DateTime(MAX_TICKS, 0); }

std::optional<DateTime> DateTime::TryMake(int year, int month, int day, int hour, int minute, int second, int millisecond)
{
    if (!InRange(year, month, day, hour, minute, second, millisecond))
        return std::nullopt;
    return DateTime(year, month, day, hour, minute, second, millisecond);
}

DateTime DateTime::FromTicks(int64_t ticks)
{
    // The range check for every Add method, so their results cannot leave the calendar unnoticed.
    if (ticks < 0 || ticks > MAX_TICKS)
        throw std::out_of_range("DateTime ticks out of range");
    return DateTime(ticks, 0);
}

bool DateTime::IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DateTime::DaysInMonth(int year, int month)
{
    static constexpr int DAYS[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    if (month < 1 || month > 12)
        throw std::out_of_range("month out of range");
    return month == 2 && IsLeapYear(year) ? 29 : DAYS[month - 1];
}

void DateTime::GetDate(int& year, int& month, int& day) const
{
    CivilFromDays(mTicks / TimeSpan::TICKS_PER_DAY - DAYS_0001_TO_1970, year, month, day);
}

int DateTime::Year() const
{
    int y, m, d;
    GetDate(y, m, d);
    return y;
}

int DateTime::Month() const
{
    int y, m, d;
    GetDate(y, m, d);
    return m;
}

int DateTime::Day() const
{
    int y, m, d;
    GetDate(y, m, d);
    return d;
}

DayOfWeek DateTime::GetDayOfWeek() const
{
    // 0001-01-01 was a Monday.
    return static_cast<DayOfWeek>((mTicks / TimeSpan::TICKS_PER_DAY + 1) % 7);
}

int DateTime::DayOfYear() const
{
    // Both tick counts include the same year start, so 1 January gives 0 whole days and the result
    // 1.
    return static_cast<int>((mTicks - DateTime(Year(), 1, 1).mTicks) / TimeSpan::TICKS_PER_DAY) + 1;
}

DateTime DateTime::AddDays(double days) const { return FromTicks(AddRounded(mTicks, days, TimeSpan::TICKS_PER_DAY)); }
DateTime DateTime::AddHours(double hours) const
{
    return FromTicks(AddRounded(mTicks, hours, TimeSpan::TICKS_PER_HOUR));
}
DateTime DateTime::AddMinutes(double minutes) const
{
    return FromTicks(AddRounded(mTicks, minutes, TimeSpan::TICKS_PER_MINUTE));
}
DateTime DateTime::AddSeconds(double seconds) const
{
    return FromTicks(AddRounded(mTicks, seconds, TimeSpan::TICKS_PER_SECOND));
}
DateTime DateTime::AddMilliseconds(double milliseconds) const
{
    return FromTicks(AddRounded(mTicks, milliseconds, TimeSpan::TICKS_PER_MILLISECOND));
}
DateTime DateTime::AddTicks(int64_t ticks) const { return FromTicks(mTicks + ticks); }

DateTime DateTime::AddMonths(int months) const
{
    int y, m, d;
    GetDate(y, m, d);
    // Counts months from year 0 so that the carry into the year is a plain division. 2024-01-31
    // plus one month gives 24289, which is year 2024 and month 2.
    int total = y * 12 + (m - 1) + months;
    int ny = total / 12;
    int nm = total % 12 + 1;
    // Must run before nm is used: a total below 12, negative ones included, has ny below 1 and
    // stops here.
    if (ny < 1 || ny > 9999)
        throw std::out_of_range("DateTime out of range");
    // Clamps to the end of a shorter month, so 31 January 2024 becomes 29 February; the time of
    // day is added back unchanged.
    int nd = std::min(d, DaysInMonth(ny, nm));
    return FromTicks(DateTime(ny, nm, nd).mTicks + mTicks % TimeSpan::TICKS_PER_DAY);
}

DateTime DateTime::AddYears(int years) const { return AddMonths(years * 12); }

std::string DateTime::ToString() const
{
    int y, m, d;
    GetDate(y, m, d);
    char buf[32];
    // Milliseconds and finer ticks are dropped, so parsing this text gives back whole seconds
    // only.
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d %02d:%02d:%02d", y, m, d, Hour(), Minute(), Second());
    return buf;
}

std::optional<DateTime> DateTime::Parse(std::string_view text)
{
    size_t pos = 0;
    auto skipSpaces = [&] {
        while (pos < text.size() && text[pos] == ' ')
            ++pos;
    };
    // Reads one to maxDigits digits and fails on none. Callers ask for at most four, so the value
    // fits an int.
    auto number = [&](int& out, int maxDigits) {
        size_t start = pos;
        while (pos < text.size() && pos - start < static_cast<size_t>(maxDigits) && text[pos] >= '0'
            && text[pos] <= '9')
            ++pos;
        if (pos == start)
            return false;
        std::from_chars(text.data() + start, text.data() + pos, out);
        return true;
    };
    auto expect = [&](char c) {
        if (pos < text.size() && text[pos] == c) {
            ++pos;
            return true;
        }
        return false;
    };

    skipSpaces();
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
    if (!number(y, 4))
        return std::nullopt;
    char sep = pos < text.size() ? text[pos] : '\0';
    if (sep != '/' && sep != '-')
        return std::nullopt;
    ++pos;
    // The second separator must equal the first: "2024/05-01" is refused.
    if (!number(mo, 2) || !expect(sep) || !number(d, 2))
        return std::nullopt;
    // A date alone leaves the time at midnight, but after a space or 'T' hours and minutes are
    // required.
    if (pos < text.size() && (text[pos] == ' ' || text[pos] == 'T')) {
        ++pos;
        skipSpaces();
        if (!number(h, 2) || !expect(':') || !number(mi, 2))
            return std::nullopt;
        if (expect(':')) {
            if (!number(s, 2))
                return std::nullopt;
            if (expect('.')) {
                size_t start = pos;
                int frac = 0;
                if (!number(frac, 3))
                    return std::nullopt;
                // Scales a short fraction to milliseconds: ".5" reads 5 and becomes 500. Digits
                // after the third are skipped, not rounded, so ".1239" gives 123.
                for (size_t digits = pos - start; digits < 3; ++digits)
                    frac *= 10;
                ms = frac;
                while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9')
                    ++pos;
            }
        }
    }
    skipSpaces();
    // Any leftover text, such as a zone suffix, refuses the whole input.
    if (pos != text.size())
        return std::nullopt;
    // The digits are checked against the calendar only here, so 2023/02/29 yields none.
    return TryMake(y, mo, d, h, mi, s, ms);
}

} // namespace nv
