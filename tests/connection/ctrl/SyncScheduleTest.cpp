#include "connection/ctrl/SyncSchedule.h"

#include "platform/Clock.h"
#include "tests/support/ProcessState.h"

#include <gtest/gtest.h>

#include <vector>

namespace nv {
namespace {

class SyncScheduleTest : public ::testing::Test {
protected:
    void SetUp() override { Clock::SetLocal(DateTime(2024, 5, 20, 9, 0)); }

    test::ProcessState mState;
    SyncSchedule mSchedule;
};

TEST_F(SyncScheduleTest, TheFirstUploadIsDueAtOnceAndBothIntervalsAreInclusive)
{
    EXPECT_TRUE(mSchedule.IsUploadDue());
    mSchedule.LoadEnded(false);
    mSchedule.UploadEnded(false);
    Clock::Advance(SyncSchedule::UPDATE_INTERVAL_TIME_SEC - 0.01);
    EXPECT_FALSE(mSchedule.IsLoadDue());
    Clock::Advance(0.01);
    EXPECT_TRUE(mSchedule.IsLoadDue());
    EXPECT_FALSE(mSchedule.IsUploadDue());
    Clock::Advance(SyncSchedule::UPLOAD_INTERVAL_TIME_SEC - SyncSchedule::UPDATE_INTERVAL_TIME_SEC);
    EXPECT_TRUE(mSchedule.IsUploadDue());
}

TEST_F(SyncScheduleTest, FailuresComeBackSoonerWithAGrowingDelayAndASuccessResetsIt)
{
    // Loads: 5, 10, 20, ... s up to the ten-minute interval; uploads: 60, 120, ... s up to the hour.
    const std::vector<double> loads = { 5, 10, 20, 40, 80, 160, 320, 600, 600 };
    for (double expected : loads) {
        mSchedule.LoadEnded(true);
        EXPECT_DOUBLE_EQ(mSchedule.GetLoadDelay(), expected);
    }
    EXPECT_EQ(mSchedule.GetLoadFailureCount(), static_cast<int>(loads.size()));
    const std::vector<double> uploads = { 60, 120, 240, 480, 960, 1920, 3600, 3600 };
    for (double expected : uploads) {
        mSchedule.UploadEnded(true);
        EXPECT_DOUBLE_EQ(mSchedule.GetUploadDelay(), expected);
    }
    mSchedule.LoadEnded(false);
    mSchedule.UploadEnded(false);
    EXPECT_DOUBLE_EQ(mSchedule.GetLoadDelay(), SyncSchedule::UPDATE_INTERVAL_TIME_SEC);
    EXPECT_DOUBLE_EQ(mSchedule.GetUploadDelay(), SyncSchedule::UPLOAD_INTERVAL_TIME_SEC);
    EXPECT_EQ(mSchedule.GetLoadFailureCount(), 0);
    EXPECT_EQ(mSchedule.GetUploadFailureCount(), 0);
    // A fresh store file is filled within the shortest delay.
    mSchedule.LoadSoon();
    Clock::Advance(SyncSchedule::LOAD_RETRY_FIRST_SEC);
    EXPECT_TRUE(mSchedule.IsLoadDue());
}

TEST_F(SyncScheduleTest, SettingTheWallClockNeitherStallsNorHurriesTheIntervals)
{
    mSchedule.LoadEnded(false);
    Clock::SetLocal(DateTime(2024, 5, 20, 8, 0)); // an hour back
    EXPECT_FALSE(mSchedule.IsLoadDue());
    Clock::Advance(SyncSchedule::UPDATE_INTERVAL_TIME_SEC);
    EXPECT_TRUE(mSchedule.IsLoadDue());
    mSchedule.LoadEnded(false);
    Clock::SetLocal(DateTime(2024, 5, 21, 8, 0)); // a day forward
    EXPECT_FALSE(mSchedule.IsLoadDue());
}

} // namespace
} // namespace nv
