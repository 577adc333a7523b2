/*
 * Plays through the dialog development scene as a user would: a button opens a dialog, another
 * answers it, and the scene writes the polled answer and the dialog flag into text objects that
 * the tests read back. The fixture registers and loads the scene from its layout and runs one
 * frame before a test begins. Opening and closing take several frames, so the tests let each slide
 * finish before the next click.
 */
#include "devtools/dialogs/DialogsDemo.h"
#include "devtools/dialogs/DialogsDemoCtrl.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Text.h"
#include "tests/ui/dialogs/DialogTestSupport.h"

#include <string>

namespace nv {
namespace {

// The development scene from its layout: every dialog opened from its button and answered, the
// polled answer read back from ResultText.
class DialogsSceneTest : public test::DialogFixture {
protected:
    // The scene has to be registered before it can be loaded by name; the frame afterwards gives
    // its components a first update.
    void SetUp() override
    {
        DialogFixture::SetUp();
        RegisterDialogsDemoScene(scene.loop.Scenes());
        scene.loop.Scenes().LoadSceneNow(DIALOGS_DEMO_SCENE);
        Frame();
    }
    GameObject& Root() { return scene.loop.Scenes().ActiveScene().Root(); }
    // Clicks only an object that is currently active, so a button of a hidden dialog fails with
    // its path instead of being pressed unseen.
    void ClickPath(const char* path)
    {
        GameObject* o = Root().FindActive(path);
        ASSERT_NE(o, nullptr) << path;
        scene.Click(*o);
    }
    // Finds hidden objects too. The component is written nv::Text because plain Text inside this
    // class names the method itself.
    std::string Text(const char* path) { return Root().FindAny(path)->GetComponent<nv::Text>()->GetText(); }
    bool Active(const char* path) { return Root().FindAny(path)->ActiveSelf(); }
};

TEST_F(DialogsSceneTest, DialogsStartHiddenAndEachAnswerIsPolledIntoTheResult)
{
    for (const char* dialog : { "MessageDialogCtrl", "DayDialogCtrl", "TimeDialogCtrl", "ValueDialogCtrl",
             "TextEditDialogCtrl", "WeightDialogCtrl", "ToastCtrl" })
        EXPECT_FALSE(Active(dialog)) << dialog;

    struct Answer {
        const char* open;
        const char* button;
        const char* result;
    };
    // Confirmed dialogs with a value add it to the result, cancelled ones give only the word
    // CANCEL.
    for (const Answer& a : {
             Answer { "OpenMessageDialogButton", "MessageDialogCtrl/Dialog/OKButton", "MessageDialogCtrl: OK" },
             Answer { "OpenMessageOKOnlyButton", "MessageDialogCtrl/Dialog/OKButton", "MessageDialogCtrl: OK" },
             Answer { "OpenDayDialogButton", "DayDialogCtrl/Dialog/OKButton", "DayDialogCtrl: OK 1990-03-31" },
             Answer { "OpenTimeDialogButton", "TimeDialogCtrl/Dialog/OKButton", "TimeDialogCtrl: OK 22:30" },
             Answer { "OpenValueDialogButton", "ValueDialogCtrl/Dialog/OKButton", "ValueDialogCtrl: OK 170" },
             Answer { "OpenStepValueDialogButton", "ValueDialogCtrl/Dialog/CancelButton", "ValueDialogCtrl: CANCEL" },
             Answer { "OpenTextEditDialogButton", "TextEditDialogCtrl/Dialog/OKButton", "TextEditDialogCtrl: OK Hanako" },
             Answer { "OpenWeightDialogButton", "WeightDialogCtrl/Dialog/CancelButton", "WeightDialogCtrl: CANCEL" },
         }) {
        ClickPath(a.open);
        // Buttons don't answer while a dialog slides in, so the opening must end before the answer
        // is clicked.
        Settle();
        EXPECT_EQ(Text("DialogFlagText"), "Util.IsDialogOpen: true");
        ClickPath(a.button);
        Frame();
        EXPECT_EQ(Text("ResultText"), a.result);
        // Ten frames cover the 0.09 s slide, about six frames, and the three frames the flag stays
        // set afterwards.
        Settle();
        EXPECT_EQ(Text("DialogFlagText"), "Util.IsDialogOpen: false") << a.open;
    }
}

TEST_F(DialogsSceneTest, TheProgressMessageIsHiddenByItsCallerAndTheScaleCompletes)
{
    ClickPath("OpenMessageOnlyButton");
    Settle();
    EXPECT_FALSE(Active("MessageDialogCtrl/Dialog/OKButton"));
    EXPECT_EQ(Text("ResultText"), "MessageDialogCtrl: ...");
    // Turns the display time into frames at 60 per second and adds ten for the closing slide.
    Frames(static_cast<int>(DialogsDemoCtrl::MESSAGE_ONLY_SEC * 60) + 10);
    EXPECT_EQ(Text("ResultText"), "MessageDialogCtrl: NONE");
    EXPECT_FALSE(Active("MessageDialogCtrl"));

    ClickPath("OpenWeightDialogButton");
    // Five seconds of frames let the weighing run to its end; the dialog then closes by itself, so
    // the answer stays NONE beside the weight.
    Frames(60 * 5);
    EXPECT_EQ(Text("ResultText"), "WeightDialogCtrl: NONE 62.4 kg");
    EXPECT_FALSE(Active("WeightDialogCtrl"));
}

} // namespace
} // namespace nv
