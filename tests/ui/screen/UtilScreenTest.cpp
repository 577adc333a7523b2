/*
 * Checks the Util helpers that screens share: the dialog state that lingers after closing, the
 * back key, the request to go to the background and the scroll reset. The key and background tests
 * act through the input dispatcher of the scene, which the fixture binds.
 */
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "tests/support/scene/ScreenHarness.h"
#include "tests/support/scene/UiTestScene.h"
#include "tests/ui/frame/FrameTestSupport.h"
#include "ui/screen/UtilScreen.h"

#include <gtest/gtest.h>

namespace nv {
namespace {

class UtilScreenTest : public ::testing::Test {
protected:
    test::UiTestScene scene;
    // The Util calls take no dispatcher, so this binding is what ties them to scene.input.
    test::ScreenBinding screen { scene.input };
};

TEST_F(UtilScreenTest, DialogCountsAsOpenForThreeFrameStepsAfterEachChange)
{
    EXPECT_FALSE(Util::IsDialogOpen());

    Util::SetDialogOpen(true);
    // An open dialog does not run out, however often the frame step is called.
    for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(Util::IsDialogOpen());
        Util::UpdateDialogWaitFrame();
    }

    Util::SetDialogOpen(false);
    // The check comes before the step, so the dialog still counts as open after 0 to
    // DIALOG_WAIT_FRAMES - 1 steps and as closed after the last one.
    for (int i = 0; i < Util::DIALOG_WAIT_FRAMES; ++i) {
        EXPECT_TRUE(Util::IsDialogOpen()) << "frame step " << i;
        Util::UpdateDialogWaitFrame();
    }
    EXPECT_FALSE(Util::IsDialogOpen());
    Util::UpdateDialogWaitFrame(); // stays at zero
    EXPECT_FALSE(Util::IsDialogOpen());
}

TEST_F(UtilScreenTest, BackKeyIsDownOnlyInTheFrameItArrived)
{
    scene.input.KeyDown(InputDispatcher::KEY::ESCAPE);
    scene.input.Process(scene.loop.Scenes());
    EXPECT_TRUE(Util::IsPushAndroidBackButton());
    // A second Process without a new key ends the press, so one press is seen in one frame only.
    scene.input.Process(scene.loop.Scenes());
    EXPECT_FALSE(Util::IsPushAndroidBackButton());

    // Other keys are not the back key.
    scene.input.KeyDown(InputDispatcher::KEY::BACKSPACE);
    scene.input.Process(scene.loop.Scenes());
    EXPECT_FALSE(Util::IsPushAndroidBackButton());
}

TEST_F(UtilScreenTest, AndroidAppExitAsksTheHostToSendTheApplicationToTheBackground)
{
    EXPECT_FALSE(scene.input.TakeSendToBackgroundRequest());
    Util::AndroidAppExit();
    EXPECT_TRUE(scene.input.TakeSendToBackgroundRequest());
    // Taking the request clears it, so the host acts once for each call.
    EXPECT_FALSE(scene.input.TakeSendToBackgroundRequest());
}

TEST_F(UtilScreenTest, ScrollResetPutsTheContentAtTheTopKeepingXAndDepth)
{
    GameObject& view = scene.Add("View", 0, 0, 600, 600);
    view.AddComponent<Image>();
    GameObject& content = scene.Add(view, "Content", 0, 0, 600, 2000);
    auto& scroll = view.AddComponent<ScrollRect>();
    scroll.SetContent(&content.GetRectTransform());
    content.GetRectTransform().SetLocalPosition(Vector3 { 40, 700, 5 });

    Util::ScrollReset(&scroll);
    const Vector3 p = content.GetRectTransform().LocalPosition();
    EXPECT_FLOAT_EQ(p.x, 40);
    EXPECT_FLOAT_EQ(p.y, 0);
    EXPECT_FLOAT_EQ(p.z, 5);

    Util::ScrollReset(nullptr); // ignored
}

} // namespace
} // namespace nv
