#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <cstdlib>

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

TEST_F(ClockTest, FixedClockAdvances)
{
    SetZone("UTC");
    Clock::SetLocal(DateTime(2024, 5, 1, 12, 0, 0));
    EXPECT_EQ(Clock::Now(), DateTime(2024, 5, 1, 12, 0, 0));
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
    EXPECT_EQ(TimeZone::OffsetAt(static_cast<int64_t>(winter)), 3600);
    EXPECT_EQ(TimeZone::OffsetAt(static_cast<int64_t>(summer)), 7200);
    EXPECT_EQ(TimeZone::ToLocal(summer), DateTime(2024, 7, 15, 12, 0));
}

} // namespace
} // namespace nv
