/*
 * Walks lists of permission kinds through the checker, with a fake dialog and a scripted
 * permission service, and checks the order of explanation, system request and verdict. A granted
 * kind passes silently. A missing one is explained, requested once the dialog has closed, and
 * judged after a one-second wait. The checker polls the dialog, so a test plays the user by
 * changing the fake between Update calls. How the service answers is fixed beforehand with
 * Withhold, and its request log shows what was really asked.
 */
#include "connection/ctrl/NorvaneCtrl.h"
#include "connection/ctrl/PermissionChecker.h"
#include "connection/ctrl/PermissionService.h"
#include "ui/dialogs/MessageDialogCtrl.h"
#include "tests/support/ProcessState.h"
#include "ui/localization/StringTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace nv {
namespace {

using KIND = PermissionChecker::KIND;
using STATE = PermissionChecker::STATE;
using ANSWER = DesktopPermissionService::ANSWER;

constexpr float DT = 1.0f / 60;

// A message dialog as the checker sees it: the test presses OK and ends the closing animation.
class FakeMessageDialog {
public:
    enum class RESULT { NONE = 0, OK = 1, CANCEL = 2 };
    void ShowOKOnly(const std::string& message)
    {
        shown.push_back(message);
        // Both fields are reset for each explanation, so the answer to the previous one cannot be
        // taken for an answer to this one.
        result = RESULT::NONE;
        animEnd = false;
    }
    RESULT GetResult() const { return result; }
    bool IsAnimEnd() const { return animEnd; }
    void PushOKButton() { result = RESULT::OK; }

    std::vector<std::string> shown;
    RESULT result = RESULT::NONE;
    // Starts as true because no dialog is open before the first explanation.
    bool animEnd = true;
};
// Stops the build if the fake no longer has what the checker needs from a dialog.
static_assert(PermissionChecker::IS_MESSAGE_DIALOG<FakeMessageDialog>);
// The application's own message dialog plugs in as it is.
static_assert(PermissionChecker::IS_MESSAGE_DIALOG<MessageDialogCtrl>);

class PermissionCheckerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The same service is installed for the checker and kept here, so a test can script its
        // answers and read its request log.
        mService = std::make_shared<DesktopPermissionService>();
        PermissionService::Set(mService);
        auto row = [](const std::string& key, const std::string& text) {
            loc_string r;
            r.key = key;
            // The text goes into the cell that is read for English, the language set below.
            r.cells[1] = text;
            return r;
        };
        StringTable::SetRows(std::make_shared<std::vector<loc_string>>(std::vector<loc_string> {
            row("msg_permission_bluetooth", "Location lets the app find the band."),
            row("msg_permission_call", "Calls"), row("msg_permission_call_history", "Call log"),
            row("msg_permission_sms", "Messages"), row("msg_permission_contact", "Contacts"),
            row("msg_permission_noti", "Notifications") }));
        StringTable::SetLanguage(SystemLanguage::English);
    }
    // The installed service is shared by the whole process, so it is removed again after each
    // test.
    void TearDown() override { PermissionService::Set(nullptr); }

    // Steps until the walk ends; the number of frames it took.
    int RunToEnd(PermissionChecker& checker, int limit = 1000)
    {
        int frames = 0;
        // The limit ends a walk that is stuck; the checker is then still not at its end, although
        // the frame count is returned as usual.
        while (!checker.IsEnd() && frames < limit) {
            checker.Update(DT);
            ++frames;
            // A person who reads the explanation and presses OK; the dialog then slides out.
            if (mDialog.result == FakeMessageDialog::RESULT::NONE && !mDialog.shown.empty() && !mDialog.animEnd) {
                // OK and the end of the animation come in different frames. The checker thus sees
                // one frame in which OK is pressed but the dialog is still closing, as with a real
                // dialog.
                mDialog.PushOKButton();
            } else if (mDialog.result == FakeMessageDialog::RESULT::OK) {
                mDialog.animEnd = true;
            }
        }
        return frames;
    }

    test::ProcessState mState;
    std::shared_ptr<DesktopPermissionService> mService;
    // Checkers hold a pointer to this dialog. They are locals of the test bodies, so the fixture's
    // member outlives them.
    FakeMessageDialog mDialog;
};

