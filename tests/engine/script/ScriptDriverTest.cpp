/*
 * Runs small scripts through a ScriptDriver against a scene built in code and checks the outcome,
 * the failure text and the number of frames used. The fixture is also the driver's host, so the
 * driver reaches scenes, input, clocks and screenshots through it. For each frame, Run lets the
 * driver act, then processes input, steps the loop and moves both clocks on. Scene, clocks and
 * input carry over from one Run to the next within a test, while the driver is made anew each
 * time.
 */
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/script/ScriptDriver.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputDispatcher.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

namespace nv {
namespace {

// Sums the drag it receives, in world units (y up).
class DragProbe : public ComponentT<DragProbe>, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    Vector2 total;
    bool ended = false;
    void OnBeginDrag(PointerEvent&) override { }
    void OnDrag(PointerEvent& e) override { total += e.delta; }
    void OnEndDrag(PointerEvent&) override { ended = true; }
};

// Counts the frames in which the back key was down.
class BackProbe : public ComponentT<BackProbe> {
public:
    int seen = 0;
    void Update(float) override
    {
        if (InputDispatcher::Current() && InputDispatcher::Current()->IsBackKeyDown())
            ++seen;
    }
};

// Runs an action once, after a number of its frames.
class Countdown : public ComponentT<Countdown> {
public:
    int frames = 0;
    std::function<void()> action;
    void Update(float) override
    {
        // With frames at 40 the action runs in the 40th update; the count then stays at 0, which
        // keeps it from running again. The action must be set by then, since calling an empty
        // std::function throws.
        if (frames > 0 && --frames == 0)
            action();
    }
};

// Anchors and pivot all sit at the lower left corner, so the position is the box's own lower left
// corner, measured from the parent's. The rectangle is therefore in world units only under a
// parent whose corner is at the origin; the calls here pass the root.
GameObject& Box(GameObject& parent, std::string name, Rect world)
{
    GameObject& o = parent.AddChild(std::move(name));
    RectTransform& rt = o.GetRectTransform();
    rt.SetAnchors({ 0, 0 }, { 0, 0 });
    rt.SetPivot({ 0, 0 });
    rt.SetAnchoredPosition({ world.x, world.y });
    rt.SetSizeDelta({ world.width, world.height });
    return o;
}

// A tiny scene: a button that changes a label, a field, a drag target, a hidden panel, and a
// cover that can be switched on over the button.
void BuildTiny(GameObject& root)
{
    GameObject& label = Box(root, "Label", { 100, 1700, 800, 100 });
    label.AddComponent<Text>().SetText("before");
    GameObject& button = Box(root, "PushButton", { 100, 1400, 400, 150 });
    button.AddComponent<Image>();
    Text* text = label.GetComponent<Text>();
    // The first click gives "after" and a second one "again", so reading "after" proves exactly
    // one click arrived. The captured pointer is raw, so the label has to live as long as the
    // button can be clicked.
    button.AddComponent<Button>().OnClick = [text] { text->SetText(text->GetText() == "before" ? "after" : "again"); };
    // Spans y 1300 to 1700 and so encloses the button (1400 to 1550) but stops where the label
    // begins. It is added after the button, which puts it later among the siblings.
    GameObject& cover = Box(root, "Cover", { 0, 1300, 1080, 400 });
    cover.AddComponent<Image>().SetColor({ 0, 0, 0, 0.5f });
    cover.SetActive(false);
    Box(root, "NameField", { 100, 1000, 800, 132 }).AddComponent<InputField>();
    GameObject& pad = Box(root, "Pad", { 100, 300, 800, 500 });
    pad.AddComponent<Image>();
    pad.AddComponent<DragProbe>();
    GameObject& hidden = Box(root, "Hidden", { 0, 0, 10, 10 });
    // Inner itself stays switched on and is inactive only through its parent; the text sits on
    // Inner, not on Hidden.
    hidden.AddChild("Inner").AddComponent<Text>().SetText("inside");
    hidden.SetActive(false);
    root.AddChild("Back").AddComponent<BackProbe>();
    // Two pages with an object of the same path, the first one hidden.
    GameObject& oldPage = root.AddChild("Page");
    // The hidden page comes first, so a lookup that ignored activity would return "old".
    oldPage.AddChild("Title").AddComponent<Text>().SetText("old");
    oldPage.SetActive(false);
    root.AddChild("Page").AddChild("Title").AddComponent<Text>().SetText("new");
}

class ScriptDriverTest : public testing::Test, public ScriptHost {
protected:
    void SetUp() override
    {
        // Also called in the middle of a test to rebuild the scene; the same loop keeps running,
        // so frame counts are then compared as differences.
        loop.Scenes().Register("Tiny", BuildTiny);
        loop.Scenes().LoadSceneNow("Tiny");
    }

