/*
 * Drives ScreenStack through pushes, pops and replacements with three recording pages whose hook
 * calls land in one shared log. A slide lasts 0.1 s and moves a page between y -250 and 0, so the
 * tests step by 0.05 s to look at its middle and its end. Input is off while a page slides and
 * back on when the stack is IDLE again. Take empties the log, so a check sees just the calls made
 * since the previous Take.
 */
#include "tests/support/scene/ScreenHarness.h"
#include "tests/support/scene/UiTestScene.h"
#include "tests/ui/frame/FrameTestSupport.h"
#include "ui/screen/ScreenStack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nv {
namespace {

using Log = std::vector<std::string>;

class ScreenStackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        stack = &scene.Root().AddChild("Main").AddComponent<ScreenStack>();
        // The stack switches this dispatcher off during a slide, which the tests read back through
        // IsEnabled.
        stack->SetInputDispatcher(&scene.input);
        a = &MakePage("A");
        b = &MakePage("B");
        c = &MakePage("C");
        // Only A starts active, as the root page; B and C become active when the stack opens them.
        b->Owner().SetActive(false);
        c->Owner().SetActive(false);
        // AddScreen calls no hook, so the log is still empty when a test body begins.
        stack->AddScreen(a);
        scene.Frame();
    }

    test::RecordingPage& MakePage(const std::string& name)
    {
        GameObject& o = scene.Root().AddChild(name);
        o.GetRectTransform().SetSizeDelta({ 1080, 1920 });
        auto& page = o.AddComponent<test::RecordingPage>();
        // One log for all pages keeps the order of calls between different pages visible.
        page.log = &log;
        return page;
    }
    static float Y(const ScreenCtrl* page) { return page->GetScreenRect().AnchoredPosition().y; }
    void Frames(int n, float dt)
    {
        for (int i = 0; i < n; ++i)
            scene.Frame(dt);
    }
    // Returns the calls so far and leaves the log empty in one step.
    Log Take() { return std::exchange(log, {}); }

    test::UiTestScene scene;
    // Built from scene.input, so scene has to be declared before it: members are initialised in
    // the order of their declaration.
    test::ScreenBinding screen { scene.input };
    Log log;
    ScreenStack* stack = nullptr;
    test::RecordingPage* a = nullptr;
    test::RecordingPage* b = nullptr;
    test::RecordingPage* c = nullptr;
};

TEST_F(ScreenStackTest, PushSlidesTheNewPageUpAndClosesThePageBeneathAtTheEnd)
{
    stack->Open(b);
    // Both open hooks run inside Open, before any frame. The flag is true for a page newly put on
    // the stack and false for one that is returned to.
    EXPECT_EQ(Take(), (Log { "B.OpenScreen(true)", "B.OpenScreen()" }));
    EXPECT_TRUE(b->Owner().ActiveSelf());
    EXPECT_FLOAT_EQ(Y(b), -250);
    EXPECT_FALSE(scene.input.IsEnabled());
    EXPECT_EQ(stack->GetState(), ScreenStack::STATE::OPEN);

    scene.Frame(0.05f);
    // Half of the 0.1 s has passed: -250 + 250 * 0.5 = -125.
    EXPECT_NEAR(Y(b), -125, 1e-3);
    EXPECT_FLOAT_EQ(Y(a), 0); // the page beneath stays still
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(a->Owner().ActiveSelf());

    scene.Frame(0.05f);
    // The page beneath is closed before the new page hears that its slide has ended. The flag of
    // CloseScreen is false for a page that is covered or replaced and true for one that is popped.
    EXPECT_EQ(Take(), (Log { "A.CloseScreen(false)", "A.CloseScreen()", "B.OnOpenAnimEnd" }));
    EXPECT_FALSE(a->Owner().ActiveSelf());
    EXPECT_FLOAT_EQ(Y(b), 0);
    EXPECT_TRUE(scene.input.IsEnabled());
    EXPECT_EQ(stack->GetState(), ScreenStack::STATE::IDLE);
    EXPECT_EQ(stack->GetScreens(), (std::vector<ScreenCtrl*> { a, b }));
}

TEST_F(ScreenStackTest, PopBringsThePageBeneathBackAndSlidesTheFrontPageDown)
{
    stack->Open(b);
    Frames(2, 0.05f);
    Take();

    stack->Close();
    EXPECT_EQ(Take(), (Log { "A.OpenScreen(false)", "A.OpenScreen()" }));
    EXPECT_TRUE(a->Owner().ActiveSelf());
    EXPECT_FALSE(scene.input.IsEnabled());

    scene.Frame(0.05f);
    EXPECT_NEAR(Y(b), -125, 1e-3);
    EXPECT_TRUE(b->Owner().ActiveSelf());
    scene.Frame(0.05f);
    EXPECT_EQ(Take(), (Log { "B.CloseScreen(true)", "B.CloseScreen()" }));
    EXPECT_FALSE(b->Owner().ActiveSelf());
    // The popped page is left at the offset from which a push starts.
    EXPECT_FLOAT_EQ(Y(b), -250);
    EXPECT_TRUE(scene.input.IsEnabled());
    EXPECT_EQ(stack->GetScreens(), (std::vector<ScreenCtrl*> { a }));
}

