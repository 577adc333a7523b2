/*
 * Steps through a list of permission kinds, one state change per Update, and gathers a single
 * verdict. StartCheck loads the list, and the caller then runs Update until IsEnd: two kinds take
 * four updates.
 */
#include "ui/frame/DesktopPermissionChecker.h"

#include <utility>

namespace nv {

void DesktopPermissionChecker::StartCheck(std::vector<KIND> kindList)
{
    mTargetList = std::move(kindList);
    mTargetIndex = 0;
    mIsAllAuthorized = true;
    // Returns before front(), which an empty vector does not allow; the check then counts as ended
    // and fully authorized.
    if (mTargetList.empty()) {
        mState = STATE::IDLE;
        return;
    }
    mCurrentKind = mTargetList.front();
    mState = STATE::START_CHECK;
}

void DesktopPermissionChecker::Update()
{
    switch (mState) {
    case STATE::START_CHECK:
        mState = STATE::TO_NEXT_CHECK;
        break;
    case STATE::TO_NEXT_CHECK:
        if (!HasUserAuthorized(mCurrentKind))
            mIsAllAuthorized = false;
        ++mTargetIndex;
        if (mTargetIndex < mTargetList.size()) {
            mCurrentKind = mTargetList[mTargetIndex];
            mState = STATE::START_CHECK;
        } else {
            mState = STATE::IDLE;
        }
        break;
    case STATE::IDLE:
        break;
    }
}

} // namespace nv
