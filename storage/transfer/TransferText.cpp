/*
 * Turns Unix seconds and numbers into text and back with integer calendar arithmetic and the
 * locale-independent to_chars and from_chars. Writers append to the caller's string: they shift an
 * instant by its UTC offset, floor-divide it into a day number and a second of the day, and split
 * the day number into a date. Readers work the other way and return nullopt at the first mismatch.
 */
#include "storage/transfer/TransferText.h"

#include "platform/Clock.h"

#include <charconv>
#include <cmath>

namespace nv::TransferText {
namespace {

// Writes the last two decimal digits only, so callers pass values below 100.
void Append2(std::string& out, unsigned value)
{
    out += static_cast<char>('0' + value / 10 % 10);
    out += static_cast<char>('0' + value % 10);
}

void AppendYear(std::string& out, int64_t year)
{
    if (year >= 0 && year <= 9999) {
        Append2(out, static_cast<unsigned>(year / 100));
        Append2(out, static_cast<unsigned>(year % 100));
    } else {
        AppendInt(out, year);
    }
}

// Rounds down where "/" rounds toward zero: FloorDiv(-1, 86400) is -1, so the second before 1970
// falls on day -1 with 86399 seconds left over, not on day 0 with a negative time.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

bool Digits(std::string_view text, size_t at, size_t count, unsigned& out)
{
    if (at + count > text.size())
        return false;
    out = 0;
    for (size_t i = at; i < at + count; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return false;
        out = out * 10 + static_cast<unsigned>(c - '0');
    }
    return true;
}

unsigned DaysInMonth(int64_t year, unsigned month)
{
    static constexpr unsigned DAYS[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : DAYS[month - 1];
}

// "YYYY-MM-DD" at the start of `text`.
bool ReadDate(std::string_view text, unsigned& year, unsigned& month, unsigned& day)
{
    // The order matters: the length is known before text[4] is read, and the month is known to be
    // 1 to 12 before DaysInMonth uses it as an index.
    return Digits(text, 0, 4, year) && text.size() >= 10 && text[4] == '-' && Digits(text, 5, 2, month)
        && text[7] == '-' && Digits(text, 8, 2, day) && month >= 1 && month <= 12 && day >= 1
        && day <= DaysInMonth(year, month);
}

} // namespace

int64_t ZoneOffsets::At(int64_t unixSeconds)
{
    const int64_t hour = FloorDiv(unixSeconds, 3600);
    // The initial INT64_MIN equals no quotient of a division by 3600, so the first call always
    // looks the offset up.
    if (hour == mHour)
        return mOffset;
    const int64_t first = TimeZone::OffsetAt(hour * 3600);
    const int64_t last = TimeZone::OffsetAt(hour * 3600 + 3599);
    if (first != last)
        return TimeZone::OffsetAt(unixSeconds); // the clocks change within this hour
    mHour = hour;
    mOffset = first;
    return first;
}

int64_t DaysFromCivil(int64_t year, unsigned month, unsigned day)
{
    // Years are counted from March, which puts the leap day last. 1970-01-01 becomes year 1969,
    // era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080 - 719468 gives day 0.
    year -= month <= 2;
    const int64_t era = FloorDiv(year, 400);
    const auto yoe = static_cast<unsigned>(year - era * 400);
    const unsigned doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t days, int64_t& year, unsigned& month, unsigned& day)
{
    days += 719468;
    const int64_t era = FloorDiv(days, 146097);
    const auto doe = static_cast<unsigned>(days - era * 146097);
    // The divisions take out the leap days so that each year counts 365. On an era's last day, doe
    // 146096, the final term gives 145999 / 365 = 399; without it the year would come out as 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // mp counts months from March: doy 306 gives mp 10, hence day 1 of January, and the year below
    // gains one for January and February.
    const unsigned mp = (5 * doy + 2) / 153;
    day = doy - (153 * mp + 2) / 5 + 1;
    month = mp < 10 ? mp + 3 : mp - 9;
    year = static_cast<int64_t>(yoe) + era * 400 + (month <= 2);
}

void AppendDateTimeAt(std::string& out, int64_t unixSeconds, int64_t offsetSeconds)
{
    const int64_t local = unixSeconds + offsetSeconds;
    const int64_t days = FloorDiv(local, 86400);
    const auto second = static_cast<unsigned>(local - days * 86400);
    int64_t year = 0;
    unsigned month = 0, day = 0;
    CivilFromDays(days, year, month, day);
    AppendYear(out, year);
    out += '-';
    Append2(out, month);
    out += '-';
    Append2(out, day);
    out += 'T';
    Append2(out, second / 3600);
    out += ':';
    Append2(out, second / 60 % 60);
    out += ':';
    Append2(out, second % 60);
    // The sign is written apart from the magnitude, so -16200 seconds become 270 minutes and
    // "-04:30".
    const int64_t minutes = (offsetSeconds < 0 ? -offsetSeconds : offsetSeconds) / 60;
    out += offsetSeconds < 0 ? '-' : '+';
    Append2(out, static_cast<unsigned>(minutes / 60));
    out += ':';
    Append2(out, static_cast<unsigned>(minutes % 60));
}

void AppendDateTime(std::string& out, int64_t unixSeconds, ZoneOffsets& zone)
{
    AppendDateTimeAt(out, unixSeconds, zone.At(unixSeconds));
}

void AppendDate(std::string& out, int64_t unixSeconds, ZoneOffsets& zone)
{
    const int64_t days = FloorDiv(unixSeconds + zone.At(unixSeconds), 86400);
    int64_t year = 0;
    unsigned month = 0, day = 0;
    CivilFromDays(days, year, month, day);
    AppendYear(out, year);
    out += '-';
    Append2(out, month);
    out += '-';
    Append2(out, day);
}

void AppendInt(std::string& out, int64_t value)
{
    // The longest int64_t takes 20 characters; to_chars writes no terminator, so the end comes
    // from r.ptr.
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, r.ptr);
}

void AppendReal(std::string& out, double value)
{
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, r.ptr);
}

