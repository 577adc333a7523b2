/*
 * Drives the input dispatcher with simulated presses, moves and keys and checks which objects
 * receive which events, and in what order. Input is queued and then delivered when a frame runs,
 * or when Process is called directly. A target is found by position, front to back, and its events
 * go to the nearest object upwards that handles them. Recorder logs the events as text, while
 * MakeButton gives a visible target with a click counter. Points are in scene units with y growing
 * upwards.
 */
#include "tests/support/scene/UiTestScene.h"

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nv {
namespace {

    // Records the events an object receives, in order.
    class Recorder : public ComponentT<Recorder>, public IPointerDownHandler, public IPointerUpHandler,
                     public IPointerClickHandler, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
    public:
        // Belongs to the test and must be set before the first event arrives, since Add writes
        // through it without a check.
        std::vector<std::string>* log = nullptr;
        std::vector<Vector2> dragDeltas;
        void OnPointerDown(PointerEvent&) override { Add("down"); }
        void OnPointerUp(PointerEvent&) override { Add("up"); }
        void OnPointerClick(PointerEvent&) override { Add("click"); }
        void OnBeginDrag(PointerEvent&) override { Add("begin"); }
        void OnDrag(PointerEvent& e) override
        {
            // One entry for each "drag" in the log, in the same order, so the two can be matched
            // by index.
            dragDeltas.push_back(e.delta);
            Add("drag");
        }
        void OnEndDrag(PointerEvent&) override { Add("end"); }

    private:
        // The object's name comes first, so that a log shared by several recorders still tells who
        // got the event.
        void Add(const char* what) { log->push_back(Name() + ":" + what); }
    };

    class InputDispatcherTest : public ::testing::Test {
    protected:
        // Position is relative to the parent. The image makes the object something the pointer can
        // hit, and the button counts into the caller's variable, which is captured by reference
        // and must outlive the clicks.
        GameObject& MakeButton(GameObject& parent, const std::string& name, float x, float y, int& clicks)
        {
            GameObject& o = scene.Add(parent, name, x, y, 200, 100);
            o.AddComponent<Image>();
            o.AddComponent<Button>().OnClick = [&clicks] { ++clicks; };
            return o;
        }
        test::UiTestScene scene;
    };

    TEST_F(InputDispatcherTest, FrontMostTargetTakesTheClick)
    {
        int back = 0, front = 0;
        MakeButton(scene.Root(), "Back", 100, 100, back);
        MakeButton(scene.Root(), "Front", 150, 120, front); // overlaps, later in drawing order
        scene.Frame();

        // Back covers x 100 to 300 and y 100 to 200, Front x 150 to 350 and y 120 to 220. The
        // point (160, 130) lies in both, (110, 110) in Back alone.
        scene.Click({ 160, 130 }); // inside both
        EXPECT_EQ(front, 1);
        EXPECT_EQ(back, 0);
        scene.Click({ 110, 110 }); // only the back one
        EXPECT_EQ(back, 1);
        scene.Click({ 900, 900 }); // nothing
        // The sum is still 2 from the earlier clicks, so the press on the empty canvas reached
        // neither button.
        EXPECT_EQ(back + front, 2);
    }

    TEST_F(InputDispatcherTest, CoveredButtonIsNotClicked)
    {
        int clicks = 0;
        GameObject& button = MakeButton(scene.Root(), "Button", 100, 100, clicks);
        GameObject& cover = scene.Add("Cover", 0, 0, 1080, 1920);
        cover.AddComponent<Image>().SetColor(Color::Clear()); // invisible, still catches the press
        scene.Frame();
        scene.Click(button);
        EXPECT_EQ(clicks, 0);

        // A cover that lets the pointer through (raycast target off, or a group that does not
        // block) uncovers the button.
        cover.GetComponent<Image>()->SetRaycastTarget(false);
        scene.Click(button);
        EXPECT_EQ(clicks, 1);
        // The image catches the pointer again, so the next click can get through only because of
        // the group.
        cover.GetComponent<Image>()->SetRaycastTarget(true);
        cover.AddComponent<CanvasGroup>().SetBlocksRaycasts(false);
        scene.Click(button);
        EXPECT_EQ(clicks, 2);
    }

    TEST_F(InputDispatcherTest, InactiveDisabledAndNonInteractable)
    {
        int clicks = 0;
        GameObject& button = MakeButton(scene.Root(), "Button", 100, 100, clicks);
        scene.Frame();
        button.SetActive(false);
        scene.Click({ 150, 150 });
        // Active again, so that the next click is held back by the button's own flag and nothing
        // else.
        button.SetActive(true);
        button.GetComponent<Button>()->SetInteractable(false);
        scene.Click(button);
        EXPECT_EQ(clicks, 0);

        // A non-interactable group above disables it too; a non-interactable button still
        // shields what lies beneath it.
        button.GetComponent<Button>()->SetInteractable(true);
        button.AddComponent<CanvasGroup>().SetInteractable(false);
        scene.Click(button);
        EXPECT_EQ(clicks, 0);
    }

    TEST_F(InputDispatcherTest, SwitchedOffDeliversNothingAndCancelsAPress)
    {
        std::vector<std::string> log;
        GameObject& o = scene.Add("Target", 100, 100, 300, 300);
        o.AddComponent<Image>();
        o.AddComponent<Recorder>().log = &log;
        scene.Frame();

        scene.input.SetEnabled(false);
        scene.Click({ 200, 200 });
        scene.Drag({ 200, 200 }, { 0, 100 });
        // Neither the click nor the drag is kept for later: both are dropped while input is off.
        EXPECT_TRUE(log.empty());

        // Switched off in the middle of a press: the press ends without a click.
        scene.input.SetEnabled(true);
        scene.Press({ 200, 200 });
        scene.Frame();
        // The press is already delivered at this point. Switching off sends the "up" that closes
        // it, so the handler is not left in a pressed state, and the later release adds no second
        // one.
        scene.input.SetEnabled(false);
        scene.Release({ 200, 200 });
        scene.Frame();
        EXPECT_EQ(log, (std::vector<std::string> { "Target:down", "Target:up" }));
        EXPECT_FALSE(scene.input.IsPointerPressed());
    }

    TEST_F(InputDispatcherTest, DragBeginsAfterTheThreshold)
    {
        std::vector<std::string> log;
        GameObject& o = scene.Add("Target", 100, 100, 500, 500);
        o.AddComponent<Image>();
        auto& rec = o.AddComponent<Recorder>();
        rec.log = &log;
        scene.Frame();
        // Set explicitly, because the moves below are chosen around it: 10 units from the press is
        // too little, 30 is enough.
        scene.input.SetDragThreshold(20);

        scene.Press({ 200, 200 });
        scene.Move({ 210, 200 }); // below the threshold: still a press
        scene.Frame();
        EXPECT_EQ(log, (std::vector<std::string> { "Target:down" }));
        // Both moves and the release are queued and handled in order within one frame. The first
        // move crosses the threshold and so yields "begin" as well as "drag".
        scene.Move({ 230, 200 });
        scene.Move({ 240, 210 });
        scene.Release({ 240, 210 });
        scene.Frame();
        // The object that takes both press and drag still gets its click.
        EXPECT_EQ(log, (std::vector<std::string> { "Target:down", "Target:begin", "Target:drag", "Target:drag", "Target:up",
                           "Target:click", "Target:end" }));
        ASSERT_EQ(rec.dragDeltas.size(), 2u);
        // Deltas count from the previous pointer position, not from the press: 230 - 210 = 20,
        // although the pointer is 30 away from where it went down. The move that stayed below the
        // threshold is not added in.
        EXPECT_FLOAT_EQ(rec.dragDeltas[0].x, 20);
        EXPECT_FLOAT_EQ(rec.dragDeltas[1].y, 10);
    }

    TEST_F(InputDispatcherTest, DragTakenByAListCancelsTheButtonClick)
    {
        GameObject& view = scene.Add("View", 0, 0, 1080, 1000);
        auto& scroll = view.AddComponent<ScrollRect>();
        // The content is 2000 high in a view of 1000. At y = -1000 its top edge meets the top of
        // the view, which leaves room to scroll upwards.
        GameObject& content = scene.Add(view, "Content", 0, -1000, 1080, 2000);
        scroll.SetContent(&content.GetRectTransform());
        int clicks = 0;
        GameObject& button = MakeButton(content, "Row", 100, 1500, clicks);
        scene.Frame();

        // The row lies at 1500 inside the content, so its centre is at scene y = 1500 + 50 - 1000
        // = 550, well inside the view.
        Vector2 at = button.GetRectTransform().LocalToWorld(button.GetRectTransform().GetRect().center());
        scene.Drag(at, { 0, 200 });
        EXPECT_EQ(clicks, 0);
        // Asks for more than half of the 200 units dragged, not for an exact distance.
        EXPECT_GT(content.GetRectTransform().AnchoredPosition().y, -1000 + 100);
        // The list takes over the drag, and the button must leave its pressed look although no
        // click follows.
        EXPECT_FALSE(button.GetComponent<Button>()->IsPressed());

        // A tap without movement is a click.
        scene.Frame(1);
        scene.Click(button);
        EXPECT_EQ(clicks, 1);
    }

    TEST_F(InputDispatcherTest, EventsBubbleToTheNearestHandler)
    {
        std::vector<std::string> log;
        GameObject& parent = scene.Add("Parent", 0, 0, 600, 600);
        parent.AddComponent<Recorder>().log = &log;
        GameObject& child = scene.Add(parent, "Child", 100, 100, 100, 100);
        child.AddComponent<Image>(); // a target without handlers
        scene.Frame();
        scene.Click({ 150, 150 });
        // The hit test finds the child, but it has no handlers, so the three events go to the
        // parent under the parent's name.
        EXPECT_EQ(log, (std::vector<std::string> { "Parent:down", "Parent:up", "Parent:click" }));
    }

    TEST_F(InputDispatcherTest, MaskClipsHitsOfChildren)
    {
        int clicks = 0;
        GameObject& mask = scene.Add("Mask", 0, 0, 300, 300);
        mask.AddComponent<RectMask>();
        MakeButton(mask, "Half", 250, 100, clicks); // reaches out of the mask to x = 450
        scene.Frame();
        // x = 400 is inside the button (250 to 450) but beyond the mask's edge at 300. The second
        // click, at 280, is inside both.
        scene.Click({ 400, 150 });
        EXPECT_EQ(clicks, 0);
        scene.Click({ 280, 150 });
        EXPECT_EQ(clicks, 1);
    }

    TEST_F(InputDispatcherTest, BackKeyIsAFlagForOneFrame)
    {
        scene.Frame();
        scene.input.SetEnabled(false); // the back key is reported even with the UI off
        scene.input.KeyDown(InputDispatcher::KEY::ESCAPE);
        // Process is called directly here, so the flag can be read between two rounds of input.
        // The second Process gets no new key and lowers it.
        scene.input.Process(scene.loop.Scenes());
        EXPECT_TRUE(scene.input.IsBackKeyDown());
        scene.loop.Step(1.0f / 60);
        scene.input.Process(scene.loop.Scenes());
        EXPECT_FALSE(scene.input.IsBackKeyDown());

        EXPECT_FALSE(scene.input.TakeSendToBackgroundRequest());
        scene.input.RequestSendToBackground();
        // Taking the request also clears it, so one request is reported once.
        EXPECT_TRUE(scene.input.TakeSendToBackgroundRequest());
        EXPECT_FALSE(scene.input.TakeSendToBackgroundRequest());
    }

    TEST_F(InputDispatcherTest, HandlerDestroyedDuringAPressIsForgotten)
    {
        std::vector<std::string> log;
        GameObject& o = scene.Add("Target", 100, 100, 300, 300);
        o.AddComponent<Image>();
        o.AddComponent<Recorder>().log = &log;
        scene.Frame();
        scene.Press({ 200, 200 });
        scene.Frame();
        o.Destroy();
        scene.Frame(); // destroyed at the end of this frame
        // The dispatcher still has a press open, but its target is gone. It must have let go of
        // the object, and neither "up" nor "click" may be sent.
        scene.Release({ 200, 200 });
        scene.Frame();
        EXPECT_EQ(log, (std::vector<std::string> { "Target:down" }));
    }

    TEST_F(InputDispatcherTest, ExceptionInAHandlerIsLoggedAndInputGoesOn)
    {
        int clicks = 0;
        GameObject& bad = MakeButton(scene.Root(), "Bad", 100, 100, clicks);
        // Replaces the counting handler, so the shared counter can rise only through the second
        // button.
        bad.GetComponent<Button>()->OnClick = [] { throw std::runtime_error("boom"); };
        MakeButton(scene.Root(), "Good", 500, 100, clicks);
        scene.Frame();
        // Queues two complete clicks before a single frame runs. The exception from the first must
        // not cost the second one its delivery in the same round.
        scene.input.PointerDown(test::UiTestScene::Draw({ 150, 150 }));
        scene.input.PointerUp(test::UiTestScene::Draw({ 150, 150 }));
        scene.input.PointerDown(test::UiTestScene::Draw({ 550, 150 }));
        scene.input.PointerUp(test::UiTestScene::Draw({ 550, 150 }));
        EXPECT_NO_THROW(scene.Frame());
        EXPECT_EQ(clicks, 1);
    }

    TEST_F(InputDispatcherTest, EventTriggerReportsPressAndRelease)
    {
        GameObject& o = scene.Add("Held", 100, 100, 300, 300);
        o.AddComponent<Image>();
        int clicks = 0;
        o.AddComponent<Button>().OnClick = [&] { ++clicks; };
        auto& trigger = o.AddComponent<EventTrigger>();
        int downs = 0, ups = 0;
        trigger.OnPointerDownEvent = [&](PointerEvent&) { ++downs; };
        trigger.OnPointerUpEvent = [&](PointerEvent&) { ++ups; };
        scene.Frame();
        // The trigger and the button sit on one object and both handle the press. Neither may
        // swallow it: the trigger counts a down and an up, the button its click.
        scene.Click(o);
        EXPECT_EQ(downs, 1);
        EXPECT_EQ(ups, 1);
        EXPECT_EQ(clicks, 1); // the button on the same object still gets its click
    }

} // namespace
} // namespace nv
