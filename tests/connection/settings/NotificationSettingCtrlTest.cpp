/*
 * Checks that turning on a notification switch first runs a permission check and writes to the
 * band only once that check has succeeded, while turning one off writes directly. The permission
 * service is told which permissions to withhold and how to answer when asked, and the page
 * explains each missing one in a message dialog before requesting it. AnswerExplanations plays the
 * user who confirms those dialogs until the page is idle again. The last two tests look at how the
 * list of missing kinds is built, with and without the page open.
 */
#include "tests/ui/settings/SettingsFixture.h"

#include "ui/dialogs/MessageDialogCtrl.h"

namespace nv {
namespace {

using EFunctionStatus = Norvane::EFunctionStatus;
using KIND = PermissionChecker::KIND;
using ANSWER = DesktopPermissionService::ANSWER;

// Gives the name under which the permission service knows a kind. A null table entry means that
// the kind has no ordinary permission name, and the constant for notification access is used
// instead. The kind must be a valid index into the table.
const char* Name(KIND kind)
{
    const char* name = PermissionChecker::PERMISSION_NAMES[static_cast<size_t>(kind)];
    return name ? name : PermissionService::NOTIFICATION_LISTENER_ACCESS;
}

class NotificationSettingCtrlTest : public test::SettingsFixture {
protected:
    bool MessageShown() const { return main->GetMessageDialogCtrl()->Owner().ActiveSelf(); }
    // Answers the explanation dialogs with OK until the check ends.
    void AnswerExplanations(std::vector<std::string>* shown = nullptr)
    {
        // Does nothing if the page is already idle. The limit of 3000 frames keeps a check that
        // never ends from hanging the test, and the state check after the loop reports that case.
        for (int frame = 0; frame < 3000 && notification->GetState() != NotificationSettingCtrl::STATE::IDLE; ++frame) {
            // An answered dialog can stay active while it closes. Requiring that there is no
            // result yet keeps it from being recorded and clicked a second time.
            if (MessageShown() && main->GetMessageDialogCtrl()->GetResult() == MessageDialogCtrl::RESULT::NONE
                && Find("MessageDialogCtrl/Dialog/OKButton")->ActiveInHierarchy()) {
                // A failed ASSERT returns from this helper only, so the calling test carries on
                // with its own checks.
                ASSERT_TRUE(FramesUntil([this] { return main->GetMessageDialogCtrl()->IsAnimEnd(); }, 120));
                // The text is read before the click, since the same dialog can show the next
                // explanation afterwards.
                if (shown)
                    shown->push_back(TextOf("MessageDialogCtrl/Dialog/MessageText"));
                ASSERT_TRUE(Click("MessageDialogCtrl/Dialog/OKButton"));
            }
            // Each round advances one frame, which lets the page take the answer and go on to the
            // next kind.
            Frame();
        }
        ASSERT_EQ(notification->GetState(), NotificationSettingCtrl::STATE::IDLE);
    }
};

TEST_F(NotificationSettingCtrlTest, PhoneWithPermissionsGrantedWritesAfterTheQuickPass)
{
    StartConnected();
    OpenNotificationSettings();
    const int writes = Band().Count("WriteSettingSocialMsg");
    ASSERT_TRUE(Click("TogglePhone"));
    EXPECT_EQ(notification->GetState(), NotificationSettingCtrl::STATE::WAIT_PERMISSION_CHECK);
    EXPECT_EQ(Band().Count("WriteSettingSocialMsg"), writes) << "not before the check";
    // Two frames per kind, three kinds, no dialog.
    Frames(7);
    // Seven frames are the six the three kinds need and one more, so the check must have ended
    // without a dialog.
    EXPECT_FALSE(MessageShown());
    EXPECT_EQ(notification->GetState(), NotificationSettingCtrl::STATE::IDLE);
    Settle();
    EXPECT_EQ(Band().Count("WriteSettingSocialMsg"), writes + 1);
    EXPECT_EQ(Band().GetStoredSocialMsg().phone, EFunctionStatus::SUPPORT_OPEN);
    // The fields the page does not show go back as they were.
    EXPECT_EQ(Band().GetStoredSocialMsg().wechat, EFunctionStatus::UNSUPPORT);
    EXPECT_EQ(Band().GetStoredSocialMsg().msg, EFunctionStatus::SUPPORT_CLOSE);
}

TEST_F(NotificationSettingCtrlTest, LineWithoutAccessExplainsOpensTheAccessPageAndWritesOnlyWhenGranted)
{
    StartConnected();
    OpenNotificationSettings();
    // Refused first: the switch goes back off and nothing is written.
    permissions->Withhold(PermissionService::NOTIFICATION_LISTENER_ACCESS, ANSWER::REFUSE);
    // One baseline serves the whole test: refusing adds nothing, granting makes it one more and
    // switching off two more.
    const int writes = Band().Count("WriteSettingSocialMsg");
    ASSERT_TRUE(Click("ToggleLine"));
    std::vector<std::string> shown;
    AnswerExplanations(&shown);
    EXPECT_EQ(shown, std::vector<std::string> { StringManager::GetString("msg_permission_noti") });
    // The whole list is compared, so a repeated request or one for another permission would fail
    // too.
    EXPECT_EQ(permissions->GetRequests(), std::vector<std::string> { PermissionService::NOTIFICATION_LISTENER_ACCESS })
        << "the notification-access page was opened";
    EXPECT_FALSE(ToggleAt("ToggleLine").IsOn());
    Settle();
    EXPECT_EQ(Band().Count("WriteSettingSocialMsg"), writes);

    // Granted on the access page: written.
    permissions->Withhold(PermissionService::NOTIFICATION_LISTENER_ACCESS, ANSWER::GRANT);
    // The refusal put the switch back to off, so this click turns it on again and starts a new
    // check.
    ASSERT_TRUE(Click("ToggleLine"));
    AnswerExplanations();
    EXPECT_TRUE(ToggleAt("ToggleLine").IsOn());
    Settle();
    EXPECT_EQ(Band().Count("WriteSettingSocialMsg"), writes + 1);
    EXPECT_EQ(Band().GetStoredSocialMsg().line, EFunctionStatus::SUPPORT_OPEN);

    // Turned off: written at once, no check.
    ASSERT_TRUE(Click("ToggleLine"));
    // Looked at right after the click with no frame in between, so even a short check would be
    // noticed.
    EXPECT_EQ(notification->GetState(), NotificationSettingCtrl::STATE::IDLE);
    Settle();
    EXPECT_EQ(Band().Count("WriteSettingSocialMsg"), writes + 2);
    EXPECT_EQ(Band().GetStoredSocialMsg().line, EFunctionStatus::SUPPORT_CLOSE);
}

TEST_F(NotificationSettingCtrlTest, OpeningWithSmsOnAndItsPermissionRevokedStartsTheCheck)
{
    StartConnected();
    // Changes the controller's record directly, as if SMS had been on at the last connection.
    ctrl->GetSettingSocialMsgData()->msg = EFunctionStatus::SUPPORT_OPEN;
    // Withheld with GRANT means missing now but given when asked for, so the check has something
    // to explain and still succeeds.
    permissions->Withhold(Name(KIND::RECEIVE_SMS), ANSWER::GRANT);
    permissions->Withhold(Name(KIND::READ_CONTACTS), ANSWER::GRANT);
    // The list depends on the record and the permissions alone, so it can be asked for before the
    // page is opened.
    EXPECT_EQ(notification->CollectMissingKinds(), (std::vector<KIND> { KIND::RECEIVE_SMS, KIND::READ_CONTACTS }));
    OpenBandSettings();
    device->PushNotificationSettingButton();
    // The check waits for the end of the opening slide.
    Frame();
    EXPECT_EQ(notification->GetState(), NotificationSettingCtrl::STATE::IDLE);
    ASSERT_TRUE(FramesUntil([this] { return notification->GetState() == NotificationSettingCtrl::STATE::WAIT_PERMISSION_CHECK; }, 60));
    std::vector<std::string> shown;
    AnswerExplanations(&shown);
    // The explanations come in the same order as the kinds collected above.
    EXPECT_EQ(shown, (std::vector<std::string> { StringManager::GetString("msg_permission_sms"), StringManager::GetString("msg_permission_contact") }));
    EXPECT_TRUE(ToggleAt("ToggleSMS").IsOn());
}

TEST_F(NotificationSettingCtrlTest, InitialCheckCollectsOnlyWhatIsMissingInOrder)
{
    StartConnected();
    // The handle stays the same for all cases; each round overwrites the record it points to.
    const auto record = ctrl->GetSettingSocialMsgData();
    // Each case switches services on in a blank record, withholds some permissions and names the
    // kinds expected, in order. The second case withholds contacts, SMS and call log but expects
    // call log, contacts and SMS, so the order comes from the collection itself, and contacts
    // appear once although two services need them.
    struct Case {
        const char* name;
        std::function<void(Norvane::FunctionSocailMsgData&)> on;
        std::vector<KIND> withheld;
        std::vector<KIND> expected;
    };
    const std::vector<Case> cases = {
        { "nothing on", [](auto&) { }, { KIND::READ_CONTACTS }, {} },
        { "phone and sms share the contacts", [](auto& r) { r.phone = r.msg = EFunctionStatus::SUPPORT_OPEN; },
            { KIND::READ_CONTACTS, KIND::RECEIVE_SMS, KIND::READ_CALL_LOG },
            { KIND::READ_CALL_LOG, KIND::READ_CONTACTS, KIND::RECEIVE_SMS } },
        { "an app needs the listener once", [](auto& r) { r.gmail = r.skype = EFunctionStatus::SUPPORT_OPEN; },
            { KIND::NOTIFICATION_LISTENER }, { KIND::NOTIFICATION_LISTENER } },
        { "granted already", [](auto& r) { r.other = EFunctionStatus::SUPPORT_OPEN; }, {}, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        *record = Norvane::FunctionSocailMsgData {};
        c.on(*record);
        // Removes what the previous case withheld. Without this, the last case would still find
        // the listener missing and its empty list would be wrong.
        permissions->Reset();
        for (KIND kind : c.withheld)
            permissions->Withhold(Name(kind), ANSWER::GRANT);
        EXPECT_EQ(notification->CollectMissingKinds(), c.expected);
    }
}

} // namespace
} // namespace nv