    SceneManager& Scenes() override { return loop.Scenes(); }
    InputDispatcher& Input() override { return input; }
    double FrameTime() const override { return time; }
    double RealTime() const override { return realTime; }
    // The picture is blank, as only the file's existence and the counter are checked.
    void SaveScreenshot(const std::filesystem::path& file) override
    {
        OffscreenRenderer renderer(54, 96);
        renderer.Draw(DrawList {});
        renderer.SavePng(file);
        ++screenshots;
    }

    // The frame limit keeps a script that never finishes from hanging the test: the state is then
    // still RUNNING, which matches neither PASSED nor FAILED. The driver is kept afterwards for
    // its exit code and failure text.
    ScriptDriver::STATE Run(const std::string& text, int maxFrames = 2000)
    {
        driver = std::make_unique<ScriptDriver>(Script::Parse(text, "tiny.txt"), *this);
        driver->OnNote = [this](const std::string& note) { notes.push_back(note); };
        for (int i = 0; i < maxFrames; ++i) {
            // Asked before the frame is stepped, so a script that finishes here costs no further
            // frame.
            if (driver->BeforeFrame() != ScriptDriver::STATE::RUNNING)
                break;
            // Input goes before the step so that components see this frame's key and pointer state
            // in their Update.
            input.Process(loop.Scenes());
            loop.Step(1.0f / 60.0f);
            time += 1.0 / 60.0;
            realTime += realPerFrame;
        }
        return driver->GetState();
    }

    std::string LabelText() { return loop.Scenes().FindAny("Label")->GetComponent<Text>()->GetText(); }

