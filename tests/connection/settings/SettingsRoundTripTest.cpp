/*
 * Changes the step target, two switches on the band page and one on the notification page in a
 * single session, then compares the band's stored copy, the controller's records and the toggles
 * after a reconnection.
 */
#include "tests/ui/settings/SettingsFixture.h"

#include "ui/dialogs/ValueDialogCtrl.h"

namespace nv {
namespace {

using EFunctionStatus = Norvane::EFunctionStatus;

class SettingsRoundTripTest : public test::SettingsFixture { };

// A setting changed on each page is held by the band and reads back after the link was lost
// and made again.
TEST_F(SettingsRoundTripTest, ChangesOnEveryPageSurviveADisconnectionAndReconnection)
{
    StartConnected();
    OpenMenu();
    menu->PushStepAimEdit();
    UntilShown(*main->GetValueDialogCtrl());
    // Shows the open dialog again with 8000, so that OK confirms a known value.
    main->GetValueDialogCtrl()->Show(StringManager::GetString("target_steps"), 8000, 65000, 1000, 1000, "");
    UntilShown(*main->GetValueDialogCtrl());
    ASSERT_TRUE(Click("ValueDialogCtrl/Dialog/OKButton"));
    Settle();
    ASSERT_TRUE(Click("DeviceButton"));
    ASSERT_TRUE(FramesUntil([this] { return Find("DeviceSettingCtrl")->ActiveSelf(); }, 600));
    Frames(30);
    ASSERT_TRUE(Click("TimerToggle"));
    ASSERT_TRUE(Click("ArmToggle"));
    device->PushNotificationSettingButton();
    UntilFront("NotificationSettingCtrl");
    ASSERT_TRUE(Click("ToggleGmail"));
    // Turning a notification switch on runs the permission check before the write; these frames
    // let it finish.
    Frames(10);
    Settle();

    Reconnect();
    EXPECT_EQ(Band().GetStoredPersonInfo()->stepAim, 8000);
    EXPECT_EQ(ctrl->GetCustomSettingData()->secondsWatch, EFunctionStatus::SUPPORT_OPEN);
    EXPECT_FALSE(ctrl->GetNightTurnWristeData()->nightTureWirsteStatusOpen);
    EXPECT_EQ(ctrl->GetSettingSocialMsgData()->gmail, EFunctionStatus::SUPPORT_OPEN);
    // The notification page stayed open throughout, so its toggle must have been refreshed in
    // place.
    EXPECT_TRUE(ToggleAt("ToggleGmail").IsOn());
    Back();
    UntilFront("DeviceSettingCtrl");
    EXPECT_TRUE(ToggleAt("TimerToggle").IsOn());
    EXPECT_FALSE(ToggleAt("ArmToggle").IsOn());
}

} // namespace
} // namespace nv