TEST_F(PermissionCheckerTest, EverythingGrantedEndsAfterTwoFramesAKindWithoutADialog)
{
    PermissionChecker checker(&mDialog, nullptr);
    // A checker that was never started counts as ended.
    EXPECT_TRUE(checker.IsEnd());
    checker.StartCheck({ KIND::COARSE_LOCATION, KIND::READ_PHONE_STATE, KIND::READ_CONTACTS });
    EXPECT_EQ(checker.GetState(), STATE::START_CHECK);
    // Each granted kind takes one frame for the check and one to move on, so three kinds take 6
    // frames.
    EXPECT_EQ(RunToEnd(checker), 6);
    EXPECT_TRUE(checker.IsAllAuthroized());
    EXPECT_TRUE(mDialog.shown.empty());
    EXPECT_TRUE(mService->GetRequests().empty());
}

TEST_F(PermissionCheckerTest, AMissingPermissionIsExplainedAskedForAndJudgedASecondLater)
{
    // The permission is missing until it is requested, and the request then grants it.
    mService->Withhold("android.permission.ACCESS_COARSE_LOCATION", ANSWER::GRANT);
    PermissionChecker checker(&mDialog, nullptr);
    checker.StartCheck({ KIND::COARSE_LOCATION });

    checker.Update(DT);
    EXPECT_EQ(checker.GetState(), STATE::WAIT_DIALOG);
    EXPECT_EQ(mDialog.shown, std::vector<std::string> { "Location lets the app find the band." });
    // Nothing moves until OK.
    mDialog.animEnd = false;
    // The time passed to Update has no effect here: only an answer from the dialog leads out of
    // this state.
    for (int i = 0; i < 10; ++i)
        checker.Update(DT);
    EXPECT_EQ(checker.GetState(), STATE::WAIT_DIALOG);
    mDialog.PushOKButton();
    // OK alone does not trigger the request; it only moves the checker on to waiting for the
    // dialog to close.
    checker.Update(DT);
    EXPECT_EQ(checker.GetState(), STATE::WAIT_CLOSE_DIALOG);
    // The system is asked only once the dialog has gone.
    checker.Update(DT);
    EXPECT_TRUE(mService->GetRequests().empty());
    mDialog.animEnd = true;
    checker.Update(DT);
    EXPECT_EQ(checker.GetState(), STATE::WAIT_PERMISSION_DIALOG_INTERVAL);
    EXPECT_EQ(mService->GetRequests(), std::vector<std::string> { "android.permission.ACCESS_COARSE_LOCATION" });

    // The interval starts at the request. 0.5 + 0.49 = 0.99 s is still inside it, and the next
    // 0.01 s completes the second.
    checker.Update(0.5f);
    checker.Update(0.49f);
    EXPECT_EQ(checker.GetState(), STATE::WAIT_PERMISSION_DIALOG_INTERVAL);
    checker.Update(0.01f);
    EXPECT_EQ(checker.GetState(), STATE::TO_NEXT_CHECK);
    checker.Update(DT);
    EXPECT_TRUE(checker.IsEnd());
    EXPECT_TRUE(checker.IsAllAuthroized());
    EXPECT_TRUE(checker.HasUserAuthorized(KIND::COARSE_LOCATION));
}

TEST_F(PermissionCheckerTest, ARefusalClearsTheVerdictButTheOtherKindsAreStillAskedFor)
{
    // With REFUSE the permission stays missing even after it has been requested.
    mService->Withhold("android.permission.READ_PHONE_STATE", ANSWER::REFUSE);
    mService->Withhold("android.permission.RECEIVE_SMS", ANSWER::GRANT);
    PermissionChecker checker(&mDialog, nullptr);
    // The middle kind is not withheld, so it must leave no trace in the dialogs or the requests.
    checker.StartCheck({ KIND::READ_PHONE_STATE, KIND::READ_CALL_LOG, KIND::RECEIVE_SMS });
    RunToEnd(checker);
    EXPECT_FALSE(checker.IsAllAuthroized());
    EXPECT_EQ(mDialog.shown, (std::vector<std::string> { "Calls", "Messages" }));
    EXPECT_EQ(mService->GetRequests(),
        (std::vector<std::string> { "android.permission.READ_PHONE_STATE", "android.permission.RECEIVE_SMS" }));
    EXPECT_FALSE(checker.HasUserAuthorized(KIND::READ_PHONE_STATE));

    // A new walk asks the refused one once more, and starts from the new list's first kind.
    mDialog.shown.clear();
    // RECEIVE_SMS was granted during the first walk, so the second walk explains only
    // READ_PHONE_STATE, whose text is "Calls".
    checker.StartCheck({ KIND::RECEIVE_SMS, KIND::READ_PHONE_STATE });
    EXPECT_EQ(checker.GetCurrentKind(), KIND::RECEIVE_SMS);
    RunToEnd(checker);
    EXPECT_EQ(mDialog.shown, std::vector<std::string> { "Calls" });
    EXPECT_FALSE(checker.IsAllAuthroized());
}

