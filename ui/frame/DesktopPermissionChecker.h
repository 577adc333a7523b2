#pragma once

#include <vector>

namespace nv {

// Stands in for the runtime permission checker on the desktop, where nothing asks the user:
// every kind counts as granted at once. It walks its list like the real checker does when
// everything is already granted (two frame steps a kind, no dialog), so the start-up scene runs
// with the same timing either way.
class DesktopPermissionChecker {
public:
    enum class KIND {
        COARSE_LOCATION = 0,
        READ_PHONE_STATE = 1,
        READ_CALL_LOG = 2,
        RECEIVE_SMS = 3,
        READ_CONTACTS = 4,
        NOTIFICATION_LISTENER = 5,
    };
    enum class STATE { IDLE = 0, START_CHECK = 1, TO_NEXT_CHECK = 5 };

    void StartCheck(std::vector<KIND> kindList);
    void Update();
    bool IsEnd() const { return mState == STATE::IDLE; }
    bool IsAllAuthroized() const { return mIsAllAuthorized; }
    bool HasUserAuthorized(KIND kind) const
    {
        (void)kind;
        return true;
    }
    STATE GetState() const { return mState; }

private:
    STATE mState = STATE::IDLE;
    std::vector<KIND> mTargetList;
    std::size_t mTargetIndex = 0;
    KIND mCurrentKind = KIND::COARSE_LOCATION;
    bool mIsAllAuthorized = true;
};

} // namespace nv
