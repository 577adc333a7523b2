/*
 * Steps animators through test scenes with chosen frame times and checks the state, the animated
 * properties and the end events. A controller is set by name first; a trigger then waits until a
 * frame finds a transition from the current state that uses it. The frame that enters a state
 * shows its first keys, so clip time counts from the frame after. Position and rotation keys are
 * offsets from where the object stood, which is why the expected values are written as a rest
 * value plus or minus a change.
 */
#include "tests/support/scene/UiTestScene.h"

#include "engine/ui/Animator.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nv {
namespace {

    TEST(AnimatorTest, TriggerRunsTheClipToItsEndEvent)
    {
        test::UiTestScene scene;
        GameObject& dialog = scene.Add("Dialog", 100, 400, 800, 600);
        dialog.AddComponent<Image>();
        auto& group = dialog.AddComponent<CanvasGroup>();
        auto& animator = dialog.AddComponent<Animator>();
        animator.SetController("Dialog");
        std::vector<std::string> ended;
        animator.OnStateEnd = [&](const std::string& s) { ended.push_back(s); };
        scene.Frame();
        EXPECT_EQ(animator.CurrentState(), "Idle");

        animator.SetTrigger("OPEN");
        scene.Frame(0.01f); // the first frame of a state shows its first keys
        EXPECT_EQ(animator.CurrentState(), "Opening");
        EXPECT_FLOAT_EQ(dialog.GetRectTransform().AnchoredPosition().y, 400 - 150);
        EXPECT_FLOAT_EQ(group.GetAlpha(), 0);
        // Taking the transition uses the trigger up, so it cannot fire again on a later frame.
        EXPECT_FALSE(animator.IsTriggerSet("OPEN"));
        // The 0.01 of the entering frame does not count, so 0.045 is exactly half of a 0.09 second
        // clip: half of the 150 offset and half the alpha.
        scene.Frame(0.045f);
        EXPECT_NEAR(dialog.GetRectTransform().AnchoredPosition().y, 400 - 75, 1e-3);
        EXPECT_NEAR(group.GetAlpha(), 0.5f, 1e-4);
        EXPECT_TRUE(ended.empty());
        // This brings the clip to 0.095 seconds, past its end, and the same frame reports the end
        // and moves on to the next state.
        scene.Frame(0.05f);
        EXPECT_EQ(ended, (std::vector<std::string> { "Opening" }));
        EXPECT_EQ(animator.CurrentState(), "Open");
        EXPECT_FLOAT_EQ(dialog.GetRectTransform().AnchoredPosition().y, 400);
        EXPECT_FLOAT_EQ(group.GetAlpha(), 1);

        animator.SetTrigger("CLOSE");
        // Ten frames make 0.2 seconds, more than closing needs; the event must still come only
        // once, and the last keys must hold afterwards.
        for (int i = 0; i < 10; ++i)
            scene.Frame(0.02f);
        EXPECT_EQ(ended, (std::vector<std::string> { "Opening", "Closing" }));
        EXPECT_FLOAT_EQ(group.GetAlpha(), 0);
        EXPECT_FLOAT_EQ(dialog.GetRectTransform().AnchoredPosition().y, 250);
    }

    TEST(AnimatorTest, SpeedParameterAndCustomController)
    {
        AnimatorController c;
        c.name = "TestSpin";
        c.AddState({ "Still", 0, false, {}, {}, {} });
        // Two seconds for -360 degrees is -180 per second of clip time, and the parameter "RATE"
        // scales how fast that time runs.
        c.AddState({ "Spin", 2, true, { { ANIM_PROPERTY::ROTATION, { { 0, 0 }, { 2, -360 } }, false } }, "RATE", {} });
        // The arguments are the trigger, the state to enter and the state to leave.
        c.AddTransition("GO", "Spin", "Still");
        // Registration has to come before SetController, which throws for a name it does not know.
        AnimatorController::Register(c);

        test::UiTestScene scene;
        GameObject& o = scene.Add("Spinner", 0, 0, 100, 100);
        o.GetRectTransform().SetLocalRotation(10);
        auto& animator = o.AddComponent<Animator>();
        animator.SetController("TestSpin");
        scene.Frame();
        animator.SetTrigger("GO");
        scene.Frame();
        animator.SetFloat("RATE", 0); // paused
        scene.Frame(0.5f);
        EXPECT_FLOAT_EQ(o.GetRectTransform().LocalRotation(), 10);
        animator.SetFloat("RATE", 2);
        scene.Frame(0.25f); // half a second of clip time
        // 0.25 seconds at rate 2 is 0.5 of clip time, so -90 degrees on top of the initial 10.
        EXPECT_NEAR(o.GetRectTransform().LocalRotation(), 10 - 90, 1e-3);
        scene.Frame(1.0f); // loops: 2.5 s -> 0.5 s
        EXPECT_NEAR(o.GetRectTransform().LocalRotation(), 10 - 90, 1e-3);
        // Passing the end of a looping clip does not count as the state having ended.
        EXPECT_FALSE(animator.HasStateEnded());

        // A trigger that no transition from the current state uses waits.
        animator.SetTrigger("GO");
        scene.Frame();
        EXPECT_TRUE(animator.IsTriggerSet("GO"));
        EXPECT_THROW(animator.SetController("NoSuchController"), std::invalid_argument);
    }

    TEST(AnimatorTest, FadeAndPulseAreBuiltIn)
    {
        // Stopping here if a controller is absent keeps SetController from throwing further down.
        ASSERT_NE(AnimatorController::Find("Fade"), nullptr);
        ASSERT_NE(AnimatorController::Find("Pulse"), nullptr);
        ASSERT_NE(AnimatorController::Find("PageSlide"), nullptr);
        test::UiTestScene scene;
        GameObject& circle = scene.Add("Circle", 0, 0, 100, 100);
        auto& image = circle.AddComponent<Image>();
        auto& animator = circle.AddComponent<Animator>();
        animator.SetController("Pulse");
        animator.SetTrigger("START");
        animator.SetFloat("SPEED", 1);
        scene.Frame();
        // The previous frame entered the pulse at its first keys, so the scale is read at 0.12
        // seconds of clip time.
        scene.Frame(0.12f);
        EXPECT_NEAR(circle.GetRectTransform().LocalScale().x, 1.14f, 1e-3);
        animator.SetTrigger("STOP");
        // One frame after the trigger, scale and alpha must be back at 1, with nothing left over
        // from the pulse.
        scene.Frame();
        EXPECT_FLOAT_EQ(circle.GetRectTransform().LocalScale().x, 1);
        EXPECT_FLOAT_EQ(image.GetAlpha(), 1);
    }

} // namespace
} // namespace nv
