/*
 * Pins down the calendar arithmetic, validation, parsing and formatting of DateTime. Expected
 * values are mostly built with the component constructor, so the round trip through the component
 * getters and ticks is what the other tests lean on. Bad components throw from the constructor,
 * while TryMake and Parse report them by returning no value.
 */
#include "platform/DateTime.h"

#include <gtest/gtest.h>

namespace nv {
namespace {

TEST(DateTimeTest, DefaultIsTheZeroDateTime)
{
    DateTime zero;
    EXPECT_EQ(zero, DateTime::MinValue());
    EXPECT_EQ(zero, DateTime(1, 1, 1));
    EXPECT_EQ(zero.Year(), 1);
    EXPECT_EQ(zero.Month(), 1);
    EXPECT_EQ(zero.Day(), 1);
    // In the Gregorian calendar extended backwards, 1 January of year 1 is a Monday, which anchors
    // the weekday count.
    EXPECT_EQ(zero.GetDayOfWeek(), DayOfWeek::Monday);
}

TEST(DateTimeTest, ComponentsRoundTrip)
{
    struct Case {
        int y, mo, d, h, mi, s;
        DayOfWeek dow;
    };
    // The rows include a leap day in a century year, which exists because 2000 is divisible by
    // 400, and the last second of year 9999.
    const Case cases[] = {
        { 1970, 1, 1, 0, 0, 0, DayOfWeek::Thursday },
        { 2000, 2, 29, 23, 59, 59, DayOfWeek::Tuesday },
        { 2019, 3, 7, 12, 30, 5, DayOfWeek::Thursday },
        { 2026, 12, 23, 8, 5, 0, DayOfWeek::Wednesday },
        { 9999, 12, 31, 23, 59, 59, DayOfWeek::Friday },
    };
    for (const auto& c : cases) {
        DateTime dt(c.y, c.mo, c.d, c.h, c.mi, c.s);
        EXPECT_EQ(dt.Year(), c.y);
        EXPECT_EQ(dt.Month(), c.mo);
        EXPECT_EQ(dt.Day(), c.d);
        EXPECT_EQ(dt.Hour(), c.h);
        EXPECT_EQ(dt.Minute(), c.mi);
        EXPECT_EQ(dt.Second(), c.s);
        EXPECT_EQ(dt.GetDayOfWeek(), c.dow) << dt.ToString();
        EXPECT_EQ(DateTime::FromTicks(dt.Ticks()), dt);
    }
}

TEST(DateTimeTest, ArithmeticCrossesMonthsAndYears)
{
    DateTime dt(2024, 2, 28, 23, 55);
    // 2024 is a leap year, so five minutes after 23:55 on 28 February is midnight on the 29th, not
    // 1 March.
    EXPECT_EQ(dt.AddMinutes(5), DateTime(2024, 2, 29));
    EXPECT_EQ(dt.AddDays(2).Date(), DateTime(2024, 3, 1));
    EXPECT_EQ(DateTime(2023, 12, 31).AddDays(1), DateTime(2024, 1, 1));
    // February has no 31st, so the day is cut back to the last one of the target month.
    EXPECT_EQ(DateTime(2024, 1, 31).AddMonths(1), DateTime(2024, 2, 29));
    EXPECT_EQ(dt.AddSeconds(-1).Second(), 59);
    EXPECT_EQ(DateTime(2024, 3, 1) - DateTime(2024, 2, 1), TimeSpan::FromDays(29));
    EXPECT_DOUBLE_EQ((DateTime(2024, 3, 1, 0, 30) - DateTime(2024, 3, 1)).TotalMinutes(), 30.0);
    EXPECT_EQ(DateTime(2024, 3, 1, 13, 45, 10).Date(), DateTime(2024, 3, 1));
}

TEST(DateTimeTest, FractionalAddsRoundToMilliseconds)
{
    DateTime dt(2024, 1, 1);
    // 0.4 ms rounds down to nothing and 0.6 ms rounds up to a whole millisecond, so adding many
    // tiny fractions one by one is not the same as adding their sum.
    EXPECT_EQ(dt.AddSeconds(0.0004), dt);
    EXPECT_EQ(dt.AddSeconds(0.0006).Millisecond(), 1);
    EXPECT_EQ(dt.AddDays(-0.5), DateTime(2023, 12, 31, 12, 0));
}

TEST(DateTimeTest, EqualityIsToTheTick)
{
    DateTime dt(2024, 1, 1, 10, 0, 0);
    // A single tick is far below what the component getters show, yet it must still make two
    // values differ and put them in order.
    EXPECT_NE(dt, dt.AddTicks(1));
    EXPECT_LT(dt, dt.AddTicks(1));
}

TEST(DateTimeTest, InvalidComponentsThrow)
{
    EXPECT_THROW(DateTime(2023, 2, 29), std::out_of_range);
    EXPECT_THROW(DateTime(2023, 13, 1), std::out_of_range);
    EXPECT_THROW(DateTime(0, 1, 1), std::out_of_range);
    // The default value is already the earliest one, so going back even a second leaves the range
    // and throws instead of wrapping round.
    EXPECT_THROW(DateTime().AddSeconds(-1), std::out_of_range);
}

// The factory that returns no value agrees with the constructor on every edge of the calendar.
TEST(DateTimeTest, TryMakeRefusesExactlyWhatTheConstructorRefuses)
{
    struct Case {
        int y, mo, d, h, mi, s, ms;
        bool valid;
    };
    // Most refused rows are wrong in one field by the smallest step, such as hour 24, minute 60,
    // second -1 or millisecond 1000, so a limit that is off by one shows up.
    const Case cases[] = {
        { 2024, 2, 29, 0, 0, 0, 0, true }, { 2023, 2, 29, 0, 0, 0, 0, false }, { 2023, 13, 1, 0, 0, 0, 0, false },
        { 0, 1, 1, 0, 0, 0, 0, false }, { 9999, 12, 31, 23, 59, 59, 999, true }, { 10000, 1, 1, 0, 0, 0, 0, false },
        { 2023, 4, 31, 0, 0, 0, 0, false }, { 2023, 4, 30, 24, 0, 0, 0, false }, { 2023, 4, 30, 23, 60, 0, 0, false },
        { 2023, 4, 30, 23, 0, -1, 0, false }, { 2023, 4, 30, 23, 0, 0, 1000, false }, { 1, 1, 1, 0, 0, 0, 0, true },
    };
    for (const Case& c : cases) {
        const auto made = DateTime::TryMake(c.y, c.mo, c.d, c.h, c.mi, c.s, c.ms);
        EXPECT_EQ(made.has_value(), c.valid) << c.y << "-" << c.mo << "-" << c.d << " " << c.h << ":" << c.mi;
        if (c.valid) {
            EXPECT_EQ(*made, DateTime(c.y, c.mo, c.d, c.h, c.mi, c.s, c.ms));
        } else {
            EXPECT_THROW(DateTime(c.y, c.mo, c.d, c.h, c.mi, c.s, c.ms), std::out_of_range);
        }
    }
}

TEST(DateTimeTest, ParseReadsTheCommonForms)
{
    EXPECT_EQ(DateTime::Parse("2024/05/14 21:07:09"), DateTime(2024, 5, 14, 21, 7, 9));
    // Month, day and hour may have a single digit, and seconds left out count as zero.
    EXPECT_EQ(DateTime::Parse("2024-5-4 1:02"), DateTime(2024, 5, 4, 1, 2));
    // The digits after the point are a decimal fraction: .25 is 250 ms, not 25.
    EXPECT_EQ(DateTime::Parse("2024-05-14T21:07:09.25"), DateTime(2024, 5, 14, 21, 7, 9, 250));
    EXPECT_EQ(DateTime::Parse("2024/05/14"), DateTime(2024, 5, 14));
    EXPECT_FALSE(DateTime::Parse(""));
    // Well formed but not a real day, so the calendar check applies to parsed text too. Day-first
    // order and trailing text are refused below.
    EXPECT_FALSE(DateTime::Parse("2024/02/30 10:00"));
    EXPECT_FALSE(DateTime::Parse("14.05.2024"));
    EXPECT_FALSE(DateTime::Parse("2024/05/14 21:07 x"));
}

TEST(DateTimeTest, ToStringIsSortable)
{
    // Zero padding and the largest unit first make plain text order match time order; without the
    // padding, month 10 would sort before month 5.
    EXPECT_EQ(DateTime(2024, 5, 4, 1, 2, 3).ToString(), "2024/05/04 01:02:03");
}

} // namespace
} // namespace nv