TEST_F(ScreenStackTest, NavigationDuringASlideIsDropped)
{
    stack->Open(b);
    Take();
    scene.Frame(0.05f);
    // These four calls are dropped, not queued: after the slide ends the stack still holds just A
    // and B.
    stack->Open(c);     // a second tap within 0.1 s
    stack->OpenNext(c);
    stack->OpenNoAnim(c);
    stack->Close();     // and a back key
    EXPECT_TRUE(Take().empty());
    EXPECT_FALSE(c->Owner().ActiveSelf());

    scene.Frame(0.05f);
    Take();
    EXPECT_EQ(stack->GetScreens(), (std::vector<ScreenCtrl*> { a, b }));

    // The same request once the slide has ended is taken.
    stack->Open(c);
    EXPECT_EQ(Take(), (Log { "C.OpenScreen(true)", "C.OpenScreen()" }));
}

TEST_F(ScreenStackTest, RootPageNeverCloses)
{
    stack->Close();
    // 3 * 0.05 = 0.15 s is longer than a slide, so a pop that had started would have shown its
    // effects by now.
    Frames(3, 0.05f);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(stack->GetScreens(), (std::vector<ScreenCtrl*> { a }));
    EXPECT_TRUE(a->Owner().ActiveSelf());
    EXPECT_TRUE(scene.input.IsEnabled());
}

TEST_F(ScreenStackTest, OpenNoAnimLeavesThePageBeneathActiveAndCallsOnlyItsCloseHook)
{
    const float aY = Y(a);
    stack->OpenNoAnim(b);
    // Without a slide there is no OnOpenAnimEnd, and A gets CloseScreen() without the flagged call
    // before it.
    EXPECT_EQ(Take(), (Log { "B.OpenScreen(true)", "B.OpenScreen()", "A.CloseScreen()" }));
    EXPECT_TRUE(a->Owner().ActiveSelf());
    EXPECT_TRUE(b->Owner().ActiveSelf());
    EXPECT_EQ(stack->GetState(), ScreenStack::STATE::IDLE);
    EXPECT_TRUE(scene.input.IsEnabled());
    EXPECT_FLOAT_EQ(Y(a), aY);
    EXPECT_FLOAT_EQ(Y(b), 0);

    // Closing it slides it down and brings the page beneath back.
    stack->Close();
    EXPECT_EQ(Take(), (Log { "A.OpenScreen(false)", "A.OpenScreen()" }));
    Frames(2, 0.05f);
    EXPECT_EQ(Take(), (Log { "B.CloseScreen(true)", "B.CloseScreen()" }));
    EXPECT_FLOAT_EQ(Y(b), -250);
    EXPECT_EQ(stack->GetScreens(), (std::vector<ScreenCtrl*> { a }));
}

TEST_F(ScreenStackTest, OpenNextKeepsTheDepthAndClosesTheReplacedPageWhenTheSlideEnds)
{
    stack->Open(b);
    Frames(2, 0.05f);
    Take();

    stack->OpenNext(c);
    EXPECT_EQ(Take(), (Log { "C.OpenScreen(true)", "C.OpenScreen()" }));
    // C takes B's place in the list at once, while B itself stays active until the slide ends.
    EXPECT_EQ(stack->GetScreens(), (std::vector<ScreenCtrl*> { a, c }));
    EXPECT_TRUE(b->Owner().ActiveSelf()); // still showing beneath the slide

    scene.Frame(0.05f);
    EXPECT_TRUE(Take().empty());
    scene.Frame(0.05f);
    EXPECT_EQ(Take(), (Log { "B.CloseScreen(false)", "B.CloseScreen()", "C.OnOpenAnimEnd" }));
    EXPECT_FALSE(b->Owner().ActiveSelf());

    // And back again: still two deep, and a pop returns to the root.
    stack->OpenNext(b);
    Frames(2, 0.05f);
    EXPECT_EQ(stack->GetScreens(), (std::vector<ScreenCtrl*> { a, b }));
    EXPECT_FALSE(c->Owner().ActiveSelf());
    Take();
    stack->Close();
    Frames(2, 0.05f);
    EXPECT_EQ(stack->GetScreens(), (std::vector<ScreenCtrl*> { a }));
    EXPECT_TRUE(a->Owner().ActiveSelf());
}

TEST_F(ScreenStackTest, AFrameLongerThanTheSlideCompletesItInOneFrame)
{
    stack->Open(b);
    // 0.25 s is 2.5 times the slide. The rate stops at 1; unlimited, it would carry the page to
    // -250 + 250 * 2.5 = 375.
    scene.Frame(0.25f);
    EXPECT_EQ(stack->GetState(), ScreenStack::STATE::IDLE);
    EXPECT_FLOAT_EQ(stack->GetRate(), 1);
    EXPECT_FLOAT_EQ(Y(b), 0);
    EXPECT_FALSE(a->Owner().ActiveSelf());
    EXPECT_TRUE(scene.input.IsEnabled());

    stack->Close();
    scene.Frame(0.25f);
    EXPECT_EQ(stack->GetState(), ScreenStack::STATE::IDLE);
    EXPECT_FLOAT_EQ(Y(b), -250);
    EXPECT_FALSE(b->Owner().ActiveSelf());
    EXPECT_EQ(stack->GetScreens(), (std::vector<ScreenCtrl*> { a }));
}

TEST_F(ScreenStackTest, AddScreenCallsNoHookAndMovesNothing)
{
    stack->AddScreen(b);
    EXPECT_TRUE(Take().empty());
    // B is now the front screen but stays inactive, since activating a page belongs to the opening
    // calls.
    EXPECT_FALSE(b->Owner().ActiveSelf());
    EXPECT_EQ(stack->GetFrontScreen(), b);
    EXPECT_EQ(stack->GetState(), ScreenStack::STATE::IDLE);
}

} // namespace
} // namespace nv
