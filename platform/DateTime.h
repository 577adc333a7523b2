#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace nv {

enum class DayOfWeek { Sunday = 0, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

// A span of time in 100-nanosecond ticks, the unit of DateTime.
class TimeSpan {
public:
    static constexpr int64_t TICKS_PER_MILLISECOND = 10'000;
    static constexpr int64_t TICKS_PER_SECOND = 10'000'000;
    static constexpr int64_t TICKS_PER_MINUTE = 60 * TICKS_PER_SECOND;
    static constexpr int64_t TICKS_PER_HOUR = 60 * TICKS_PER_MINUTE;
    static constexpr int64_t TICKS_PER_DAY = 24 * TICKS_PER_HOUR;

    constexpr TimeSpan() = default;
    constexpr explicit TimeSpan(int64_t ticks)
        : mTicks(ticks)
    {
    }
    static TimeSpan FromDays(double days);
    static TimeSpan FromHours(double hours);
    static TimeSpan FromMinutes(double minutes);
    static TimeSpan FromSeconds(double seconds);

    constexpr int64_t Ticks() const { return mTicks; }
    // Whole components, truncated toward zero like the platform the application was written for.
    constexpr int Days() const { return static_cast<int>(mTicks / TICKS_PER_DAY); }
    constexpr int Hours() const { return static_cast<int>((mTicks / TICKS_PER_HOUR) % 24); }
    constexpr int Minutes() const { return static_cast<int>((mTicks / TICKS_PER_MINUTE) % 60); }
    constexpr int Seconds() const { return static_cast<int>((mTicks / TICKS_PER_SECOND) % 60); }
    constexpr double TotalDays() const { return static_cast<double>(mTicks) / TICKS_PER_DAY; }
    constexpr double TotalHours() const { return static_cast<double>(mTicks) / TICKS_PER_HOUR; }
    constexpr double TotalMinutes() const { return static_cast<double>(mTicks) / TICKS_PER_MINUTE; }
    constexpr double TotalSeconds() const { return static_cast<double>(mTicks) / TICKS_PER_SECOND; }

    constexpr TimeSpan operator-() const { return TimeSpan(-mTicks); }
    constexpr TimeSpan operator+(TimeSpan o) const { return TimeSpan(mTicks + o.mTicks); }
    constexpr TimeSpan operator-(TimeSpan o) const { return TimeSpan(mTicks - o.mTicks); }
    constexpr auto operator<=>(const TimeSpan&) const = default;

private:
    int64_t mTicks = 0;
};

// A local wall-clock date-time with 100 ns resolution, counted from 0001-01-01 00:00.
// The default value is the minimum, the zero date-time.
class DateTime {
public:
    constexpr DateTime() = default;
    // Throws std::out_of_range for a component outside its calendar range.
    DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0);

    // The date-time, or none when a component is outside its calendar range.
    static std::optional<DateTime> TryMake(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
        int millisecond = 0);
    static constexpr DateTime MinValue() { return DateTime(); }
    static DateTime MaxValue();
    static DateTime FromTicks(int64_t ticks);
    static bool IsLeapYear(int year);
    static int DaysInMonth(int year, int month);

    // Reads "yyyy/MM/dd HH:mm:ss", "yyyy-MM-dd HH:mm:ss", the ISO "T" form, with or without seconds
    // or fraction, or a date alone. Nothing else: no locale-dependent forms.
    static std::optional<DateTime> Parse(std::string_view text);

    constexpr int64_t Ticks() const { return mTicks; }
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const { return static_cast<int>((mTicks / TimeSpan::TICKS_PER_HOUR) % 24); }
    int Minute() const { return static_cast<int>((mTicks / TimeSpan::TICKS_PER_MINUTE) % 60); }
    int Second() const { return static_cast<int>((mTicks / TimeSpan::TICKS_PER_SECOND) % 60); }
    int Millisecond() const { return static_cast<int>((mTicks / TimeSpan::TICKS_PER_MILLISECOND) % 1000); }
    DayOfWeek GetDayOfWeek() const;
    int DayOfYear() const;
    DateTime Date() const { return FromTicks(mTicks - mTicks % TimeSpan::TICKS_PER_DAY); }
    TimeSpan TimeOfDay() const { return TimeSpan(mTicks % TimeSpan::TICKS_PER_DAY); }

    // Fractional amounts are rounded to the nearest millisecond, as the original platform does.
    DateTime AddDays(double days) const;
    DateTime AddHours(double hours) const;
    DateTime AddMinutes(double minutes) const;
    DateTime AddSeconds(double seconds) const;
    DateTime AddMilliseconds(double milliseconds) const;
    DateTime AddTicks(int64_t ticks) const;
    DateTime AddMonths(int months) const;
    DateTime AddYears(int years) const;

    DateTime operator+(TimeSpan span) const { return AddTicks(span.Ticks()); }
    DateTime operator-(TimeSpan span) const { return AddTicks(-span.Ticks()); }
    TimeSpan operator-(DateTime other) const { return TimeSpan(mTicks - other.mTicks); }
    constexpr auto operator<=>(const DateTime&) const = default;

    // "yyyy/MM/dd HH:mm:ss", the form "{0}" gives a date-time.
    std::string ToString() const;

private:
    static bool InRange(int year, int month, int day, int hour, int minute, int second, int millisecond);
    constexpr explicit DateTime(int64_t ticks, int)
        : mTicks(ticks)
    {
    }
    void GetDate(int& year, int& month, int& day) const;

    int64_t mTicks = 0;
};

} // namespace nv
