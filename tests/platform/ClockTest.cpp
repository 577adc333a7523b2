/*
 * Checks conversion between Unix seconds and local date-times, and a clock that tests can set and
 * move by hand. The zone comes from the TZ environment variable, which TimeZone takes up on
 * Reload, so SetZone does both in that order. Clock and zone are shared by the whole process, and
 * TearDown puts them back after each test.
 */
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <stdexcept>

namespace nv {
namespace {

class ClockTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        Clock::UseSystem();
        unsetenv("TZ");
        TimeZone::Reload();
    }
    void SetZone(const char* zone)
    {
        setenv("TZ", zone, 1);
        TimeZone::Reload();
    }
};

TEST_F(ClockTest, UnixSecondsOutsideTheCalendarThrowOutOfRange)
{
    SetZone("UTC");
    EXPECT_EQ(TimeZone::ToLocal(253402300799.0), DateTime(9999, 12, 31, 23, 59, 59));
    EXPECT_EQ(TimeZone::ToLocal(-62135596800.0), DateTime(1, 1, 1, 0, 0, 0));
    EXPECT_THROW(TimeZone::ToLocal(253402300800.0), std::out_of_range);
    EXPECT_THROW(TimeZone::ToLocal(-62135596801.0), std::out_of_range);
    // Values a server answer can carry; none may wrap around into a valid date-time.
    SetZone("Asia/Tokyo");
    // NaN is here because it compares false with everything: a check for too small or too large
    // alone would let it pass.
    const double cases[] = { 9223372036854775807.0, -9223372036854775807.0, 9220323734775808.0, 1e300,
        std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN() };
    for (double seconds : cases)
        EXPECT_THROW(TimeZone::ToLocal(seconds), std::out_of_range) << seconds;
}

TEST_F(ClockTest, FixedClockAdvances)
{
    SetZone("UTC");
    Clock::SetLocal(DateTime(2024, 5, 1, 12, 0, 0));
    EXPECT_EQ(Clock::Now(), DateTime(2024, 5, 1, 12, 0, 0));
    // 90.5 seconds are 1 minute, 30 seconds and 500 milliseconds. The exact comparison works
    // because a set clock stands still between calls.
    Clock::Advance(90.5);
    EXPECT_EQ(Clock::Now(), DateTime(2024, 5, 1, 12, 1, 30, 500));
    EXPECT_EQ(Clock::Today(), DateTime(2024, 5, 1));
}

TEST_F(ClockTest, LocalTimeFollowsTheZone)
{
    SetZone("Asia/Tokyo");
    Clock::SetUnix(0);
    EXPECT_EQ(Clock::Now(), DateTime(1970, 1, 1, 9, 0, 0));
    EXPECT_EQ(TimeZone::OffsetAt(0), 9 * 3600);
}

TEST_F(ClockTest, DaylightSavingChangesTheOffset)
{
    SetZone("Europe/Berlin");
    const double winter = TimeZone::FromLocal(DateTime(2024, 1, 15, 12, 0));
    const double summer = TimeZone::FromLocal(DateTime(2024, 7, 15, 12, 0));
    // Berlin is one hour ahead of UTC in winter and two in summer, so the offset must be looked up
    // for the given moment.
    EXPECT_EQ(TimeZone::OffsetAt(static_cast<int64_t>(winter)), 3600);
    EXPECT_EQ(TimeZone::OffsetAt(static_cast<int64_t>(summer)), 7200);
    EXPECT_EQ(TimeZone::ToLocal(summer), DateTime(2024, 7, 15, 12, 0));
}

} // namespace
} // namespace nv