TEST_F(PermissionCheckerTest, TheVerdictIsTakenWhenTheIntervalEndsNotWhenTheUserAnswers)
{
    mService->Withhold("android.permission.READ_CONTACTS", ANSWER::REFUSE);
    PermissionChecker checker(&mDialog, nullptr);
    checker.StartCheck({ KIND::READ_CONTACTS });
    // Plays the user as RunToEnd does, but stops as soon as the request is out, so the test can
    // act during the interval.
    while (checker.GetState() != STATE::WAIT_PERMISSION_DIALOG_INTERVAL) {
        checker.Update(DT);
        if (mDialog.result == FakeMessageDialog::RESULT::NONE && !mDialog.shown.empty())
            mDialog.PushOKButton();
        else if (mDialog.result == FakeMessageDialog::RESULT::OK)
            mDialog.animEnd = true;
    }
    // The refusal is changed in the system's settings while the checker waits.
    checker.Update(0.5f);
    // At this point the refusal has been given and half of the second has passed. A verdict taken
    // at the answer would already be negative.
    mService->Grant("android.permission.READ_CONTACTS");
    RunToEnd(checker);
    EXPECT_TRUE(checker.IsAllAuthroized());
}

TEST_F(PermissionCheckerTest, TheNotificationListenerGoesThroughTheBandController)
{
    NorvaneCtrl ctrl;
    // Listener access goes through the same service under its own name, so it can be withheld and
    // logged like a permission.
    mService->Withhold(PermissionService::NOTIFICATION_LISTENER_ACCESS, ANSWER::GRANT);
    PermissionChecker checker(&mDialog, &ctrl);
    checker.StartCheck({ KIND::NOTIFICATION_LISTENER });
    RunToEnd(checker);
    EXPECT_EQ(mDialog.shown, std::vector<std::string> { "Notifications" });
    EXPECT_EQ(mService->GetRequests(), std::vector<std::string> { PermissionService::NOTIFICATION_LISTENER_ACCESS });
    EXPECT_TRUE(checker.IsAllAuthroized());
    EXPECT_TRUE(ctrl.IsEnabledNotificationListener());

    // Without a controller the listener cannot be checked and counts as missing.
    PermissionChecker alone(&mDialog, nullptr);
    // The access was granted by the first walk, so the negative verdict here can come only from
    // the missing controller.
    alone.StartCheck({ KIND::NOTIFICATION_LISTENER });
    RunToEnd(alone);
    EXPECT_FALSE(alone.IsAllAuthroized());
}

TEST_F(PermissionCheckerTest, WithoutADialogTheSystemIsAskedStraightAway)
{
    mService->Withhold("android.permission.ACCESS_COARSE_LOCATION", ANSWER::GRANT);
    // A bare nullptr carries no dialog type, so the cast supplies one.
    PermissionChecker checker(static_cast<FakeMessageDialog*>(nullptr), nullptr);
    checker.StartCheck({ KIND::COARSE_LOCATION });
    // The fixture's dialog is never shown here, so RunToEnd presses nothing and only steps the
    // checker.
    RunToEnd(checker);
    EXPECT_EQ(mService->GetRequests().size(), 1u);
    EXPECT_TRUE(checker.IsAllAuthroized());
}