    FrameLoop loop;
    InputDispatcher input;
    double time = 0;
    // Starts far from zero, so a time limit has to be measured from the start of the wait and not
    // from the clock's own zero.
    double realTime = 1000;
    double realPerFrame = 0.001; // headless frames run faster than real time
    int screenshots = 0;
    std::unique_ptr<ScriptDriver> driver;
    // Collected over all runs of a test; Run does not clear it.
    std::vector<std::string> notes;
};

TEST_F(ScriptDriverTest, ClickChangesTheText)
{
    EXPECT_EQ(Run("expect-text Label before\nclick PushButton\nexpect-text Label after\n"), ScriptDriver::STATE::PASSED);
    EXPECT_EQ(driver->ExitCode(), 0);
    EXPECT_EQ(LabelText(), "after");
}

TEST_F(ScriptDriverTest, FailingExpectationNamesTheLine)
{
    EXPECT_EQ(Run("# check\nclick PushButton\nexpect-text Label nope\nclick PushButton\n"), ScriptDriver::STATE::FAILED);
    EXPECT_EQ(driver->ExitCode(), 1);
    EXPECT_EQ(driver->Failure(), "tiny.txt:3: expect-text Label nope: the text is \"after\", expected \"nope\"");
    EXPECT_EQ(LabelText(), "after"); // the run stopped there
}

TEST_F(ScriptDriverTest, PathsThatMatchNothingFail)
{
    struct Case {
        const char* script;
        const char* reason;
    };
    // The reasons are searched for as parts of the message, so a case may leave out the file and
    // line prefix. A hidden object gets a different reason from a missing one.
    for (const Case& c : { Case { "click Missing", "tiny.txt:1: click Missing: no object matches \"Missing\"" },
             Case { "frames 2\nexpect-active Nowhere/Label", "tiny.txt:2: expect-active Nowhere/Label: no object matches" },
             Case { "click Hidden", "tiny.txt:1: click Hidden: Hidden is not active" },
             Case { "type Label hello", "Label has no InputField" } }) {
        EXPECT_EQ(Run(c.script), ScriptDriver::STATE::FAILED) << c.script;
        EXPECT_NE(driver->Failure().find(c.reason), std::string::npos) << driver->Failure();
    }
}

TEST_F(ScriptDriverTest, CoveredOrSwitchedOffButtonDoesNotReact)
{
    loop.Scenes().FindAny("Cover")->SetActive(true);
    // A click that reaches nothing still passes as a command, so the label check is what shows
    // that the button did not react.
    EXPECT_EQ(Run("click PushButton\nexpect-text Label before\n"), ScriptDriver::STATE::PASSED);

    loop.Scenes().FindAny("Cover")->SetActive(false);
    // The cover is off again, which leaves the disabled input as the only thing that can stop the
    // click.
    input.SetEnabled(false);
    EXPECT_EQ(Run("click PushButton\nexpect-text Label before\n"), ScriptDriver::STATE::PASSED);

    input.SetEnabled(true);
    // Had either earlier click been delivered late, the label would now read "again".
    EXPECT_EQ(Run("click PushButton\nexpect-text Label after\n"), ScriptDriver::STATE::PASSED);
}

TEST_F(ScriptDriverTest, ActivityChecksLookAtTheHierarchy)
{
    EXPECT_EQ(Run("expect-active Label\nexpect-inactive Hidden\nexpect-inactive Hidden/Inner\nexpect-text Hidden inside\n"),
        ScriptDriver::STATE::PASSED);
    EXPECT_EQ(Run("expect-active Hidden/Inner"), ScriptDriver::STATE::FAILED);
    EXPECT_NE(driver->Failure().find("Hidden/Inner is not active"), std::string::npos);
    EXPECT_EQ(Run("expect-inactive Label"), ScriptDriver::STATE::FAILED);
}

TEST_F(ScriptDriverTest, ChecksTakeTheFirstActiveMatchAsAClickDoes)
{
    EXPECT_EQ(Run("expect-text Page/Title new\nexpect-active Page/Title\nwait-until Page/Title text new 1\n"),
        ScriptDriver::STATE::PASSED)
        << driver->Failure();
    // A hidden Page/Title exists too, but the active one is chosen, so the check fails.
    EXPECT_EQ(Run("expect-inactive Page/Title"), ScriptDriver::STATE::FAILED);
    EXPECT_NE(driver->Failure().find("is active"), std::string::npos) << driver->Failure();
}

TEST_F(ScriptDriverTest, WaitAndFramesRunFramesOfTheHost)
{
    Run("wait 0.5\n");
    // Half a second at 60 frames a second is 30 frames; the next run adds 7, and a wait of 0 adds
    // none, giving 37.
    EXPECT_EQ(loop.FrameCount(), 30u);
    Run("frames 7\nwait 0\n");
    EXPECT_EQ(loop.FrameCount(), 37u);
}

// Sets the action off after `frames` frames.
void After(GameObject& root, int frames, std::function<void()> action)
{
    Countdown& countdown = root.AddChild("Countdown").AddComponent<Countdown>();
    countdown.frames = frames;
    countdown.action = std::move(action);
}

TEST_F(ScriptDriverTest, WaitUntilStepsFramesUntilTheConditionHolds)
{
    struct Case {
        const char* script;
        std::function<void(GameObject& root)> change; // what happens after 40 frames
    };
    const Case cases[] = {
        { "wait-until Hidden active 5\nexpect-active Hidden/Inner", [](GameObject& root) { root.Find("Hidden")->SetActive(true); } },
        { "wait-until Label inactive 5", [](GameObject& root) { root.Find("Label")->SetActive(false); } },
        { "wait-until Label text all done 5",
            [](GameObject& root) { root.Find("Label")->GetComponent<Text>()->SetText("all done"); } },
        // An object that does not exist yet is waited for too.
        { "wait-until Later 5", [](GameObject& root) { root.AddChild("Later"); } },
    };
    for (const Case& c : cases) {
        // Each case changes the scene, so it is rebuilt first, and the root is fetched only
        // afterwards so that it belongs to the scene the run uses.
        SetUp();
        GameObject& root = loop.Scenes().ActiveScene().Root();
        After(root, 40, [&root, &c] { c.change(root); });
        const auto before = loop.FrameCount();
        EXPECT_EQ(Run(c.script), ScriptDriver::STATE::PASSED) << c.script << ": " << driver->Failure();
        // Forty frames and the one in which the change showed, not five seconds of frames.
        EXPECT_LE(loop.FrameCount() - before, 42u) << c.script;
        // Fewer than 40 would mean the wait ended before the change was made; the full five
        // seconds would be 300 frames.
        EXPECT_GE(loop.FrameCount() - before, 40u) << c.script;
    }
}

TEST_F(ScriptDriverTest, WaitUntilThatHoldsAlreadyTakesNoFrame)
{
    // The last wait names no condition and is met by the object merely existing.
    EXPECT_EQ(Run("wait-until Hidden inactive 1\nwait-until Label text before 1\nwait-until Label 1\n"), ScriptDriver::STATE::PASSED);
    EXPECT_EQ(loop.FrameCount(), 0u);
}

TEST_F(ScriptDriverTest, WaitUntilFailsOnceItsRealTimeHasPassed)
{
    struct Case {
        const char* script;
        const char* failure;
    };
    // A missing object or one without text counts as unmet until the limit, instead of failing at
    // once as in the expect commands.
    const Case cases[] = {
        { "frames 1\nwait-until Hidden active 2", "tiny.txt:2: wait-until Hidden active 2: still unmet after 2 s: Hidden is not active" },
        { "wait-until Label inactive 2", "tiny.txt:1: wait-until Label inactive 2: still unmet after 2 s: Label is active" },
        { "wait-until Label text done 2",
            "tiny.txt:1: wait-until Label text done 2: still unmet after 2 s: the text is \"before\", expected \"done\"" },
        { "wait-until Nowhere 2", "tiny.txt:1: wait-until Nowhere 2: still unmet after 2 s: no object matches \"Nowhere\"" },
        { "wait-until Pad text x 2", "tiny.txt:1: wait-until Pad text x 2: still unmet after 2 s: Pad has no text" },
    };
    // Frames slower than real time here: the limit is real time, not frame time.
    realPerFrame = 0.1;
    for (const Case& c : cases) {
        const auto before = loop.FrameCount();
        EXPECT_EQ(Run(std::string(c.script) + "\nclick PushButton\n"), ScriptDriver::STATE::FAILED) << c.script;
        EXPECT_EQ(driver->Failure(), c.failure);
        // Two seconds at 0.1 a frame are 20 frames, plus one for the leading "frames 1" and one to
        // spare for rounding.
        EXPECT_LE(loop.FrameCount() - before, 22u) << "two seconds of frames would be 120";
        EXPECT_EQ(LabelText(), "before") << "the run stops at the wait";
    }
}

TEST_F(ScriptDriverTest, DragMovesFromTheCentreByTheDelta)
{
    // The pad's centre is (500, 550), so the drag ends at (620, 750), still inside it. The probe
    // sums the deltas, so the number of steps the drag is split into does not matter.
    EXPECT_EQ(Run("drag Pad 120 -200\n"), ScriptDriver::STATE::PASSED);
    auto* probe = loop.Scenes().FindAny("Pad")->GetComponent<DragProbe>();
    EXPECT_TRUE(probe->ended);
    // DY is downwards on the screen, so upwards (positive) in the layout space.
    EXPECT_NEAR(probe->total.x, 120, 1);
    EXPECT_NEAR(probe->total.y, 200, 1);
}

TEST_F(ScriptDriverTest, TypeFocusesTheFieldAndTypes)
{
    // The text holds a space and multi-byte characters, and both commands must take it whole.
    EXPECT_EQ(Run("type NameField 山田 太郎\nexpect-text NameField 山田 太郎\n"), ScriptDriver::STATE::PASSED);
    EXPECT_TRUE(notes.empty());
}

TEST_F(ScriptDriverTest, BackReachesTheScreensForOneFrame)
{
    EXPECT_EQ(Run("back\nframes 3\n"), ScriptDriver::STATE::PASSED);
    // The three extra frames would raise the count if the key stayed down.
    EXPECT_EQ(loop.Scenes().FindAny("Back")->GetComponent<BackProbe>()->seen, 1);
}

TEST_F(ScriptDriverTest, QuitEndsTheRunAndScreenshotsAreTaken)
{
    // The process id keeps test processes running side by side from sharing a file.
    const auto file = std::filesystem::path(testing::TempDir()) / ("nv-script-shot-" + std::to_string(getpid()) + ".png");
    // The last line could not pass, so PASSED shows that quit ended the run before it.
    EXPECT_EQ(Run("screenshot " + file.string() + "\nquit\nexpect-text Label never\n"), ScriptDriver::STATE::PASSED);
    EXPECT_EQ(screenshots, 1);
    EXPECT_TRUE(std::filesystem::exists(file));
    std::filesystem::remove(file);
}

} // namespace
} // namespace nv
