#include "platform/util/Util.h"

#include "platform/Clock.h"
#include "tests/support/ProcessState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <string>

namespace nv {
namespace {

// Instants used below, as Unix seconds.
constexpr double JUL_01_2024_1000_UTC = 1719828000;
constexpr double JAN_15_2024_1100_UTC = 1705316400;
constexpr double DEC_01_2024_1200_UTC = 1733054400;
constexpr double MAR_31_2024_0100_UTC = 1711846800; // Europe/Berlin switches to summer time

class UtilTimeTest : public ::testing::Test {
protected:
    static void SetZone(const char* zone) { test::ProcessState::SetZone(zone); }

    test::ProcessState mState;
};

TEST_F(UtilTimeTest, DateTimeToUnixTimeUsesTheOffsetInForceAtTheDateTime)
{
    struct Case {
        const char* zone;
        DateTime dt;
        int64_t unix;
    };
    const Case cases[] = {
        { "UTC", DateTime(1970, 1, 1), 0 },
        { "UTC", DateTime(2024, 7, 15, 10, 0, 0, 999), 1721037600 },
        { "UTC", DateTime(1969, 12, 31, 23, 59, 59, 500), -1 }, // rounded down
        { "UTC", DateTime::MinValue(), -62135596800 },
        { "Asia/Tokyo", DateTime(2024, 7, 15, 19, 0), 1721037600 },
        { "Asia/Tokyo", DateTime(1970, 1, 1, 9, 0), 0 },
        { "Europe/Berlin", DateTime(2024, 7, 15, 12, 0), 1721037600 },
        { "Europe/Berlin", DateTime(2024, 1, 15, 12, 0), 1705316400 },
        { "Europe/Berlin", DateTime(2024, 3, 31, 1, 59, 59), 1711846799 },
        { "Europe/Berlin", DateTime(2024, 3, 31, 3, 0), 1711846800 },
        { "Europe/Berlin", DateTime(2038, 7, 1, 12, 0), 2161591200 }, // past 32 bits
        // The spring gap: 02:30 never happened and is read with the winter offset, as 03:30.
        { "Europe/Berlin", DateTime(2024, 3, 31, 2, 30), 1711848600 },
        // The repeated hour in autumn: its first occurrence, in summer time.
        { "Europe/Berlin", DateTime(2024, 10, 27, 2, 30), 1729989000 },
        { "America/New_York", DateTime(2024, 11, 3, 1, 30), 1730611800 },
        { "America/New_York", DateTime(2024, 3, 10, 2, 30), 1710055800 },
        // Lord Howe moves by half an hour: 02:15 in the gap of 2024-10-06 is read as 02:45.
        { "Australia/Lord_Howe", DateTime(2024, 10, 6, 2, 15), 1728143100 },
    };
    for (const Case& c : cases) {
        SetZone(c.zone);
        // Where the clock stands does not matter any more: both sides of a change.
        for (double now : { JUL_01_2024_1000_UTC, JAN_15_2024_1100_UTC, MAR_31_2024_0100_UTC - 0.1 }) {
            Clock::SetUnix(now);
            EXPECT_EQ(Util::DateTimeToUnixTime(c.dt), c.unix) << c.zone << " " << c.dt.ToString();
        }
    }
}

TEST_F(UtilTimeTest, TokyoGivesTheAnswersOfTheOffsetOfNow)
{
    // Without daylight saving, reading at the offset of the date-time and at that of now agree:
    // stored values and those on the wire stay what they were.
    SetZone("Asia/Tokyo");
    const std::pair<DateTime, int64_t> pinned[] = {
        { DateTime(2019, 3, 7), 1551884400 },
        { DateTime(2024, 3, 31, 2, 30), 1711819800 },
        { DateTime(2026, 12, 23, 23, 55), 1798037700 },
        { DateTime(2040, 1, 1), 2208956400 },
    };
    for (const auto& [dt, unix] : pinned) {
        EXPECT_EQ(Util::DateTimeToUnixTime(dt), unix) << dt.ToString();
        EXPECT_EQ(Util::DateTimeToUnixTime(dt), (dt - DateTime(1970, 1, 1)).Ticks() / TimeSpan::TICKS_PER_SECOND - 9 * 3600);
        EXPECT_EQ(Util::UnixTimeToDateTime(unix), dt);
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

// Every 5 minutes of whole years, in zones with an hour's change, a half hour's change and none.
class UtilTimeYearTest : public UtilTimeTest, public ::testing::WithParamInterface<const char*> { };

TEST_P(UtilTimeYearTest, EveryInstantAndEveryExistingLocalTimeRoundTrips)
{
    SetZone(GetParam());
    const int64_t from = 1704067200 - 14 * 3600; // 2024-01-01, before the year starts anywhere
    const int64_t to = 1767225600 + 14 * 3600;   // 2026-01-01
    int repeated = 0;
    for (int64_t unix = from; unix < to; unix += 300) {
        const DateTime local = Util::UnixTimeToDateTime(unix);
        const int64_t back = Util::DateTimeToUnixTime(local);
        if (back != unix) {
            // Only the second pass of a repeated hour maps back to its first occurrence.
            ASSERT_LT(back, unix) << local.ToString();
            ASSERT_EQ(Util::UnixTimeToDateTime(back), local);
            ASSERT_GT(TimeZone::OffsetAt(back), TimeZone::OffsetAt(unix));
            ++repeated;
        }
        // The local time round-trips the other way, every time.
        ASSERT_EQ(Util::UnixTimeToDateTime(Util::DateTimeToUnixTime(local)), local) << local.ToString();
        ASSERT_TRUE(TimeZone::Exists(local));
    }
    const std::string zone = GetParam();
    const int expected = zone == "Asia/Tokyo" ? 0 : zone == "Australia/Lord_Howe" ? 2 * 6 : 2 * 12;
    EXPECT_EQ(repeated, expected) << "5-minute instants in the repeated hours of two years";
}

TEST_P(UtilTimeYearTest, LocalDaysLastFromMidnightToMidnight)
{
    SetZone(GetParam());
    std::map<int64_t, int> lengths; // seconds → days of that length
    for (DateTime day(2024, 1, 1); day < DateTime(2025, 1, 1); day = day.AddDays(1))
        ++lengths[Util::DateTimeToUnixTime(day.AddDays(1)) - Util::DateTimeToUnixTime(day)];
    const std::string zone = GetParam();
    if (zone == "Asia/Tokyo")
        EXPECT_EQ(lengths, (std::map<int64_t, int> { { 86400, 366 } }));
    else if (zone == "Australia/Lord_Howe")
        EXPECT_EQ(lengths, (std::map<int64_t, int> { { 84600, 1 }, { 86400, 364 }, { 88200, 1 } }));
    else
        EXPECT_EQ(lengths, (std::map<int64_t, int> { { 82800, 1 }, { 86400, 364 }, { 90000, 1 } }));
}

INSTANTIATE_TEST_SUITE_P(Zones, UtilTimeYearTest,
    ::testing::Values("Europe/Berlin", "America/New_York", "Australia/Lord_Howe", "Asia/Tokyo"),
    [](const auto& p) {
        std::string name = p.param;
        std::replace(name.begin(), name.end(), '/', '_');
        return name;
    });

// The conversion that returns no value covers the calendar's ends and nothing beyond them.
TEST_F(UtilTimeTest, TryUnixTimeToDateTimeHasAValueExactlyInsideTheCalendar)
{
    SetZone("UTC");
    EXPECT_EQ(Util::TryUnixTimeToDateTime(0), DateTime(1970, 1, 1));
    EXPECT_EQ(Util::TryUnixTimeToDateTime(-62'135'596'800), DateTime(1, 1, 1));
    EXPECT_EQ(Util::TryUnixTimeToDateTime(253'402'300'799), DateTime(9999, 12, 31, 23, 59, 59));
    for (const int64_t outside : { int64_t { -62'135'596'801 }, int64_t { 253'402'300'800 },
             std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max() }) {
        EXPECT_FALSE(Util::TryUnixTimeToDateTime(outside).has_value()) << outside;
        EXPECT_THROW(Util::UnixTimeToDateTime(outside), std::out_of_range) << outside;
    }
}

} // namespace
} // namespace nv