TEST_F(PermissionCheckerTest, ABackKeyOnTheExplanationRefusesTheKindWithoutAskingAndTheWalkGoesOn)
{
    // The service would grant both kinds, so a refusal can come only from the back key.
    mService->Withhold("android.permission.READ_PHONE_STATE", ANSWER::GRANT);
    mService->Withhold("android.permission.RECEIVE_SMS", ANSWER::GRANT);
    PermissionChecker checker(&mDialog, nullptr);
    checker.StartCheck({ KIND::READ_PHONE_STATE, KIND::RECEIVE_SMS });
    int frames = 0;
    // The first explanation is dismissed with the back key, the second is answered with OK.
    while (!checker.IsEnd() && ++frames < 1000) {
        checker.Update(DT);
        // One explanation shown so far means it is the first, which is cancelled; with two shown,
        // the second gets OK. The animation ends a frame after the answer in both cases.
        if (mDialog.result == FakeMessageDialog::RESULT::NONE && !mDialog.shown.empty() && !mDialog.animEnd)
            mDialog.result = mDialog.shown.size() == 1 ? FakeMessageDialog::RESULT::CANCEL : FakeMessageDialog::RESULT::OK;
        else if (mDialog.result != FakeMessageDialog::RESULT::NONE)
            mDialog.animEnd = true;
    }
    // Tells a finished walk from a loop that ran into its frame limit.
    ASSERT_TRUE(checker.IsEnd());
    EXPECT_EQ(mDialog.shown, (std::vector<std::string> { "Calls", "Messages" }));
    EXPECT_EQ(mService->GetRequests(), std::vector<std::string> { "android.permission.RECEIVE_SMS" });
    EXPECT_FALSE(checker.HasUserAuthorized(KIND::READ_PHONE_STATE));
    EXPECT_FALSE(checker.IsAllAuthroized());
}

TEST_F(PermissionCheckerTest, ACancelWaitsForTheDialogToCloseBeforeTheNextExplanation)
{
    mService->Withhold("android.permission.READ_CALL_LOG", ANSWER::GRANT);
    mService->Withhold("android.permission.READ_CONTACTS", ANSWER::GRANT);
    PermissionChecker checker(&mDialog, nullptr);
    checker.StartCheck({ KIND::READ_CALL_LOG, KIND::READ_CONTACTS });
    checker.Update(DT);
    ASSERT_EQ(checker.GetState(), STATE::WAIT_DIALOG);
    mDialog.result = FakeMessageDialog::RESULT::CANCEL;
    // The dialog is still closing, so the checker must neither move on to the next kind nor show
    // its text over the old one.
    for (int i = 0; i < 10; ++i)
        checker.Update(DT);
    EXPECT_EQ(checker.GetState(), STATE::WAIT_CLOSE_DIALOG);
    EXPECT_EQ(mDialog.shown.size(), 1u);
    mDialog.animEnd = true;
    checker.Update(DT); // refused: on to the next kind
    // Of the three frames, the first drops the cancelled kind, the second moves to READ_CONTACTS
    // and the third shows its explanation.
    checker.Update(DT);
    checker.Update(DT);
    EXPECT_EQ(checker.GetCurrentKind(), KIND::READ_CONTACTS);
    EXPECT_EQ(mDialog.shown.size(), 2u);
    EXPECT_TRUE(mService->GetRequests().empty());
}

TEST(DesktopPermissionServiceTest, GrantsEverythingByDefaultAndAnswersWithheldOnesOnRequest)
{
    // A local service that is not installed for the process, so what is done to it affects no
    // checker.
    DesktopPermissionService service;
    EXPECT_TRUE(service.HasPermission("android.permission.READ_SMS"));
    service.Withhold("a", ANSWER::GRANT);
    service.Withhold("b", ANSWER::REFUSE);
    EXPECT_FALSE(service.HasPermission("a"));
    EXPECT_FALSE(service.HasPermission("b"));
    service.RequestPermission("a");
    service.RequestPermission("b");
    // A permission that was never withheld is still logged when requested, and it stays granted.
    service.RequestPermission("c");
    EXPECT_TRUE(service.HasPermission("a"));
    EXPECT_FALSE(service.HasPermission("b"));
    EXPECT_TRUE(service.HasPermission("c"));
    EXPECT_EQ(service.GetRequests(), (std::vector<std::string> { "a", "b", "c" }));
    // Reset drops the withheld permissions as well as the log, so the refused one counts as
    // granted again.
    service.Reset();
    EXPECT_TRUE(service.HasPermission("b"));
    EXPECT_TRUE(service.GetRequests().empty());
}

} // namespace
} // namespace nv
