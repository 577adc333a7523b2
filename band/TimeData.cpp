/*
 * Converts the band's day-before-month record to and from DateTime and formats it as text.
 */
#include "band/TimeData.h"

#include "platform/Format.h"

#include <stdexcept>

namespace nv::band {

TimeData::TimeData(int year_, int day_, int month_, int hour_, int minute_, int second_, int weekDay_)
    : year(year_)
    , day(day_)
    , month(month_)
    , hour(hour_)
    , minute(minute_)
    , second(second_)
    , weekDay(weekDay_)
{
}

TimeData::TimeData(const DateTime& local)
    : year(local.Year())
    , day(local.Day())
    , month(local.Month())
    , hour(local.Hour())
    , minute(local.Minute())
    , second(local.Second())
    , weekDay(static_cast<int>(local.GetDayOfWeek()))
{
}

// DateTime takes the month before the day, so the arguments do not follow the field order.
DateTime TimeData::ToDateTime() const { return DateTime(year, month, day, hour, minute, second); }

std::optional<DateTime> TimeData::TryToDateTime() const { return DateTime::TryMake(year, month, day, hour, minute, second); }

std::string TimeData::ToString() const
{
    // Nothing is range-checked here: an all-zero record gives "0000/00/00 00:00:00", while day 9,
    // month 5 of 2024 starts "2024/05/09".
    return Format("{0:0000}/{1:00}/{2:00} {3:00}:{4:00}:{5:00}", year, month, day, hour, minute, second);
}

} // namespace nv::band
