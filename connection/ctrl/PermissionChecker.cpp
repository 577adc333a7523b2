/*
 * Runs a list of permission kinds through a state machine that Update advances by at most one
 * state per call. StartCheck loads the list and picks the first kind. A kind already granted goes
 * straight from START_CHECK to TO_NEXT_CHECK, while the others pass through the explanation, the
 * request and a timed wait first. The paths meet in TO_NEXT_CHECK, which asks for the final
 * verdict and either starts the next kind or falls back to IDLE. The combined result in
 * mIsAllAuthorized is complete only once the state is IDLE again.
 */
#include "connection/ctrl/PermissionChecker.h"

#include "band/NVLog.h"
#include "connection/ctrl/NorvaneCtrl.h"
#include "connection/ctrl/PermissionService.h"
#include "platform/DebugLog.h"
#include "ui/localization/StringTable.h"

#include <utility>

namespace nv {

PermissionChecker::PermissionChecker(std::unique_ptr<Dialog> dialog, NorvaneCtrl* norvaneCtrl)
    : mMessageDialog(std::move(dialog))
    , mNorvaneCtrl(norvaneCtrl)
{
}

void PermissionChecker::StartCheck(std::vector<KIND> kindList)
{
    mTargetList = std::move(kindList);
    mTargetIndex = 0;
    mIsAllAuthorized = true;
    if (mTargetList.empty()) {
        mState = STATE::IDLE;
        return;
    }
    mCurrentKind = mTargetList.front();
    mState = STATE::START_CHECK;
}

bool PermissionChecker::HasUserAuthorized(KIND kind) const
{
    if (kind == KIND::NOTIFICATION_LISTENER) {
        if (!mNorvaneCtrl) {
            DebugLog::Warning("PermissionChecker: no band controller to ask for the notification listener");
            return false;
        }
        return mNorvaneCtrl->IsEnabledNotificationListener();
    }
    // The enum value is the index here, so KIND and PERMISSION_NAMES must keep the same order. The
    // notification listener has to be branched off above, because its entry is a null pointer and
    // a string_view cannot be built from one.
    return PermissionService::Get().HasPermission(PERMISSION_NAMES[static_cast<std::size_t>(kind)]);
}

void PermissionChecker::Request(KIND kind)
{
    if (kind == KIND::NOTIFICATION_LISTENER) {
        if (mNorvaneCtrl)
            mNorvaneCtrl->ShowNotificationListenerServiceSettings();
        return;
    }
    PermissionService::Get().RequestPermission(PERMISSION_NAMES[static_cast<std::size_t>(kind)]);
}

void PermissionChecker::Update(float dt)
{
    switch (mState) {
    case STATE::IDLE:
        break;
    case STATE::START_CHECK:
        // The flag belongs to one kind only. If it stayed set from the previous kind, WAIT_DIALOG
        // would move on at once and this kind would be counted as refused before its explanation
        // was answered.
        mIsExplanationCancelled = false;
        if (HasUserAuthorized(mCurrentKind)) {
            mState = STATE::TO_NEXT_CHECK;
        } else if (mMessageDialog) {
            mMessageDialog->ShowOKOnly(StringTable::GetString(EXPLANATION_KEYS[static_cast<std::size_t>(mCurrentKind)]));
            mState = STATE::WAIT_DIALOG;
        } else {
            // Nothing to explain with: ask straight away.
            mState = STATE::WAIT_CLOSE_DIALOG;
        }
        break;
    case STATE::WAIT_DIALOG:
        // The back key answers every dialog with CANCEL; waiting for OK alone would never end.
        if (mMessageDialog && mMessageDialog->IsCancel())
            mIsExplanationCancelled = true;
        if (!mMessageDialog || mMessageDialog->IsOK() || mIsExplanationCancelled)
            mState = STATE::WAIT_CLOSE_DIALOG;
        break;
    case STATE::WAIT_CLOSE_DIALOG:
        // Holds the request back until the closing animation has ended; the state is simply tried
        // again on the next call.
        if (mMessageDialog && !mMessageDialog->IsAnimEnd())
            break;
        if (mIsExplanationCancelled) {
            NVLog::D("Permission explanation cancelled : {0}", ToString(mCurrentKind));
            mIsAllAuthorized = false;
            mState = STATE::TO_NEXT_CHECK;
            break;
        }
        NVLog::D("Request permission : {0}", ToString(mCurrentKind));
        Request(mCurrentKind);
        mWaitTimer = 0;
        mState = STATE::WAIT_PERMISSION_DIALOG_INTERVAL;
        break;
    case STATE::WAIT_PERMISSION_DIALOG_INTERVAL:
        mWaitTimer += dt;
        // The request returns no answer, so the wait goes by time alone. With a dt of 0.4 the
        // timer reads 0.4, 0.8 and 1.2, and the third call moves on.
        if (mWaitTimer >= PERMISSION_DIALOG_INTERVAL_SEC)
            mState = STATE::TO_NEXT_CHECK;
        break;
    case STATE::TO_NEXT_CHECK:
        // The verdict is asked for afresh, whatever path led here. One missing permission clears
        // the flag for the whole walk, and only the next StartCheck sets it again.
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
    }
}

std::string ToString(PermissionChecker::KIND kind)
{
    switch (kind) {
    case PermissionChecker::KIND::COARSE_LOCATION:
        return "COARSE_LOCATION";
    case PermissionChecker::KIND::READ_PHONE_STATE:
        return "READ_PHONE_STATE";
    case PermissionChecker::KIND::READ_CALL_LOG:
        return "READ_CALL_LOG";
    case PermissionChecker::KIND::RECEIVE_SMS:
        return "RECEIVE_SMS";
    case PermissionChecker::KIND::READ_CONTACTS:
        return "READ_CONTACTS";
    case PermissionChecker::KIND::NOTIFICATION_LISTENER:
        return "NOTIFICATION_LISTENER";
    }
    // Reached only by a value outside the enumerators, which is shown as its number: 7 gives "7".
    return std::to_string(static_cast<int>(kind));
}

std::string ToString(PermissionChecker::STATE state)
{
    switch (state) {
    case PermissionChecker::STATE::IDLE:
        return "IDLE";
    case PermissionChecker::STATE::START_CHECK:
        return "START_CHECK";
    case PermissionChecker::STATE::WAIT_DIALOG:
        return "WAIT_DIALOG";
    case PermissionChecker::STATE::WAIT_CLOSE_DIALOG:
        return "WAIT_CLOSE_DIALOG";
    case PermissionChecker::STATE::WAIT_PERMISSION_DIALOG_INTERVAL:
        return "WAIT_PERMISSION_DIALOG_INTERVAL";
    case PermissionChecker::STATE::TO_NEXT_CHECK:
        return "TO_NEXT_CHECK";
    }
    return std::to_string(static_cast<int>(state));
}

} // namespace nv
