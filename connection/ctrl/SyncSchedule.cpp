#include "connection/ctrl/SyncSchedule.h"

#include "band/NVLog.h"
#include "platform/Clock.h"

#include <algorithm>
#include <cmath>

namespace nv {
namespace {

// A microsecond of slack keeps "exactly 600 s" inclusive through floating-point sums.
constexpr double SLACK = 1e-6;

} // namespace

void SyncSchedule::LoadEnded(bool failed)
{
    mLastUpdateTime = Clock::Now();
    mLastUpdateMonotonic = Clock::MonotonicNow();
    if (failed) {
        mLoadDelay = std::min(LOAD_RETRY_FIRST_SEC * std::pow(2.0, mLoadFailures), UPDATE_INTERVAL_TIME_SEC);
        ++mLoadFailures;
        NVLog::D("Load failed; the next attempt in {0} s", mLoadDelay);
    } else {
        mLoadDelay = UPDATE_INTERVAL_TIME_SEC;
        mLoadFailures = 0;
    }
}

void SyncSchedule::UploadEnded(bool retry)
{
    mLastUploadTime = Clock::Now();
    mLastUploadMonotonic = Clock::MonotonicNow();
    if (retry) {
        mUploadDelay = std::min(UPLOAD_RETRY_FIRST_SEC * std::pow(2.0, mUploadFailures), UPLOAD_INTERVAL_TIME_SEC);
        ++mUploadFailures;
        NVLog::D("Upload failed; the next attempt in {0} s", mUploadDelay);
    } else {
        mUploadDelay = UPLOAD_INTERVAL_TIME_SEC;
        mUploadFailures = 0;
    }
}

void SyncSchedule::LoadSoon() { mLoadDelay = std::min(mLoadDelay, LOAD_RETRY_FIRST_SEC); }

bool SyncSchedule::IsLoadDue() const { return Clock::MonotonicNow() - mLastUpdateMonotonic >= mLoadDelay - SLACK; }

bool SyncSchedule::IsUploadDue() const
{
    return !mLastUploadMonotonic || Clock::MonotonicNow() - *mLastUploadMonotonic >= mUploadDelay - SLACK;
}

} // namespace nv
