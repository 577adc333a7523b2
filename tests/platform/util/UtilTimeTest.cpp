#include "platform/util/Util.h"

#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace nv {
namespace {

// Instants used below, as Unix seconds.
constexpr double JUL_01_2024_1000_UTC = 1719828000;
constexpr double JAN_15_2024_1100_UTC = 1705316400;
constexpr double DEC_01_2024_1200_UTC = 1733054400;
constexpr double MAR_31_2024_0100_UTC = 1711846800; // Europe/Berlin switches to summer time

class UtilTimeTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        Clock::UseSystem();
        unsetenv("TZ");
        TimeZone::Reload();
    }
    static void SetZone(const char* zone)
    {
        setenv("TZ", zone, 1);
        TimeZone::Reload();
    }
};

TEST_F(UtilTimeTest, DateTimeToUnixTimeUsesTheOffsetOfTheMomentOfTheCall)
{
    struct Case {
        const char* zone;
        double clock; // "now" of the call
        DateTime dt;
        int64_t unix;
    };
    const Case cases[] = {
        { "UTC", JUL_01_2024_1000_UTC, DateTime(1970, 1, 1), 0 },
        { "UTC", JUL_01_2024_1000_UTC, DateTime(2024, 7, 15, 10, 0, 0, 999), 1721037600 },
        { "UTC", JUL_01_2024_1000_UTC, DateTime(1969, 12, 31, 23, 59, 59, 500), -1 }, // rounded down
        { "UTC", JUL_01_2024_1000_UTC, DateTime::MinValue(), -62135596800 },
        { "Asia/Tokyo", JUL_01_2024_1000_UTC, DateTime(2024, 7, 15, 19, 0), 1721037600 },
        { "Asia/Tokyo", JAN_15_2024_1100_UTC, DateTime(1970, 1, 1, 9, 0), 0 },
        // Summer date-time read in summer and in winter.
        { "Europe/Berlin", JUL_01_2024_1000_UTC, DateTime(2024, 7, 15, 12, 0), 1721037600 },
        { "Europe/Berlin", JAN_15_2024_1100_UTC, DateTime(2024, 7, 15, 12, 0), 1721041200 },
        // The clock a fraction of a second before and exactly at the change to summer time.
        { "Europe/Berlin", MAR_31_2024_0100_UTC - 0.1, DateTime(2024, 3, 31, 4, 0), 1711854000 },
        { "Europe/Berlin", MAR_31_2024_0100_UTC, DateTime(2024, 3, 31, 4, 0), 1711850400 },
        // 01:30 on 3 November happens twice in New York; the offset of now decides.
        { "America/New_York", JUL_01_2024_1000_UTC, DateTime(2024, 11, 3, 1, 30), 1730611800 },
        { "America/New_York", DEC_01_2024_1200_UTC, DateTime(2024, 11, 3, 1, 30), 1730615400 },
    };
    for (const Case& c : cases) {
        SetZone(c.zone);
        Clock::SetUnix(c.clock);
        EXPECT_EQ(Util::DateTimeToUnixTime(c.dt), c.unix) << c.zone << " " << c.dt.ToString();
    }
}

TEST_F(UtilTimeTest, UnixTimeToDateTimeUsesTheRulesOfTheInstant)
{
    struct Case {
        const char* zone;
        int64_t unix;
        DateTime local;
    };
    const Case cases[] = {
        { "UTC", 0, DateTime(1970, 1, 1) },
        { "UTC", -1, DateTime(1969, 12, 31, 23, 59, 59) },
        { "Asia/Tokyo", 0, DateTime(1970, 1, 1, 9, 0) },
        { "Europe/Berlin", 1721037600, DateTime(2024, 7, 15, 12, 0) },
        { "Europe/Berlin", static_cast<int64_t>(JAN_15_2024_1100_UTC), DateTime(2024, 1, 15, 12, 0) },
        { "Europe/Berlin", static_cast<int64_t>(MAR_31_2024_0100_UTC) - 1, DateTime(2024, 3, 31, 1, 59, 59) },
        { "Europe/Berlin", static_cast<int64_t>(MAR_31_2024_0100_UTC), DateTime(2024, 3, 31, 3, 0) },
        { "America/New_York", 1730611800, DateTime(2024, 11, 3, 1, 30) },
        { "America/New_York", 1730615400, DateTime(2024, 11, 3, 1, 30) },
    };
    for (const Case& c : cases) {
        SetZone(c.zone);
        // Whatever the clock says, the instant's own rules apply.
        for (double now : { JUL_01_2024_1000_UTC, JAN_15_2024_1100_UTC }) {
            Clock::SetUnix(now);
            EXPECT_EQ(Util::UnixTimeToDateTime(c.unix), c.local) << c.zone << " " << c.unix;
        }
    }
}

TEST_F(UtilTimeTest, RoundTripDropsTheFractionWhenOffsetsAgree)
{
    for (const char* zone : { "UTC", "Asia/Tokyo", "Europe/Berlin", "America/New_York" }) {
        SetZone(zone);
        Clock::SetUnix(JUL_01_2024_1000_UTC);
        const DateTime dt(2024, 8, 20, 7, 45, 12, 640);
        EXPECT_EQ(Util::UnixTimeToDateTime(Util::DateTimeToUnixTime(dt)), DateTime(2024, 8, 20, 7, 45, 12)) << zone;
    }
}

TEST_F(UtilTimeTest, RoundTripShiftsWhenOffsetsDiffer)
{
    SetZone("Europe/Berlin");
    Clock::SetUnix(JAN_15_2024_1100_UTC);
    const DateTime summer(2024, 7, 15, 12, 0);
    EXPECT_EQ(Util::UnixTimeToDateTime(Util::DateTimeToUnixTime(summer)), DateTime(2024, 7, 15, 13, 0));
}

} // namespace
} // namespace nv
