#pragma once

#include "platform/DateTime.h"

#include <optional>

namespace nv {

// When the band controller's next load from the band and next upload are due: ten minutes after
// a load ends and an hour after an upload ends, sooner (growing again from a short delay) after
// one that failed. The intervals are timed on the monotonic clock, so that setting the wall clock
// back or forward neither stalls nor hurries them.
class SyncSchedule {
public:
    static constexpr double UPDATE_INTERVAL_TIME_SEC = 600.0;
    static constexpr double UPLOAD_INTERVAL_TIME_SEC = 3600.0;
    static constexpr double UPLOAD_RETRY_FIRST_SEC = 60.0;
    static constexpr double LOAD_RETRY_FIRST_SEC = 5.0;

    // A load has ended, having failed on the database or not.
    void LoadEnded(bool failed);
    // An upload has ended; `retry` when it failed on the way (no network, a server error status),
    // which is worth an early retry.
    void UploadEnded(bool retry);
    // The next load comes within the shortest retry delay (a fresh store file to fill).
    void LoadSoon();

    // Both intervals are inclusive.
    bool IsLoadDue() const;
    bool IsUploadDue() const;

    DateTime GetLastUpdateTime() const { return mLastUpdateTime; }
    DateTime GetLastUploadTime() const { return mLastUploadTime; }
    double GetLoadDelay() const { return mLoadDelay; }
    int GetLoadFailureCount() const { return mLoadFailures; }
    double GetUploadDelay() const { return mUploadDelay; }
    int GetUploadFailureCount() const { return mUploadFailures; }

private:
    DateTime mLastUpdateTime;
    DateTime mLastUploadTime = DateTime::MinValue();
    double mLastUpdateMonotonic = 0;
    std::optional<double> mLastUploadMonotonic; // none: the first upload is due at once
    double mLoadDelay = UPDATE_INTERVAL_TIME_SEC;
    int mLoadFailures = 0;
    double mUploadDelay = UPLOAD_INTERVAL_TIME_SEC;
    int mUploadFailures = 0;
};

} // namespace nv
