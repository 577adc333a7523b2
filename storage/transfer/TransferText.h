#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The text forms of the export files: ISO 8601 local date-times with their UTC offset, calendar
// dates, and numbers with a "." decimal point whatever the locale, each decimal the shortest
// text that reads back as exactly the stored value. Readers accept exactly what the writers give.
namespace nv::TransferText {

// The process zone's UTC offset at an instant, remembered for an hour that has no change in it;
// one per export, since a test may change the zone between two.
class ZoneOffsets {
public:
    int64_t At(int64_t unixSeconds);

private:
    int64_t mHour = INT64_MIN;
    int64_t mOffset = 0;
};

// "2027-01-04T21:23:38+09:00" for a Unix second, at the offset of the process's zone then.
void AppendDateTime(std::string& out, int64_t unixSeconds, ZoneOffsets& zone);
// The same at a given offset (seconds east of UTC).
void AppendDateTimeAt(std::string& out, int64_t unixSeconds, int64_t offsetSeconds);
// "2027-01-04": the local calendar date of a Unix second.
void AppendDate(std::string& out, int64_t unixSeconds, ZoneOffsets& zone);
void AppendInt(std::string& out, int64_t value);
void AppendReal(std::string& out, double value);

// The instant a date-time text names (its own offset, not the zone's); none for any other text.
std::optional<int64_t> ParseDateTime(std::string_view text);
// Local 00:00 of a "YYYY-MM-DD" date in the process's zone, as Unix seconds.
std::optional<int64_t> ParseDate(std::string_view text);
std::optional<int64_t> ParseInt(std::string_view text);
// A finite decimal in plain or exponent notation; none for anything else (a "," included).
std::optional<double> ParseReal(std::string_view text);

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
int64_t DaysFromCivil(int64_t year, unsigned month, unsigned day);
void CivilFromDays(int64_t days, int64_t& year, unsigned& month, unsigned& day);

} // namespace nv::TransferText
