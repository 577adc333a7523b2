/*
 * Loads the main scene as it stands after first run and checks the dialogs and toast that Main
 * hands out. The fixture stores the finished-setup state, loads the scene and runs one frame, so
 * each test starts with Main found and the summary in front. The tests then drive a shared dialog
 * through Main's getters, step frames by hand, and read the outcome from the dialog, the toast's
 * rectangle or the input dispatcher's background request.
 */
#include "engine/core/FrameLoop.h"
#include "engine/ui/InputDispatcher.h"
#include "platform/AppPaths.h"
#include "storage/savedata/SaveData.h"
#include "engine/core/RectTransform.h"
#include "ui/dialogs/DayDialogCtrl.h"
#include "ui/dialogs/MessageDialogCtrl.h"
#include "ui/dialogs/TextEditDialogCtrl.h"
#include "ui/dialogs/TimeDialogCtrl.h"
#include "ui/dialogs/ToastCtrl.h"
#include "ui/dialogs/ValueDialogCtrl.h"
#include "ui/dialogs/WeightDialogCtrl.h"
#include "ui/frame/FrameScenes.h"
#include "ui/frame/Main.h"
#include "ui/screen/UtilScreen.h"
#include "tests/support/scene/SceneTest.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <initializer_list>
#include <string>

namespace nv {
namespace {

// The dialogs as the pages meet them: Main's shared instances in the main scene, with the top
// screen watching the same back key.
class MainSceneDialogsTest : public test::SceneTest {
protected:
    void SetUp() override
    {
        // A phone past its first run: the summary is the front page, watching the back key.
        SaveData::SetPrivacyPolicyEnd(true);
        SaveData::SetInitialSetupEnd(true);
        // A stored mail address keeps the registration page from opening over the summary; like
        // both flags, it must be set before the scene's first frame, when Main picks the first
        // page.
        SaveData::GetProfile()->mailAddr = "user@example.com";
        SaveData::SaveProfile();
        RegisterFrameScenes(loop.Scenes());
        loop.Scenes().LoadSceneNow(MAIN_SCENE_NAME);
        Frame();
        main = loop.Scenes().FindAny("Main")->GetComponent<Main>();
    }
    void PressBack() { Back(); }

    Main* main = nullptr;
};

TEST_F(MainSceneDialogsTest, MainHoldsEveryDialogAndTheToastAllHiddenAtStart)
{
    ASSERT_NE(main, nullptr);
    for (Component* c : std::initializer_list<Component*> { main->GetMessageDialogCtrl(), main->GetTimeDialogCtrl(),
             main->GetDayDialogCtrl(), main->GetValueDialogCtrl(), main->GetTextEditDialogCtrl(),
             main->GetWeightDialogCtrl(), main->GetToastCtrl() }) {
        // Ends the test at a missing dialog, before Owner() is called on null; the visibility
        // check below lets the loop go on.
        ASSERT_NE(c, nullptr);
        EXPECT_FALSE(c->Owner().ActiveSelf()) << c->Name();
    }
}

TEST_F(MainSceneDialogsTest, TheBackKeyThatCancelsADialogDoesNotSendTheApplicationAway)
{
    MessageDialogCtrl* dialog = main->GetMessageDialogCtrl();
    dialog->Show("confirm");
    for (int i = 0; i < 10; ++i)
        Frame();
    PressBack();
    EXPECT_EQ(dialog->GetResult(), MessageDialogCtrl::RESULT::CANCEL);
    EXPECT_FALSE(input.TakeSendToBackgroundRequest());
    while (!dialog->IsAnimEnd())
        Frame();
    // Right after the close the key still belongs to the dialog.
    PressBack();
    EXPECT_FALSE(input.TakeSendToBackgroundRequest());
    // Only once these frames have passed does the next press reach the top screen and ask for the
    // background.
    for (int i = 0; i < Util::DIALOG_WAIT_FRAMES; ++i)
        Frame();
    PressBack();
    EXPECT_TRUE(input.TakeSendToBackgroundRequest());
}

TEST_F(MainSceneDialogsTest, TheToastRestsOnTheBottomOfTheScreen)
{
    ToastCtrl* toast = main->GetToastCtrl();
    toast->ShowToast("hello");
    Frame();
    const RectTransform& rect = toast->GetRectTransform();
    // With the position at the rectangle's centre, half the height puts the lower edge at 0: a
    // height of 168 needs y = 84.
    EXPECT_FLOAT_EQ(rect.Position().y, rect.Size().y * 0.5f);
    EXPECT_FLOAT_EQ(rect.Size().x, 1080);
}

} // namespace
} // namespace nv
