#pragma once

#include "platform/DateTime.h"
#include "platform/json/JsonRecord.h"

#include <optional>
#include <string>

namespace nv::band {

// A date and time as the band reports it. The day precedes the month, in the fields, in the
// seven-argument constructor and in the plug-in's JSON.
struct TimeData {
    int year = 0;
    int day = 0;
    int month = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int weekDay = 0; // Sunday 0 to Saturday 6

    TimeData() = default;
    TimeData(int year_, int day_, int month_, int hour_, int minute_, int second_, int weekDay_);
    // All fields from a local date-time, the week day included.
    explicit TimeData(const DateTime& local);

    // The local date-time year-month-day hour:minute:second; weekDay is ignored. Throws
    // std::out_of_range when a field is outside its calendar range (an all-zero record is).
    DateTime ToDateTime() const;
    // The same, or none for fields outside their calendar range.
    std::optional<DateTime> TryToDateTime() const;

    // "yyyy/MM/dd HH:mm:ss".
    std::string ToString() const;

    bool operator==(const TimeData&) const = default;

    static constexpr auto JsonFields()
    {
        return std::tuple { JsonField("year", &TimeData::year), JsonField("day", &TimeData::day),
            JsonField("month", &TimeData::month), JsonField("hour", &TimeData::hour),
            JsonField("minute", &TimeData::minute), JsonField("second", &TimeData::second),
            JsonField("weekDay", &TimeData::weekDay) };
    }
};

} // namespace nv::band