std::optional<int64_t> ParseDateTime(std::string_view text)
{
    unsigned year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, offHour = 0, offMinute = 0;
    // The exact length of 25 keeps every fixed index below inside the text.
    if (text.size() != 25 || !ReadDate(text, year, month, day) || text[10] != 'T' || !Digits(text, 11, 2, hour)
        || text[13] != ':' || !Digits(text, 14, 2, minute) || text[16] != ':' || !Digits(text, 17, 2, second)
        || (text[19] != '+' && text[19] != '-') || !Digits(text, 20, 2, offHour) || text[22] != ':'
        || !Digits(text, 23, 2, offMinute) || hour > 23 || minute > 59 || second > 59 || offHour > 23
        || offMinute > 59)
        return std::nullopt;
    // The cast comes before the sign is applied, since -1 times an unsigned value would wrap.
    // Subtracting the offset gives UTC: 09:00:00+09:00 on 1970-01-01 is 32400 - 32400 = 0.
    const int64_t offset = (text[19] == '-' ? -1 : 1) * static_cast<int64_t>(offHour * 3600 + offMinute * 60);
    return DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second - offset;
}

std::optional<int64_t> ParseDate(std::string_view text)
{
    unsigned year = 0, month = 0, day = 0;
    if (text.size() != 10 || !ReadDate(text, year, month, day))
        return std::nullopt;
    const int64_t naive = DaysFromCivil(year, month, day) * 86400;
    return TimeZone::InstantOfLocal(naive);
}

std::optional<int64_t> ParseInt(std::string_view text)
{
    int64_t value = 0;
    // from_chars takes no "+" and no spaces; a leading zero is read as written.
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Parsing stops at the first foreign character, so "12a" is refused because ptr falls short of
    // the end; overflow shows in ec.
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<double> ParseReal(std::string_view text)
{
    double value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    // from_chars also reads "inf" and "nan", which isfinite turns away.
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace nv::TransferText
