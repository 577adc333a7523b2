/*
 * Tests the dialogs' slide animation, their answers and their pickers, each on a layout loaded
 * into an empty scene. Showing a dialog turns input off and raises the global dialog flag; the
 * slide then runs frame by frame, and input comes back when it ends. An answer starts the closing
 * slide, after which the dialog is hidden and the flag stays up for a few more frames. So the
 * tests settle the dialog before they tap it, and again before they check that it is gone. Wheel
 * tests also wait for the wheels to stop before they confirm.
 */
#include "engine/core/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "platform/display/DisplayFormat.h"
#include "tests/ui/dialogs/DialogTestSupport.h"
#include "ui/dialogs/DayDialogCtrl.h"
#include "ui/dialogs/DialogAnim.h"
#include "ui/dialogs/MessageDialogCtrl.h"
#include "ui/dialogs/TextEditDialogCtrl.h"
#include "ui/dialogs/TimeDialogCtrl.h"
#include "ui/dialogs/ValueDialogCtrl.h"
#include "ui/dialogs/WeightDialogCtrl.h"
#include "ui/widgets/ValueFlickInput.h"

#include <cstdlib>
#include <functional>

namespace nv {
namespace {

using test::DialogFixture;

// Turns a wheel by whole rows (positive: larger values to the middle) as a finger would, then
// lets it settle.
void Turn(ValueFlickInput& wheel, int rows)
{
    // No frame runs in here, so the wheel is released but not yet settled on return; callers step
    // frames until Still holds. Each row is dragged as ten moves of 15 units.
    PointerEvent e;
    wheel.OnBeginDrag(e);
    // Slow moves, so the wheel keeps no flick speed after the release.
    for (int i = 0; i < 10 * std::abs(rows); ++i) {
        e.delta = { 0, rows > 0 ? 15.0f : -15.0f };
        wheel.OnDrag(e);
    }
    wheel.OnEndDrag(e);
}

// A released wheel has stopped once it is slow enough to snap, sits on a whole row and is back
// in its range.
bool Still(const ValueFlickInput& wheel)
{
    // The raw value is compared with the limits because it can lie outside them for a while: a day
    // wheel on 31 whose month now ends on the 30th counts as moving until it has sprung back.
    return !wheel.IsOnDrag() && std::fabs(wheel.GetVelocityY()) < ValueFlickInput::VEL_MIN && wheel.GetOffsetY() == 0.0f
        && wheel.GetRawValue() >= wheel.MinValue && wheel.GetRawValue() <= wheel.MaxValue;
}

class DialogAnimTest : public DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        dialog = &Load<MessageDialogCtrl>("message_dialog.json");
        anim = dialog->GetComponent<DialogAnim>();
        // Read before any Show, while the box is still where the layout puts it. The slide moves
        // this same position, so a later reading could be off.
        base = anim->Dialog->AnchoredPosition().y;
    }
    float BoxY() const { return anim->Dialog->AnchoredPosition().y; }
    float DimAlpha() const { return anim->BG->GetAlpha(); }

    MessageDialogCtrl* dialog = nullptr;
    DialogAnim* anim = nullptr;
    float base = 0;
};

TEST_F(DialogAnimTest, OpeningRaisesTheBoxDarkensTheBackgroundAndBlocksInput)
{
    EXPECT_FALSE(dialog->Owner().ActiveSelf()); // a dialog starts hidden
    dialog->Show("message");
    EXPECT_TRUE(dialog->Owner().ActiveSelf());
    EXPECT_FALSE(scene.input.IsEnabled());
    EXPECT_TRUE(Util::IsDialogOpen());
    EXPECT_EQ(anim->GetState(), DialogAnim::STATE::OPEN);

    Frame(0.0f); // the first frame only places the box
    EXPECT_FLOAT_EQ(BoxY(), base - DialogAnim::SLIDE_LENGTH);
    EXPECT_FLOAT_EQ(DimAlpha(), 0);

    // A third of the 0.09 s slide: the background has a third of its full alpha of 139/255, and
    // the box is still 100 units below rest, two thirds of the way it has to rise.
    Frame(0.03f);
    EXPECT_NEAR(BoxY(), base - 100, 1e-3);
    EXPECT_NEAR(DimAlpha(), (1.0f / 3) * 139 / 255, 1e-5);
    EXPECT_FALSE(scene.input.IsEnabled());

    // The time adds up to 0.10 s, more than the slide lasts, so this also checks that the box
    // doesn't overshoot.
    Frame(0.07f); // past the end: lands exactly at rest
    EXPECT_EQ(anim->GetState(), DialogAnim::STATE::IDLE);
    EXPECT_FLOAT_EQ(BoxY(), base);
    EXPECT_FLOAT_EQ(DimAlpha(), 139.0f / 255);
    EXPECT_TRUE(scene.input.IsEnabled());
}

TEST_F(DialogAnimTest, ClosingSinksTheBoxAndHidesTheDialogWithTheFlagTail)
{
    dialog->Show("message");
    Settle();
    dialog->Hide();
    EXPECT_FALSE(scene.input.IsEnabled());
    // Half of 0.09 s, so the box has sunk by half the slide length, 75 units, and the alpha is
    // halved.
    Frame(0.045f);
    EXPECT_NEAR(BoxY(), base - 75, 1e-3);
    EXPECT_NEAR(DimAlpha(), 0.5f * 139 / 255, 1e-5);
    EXPECT_TRUE(Util::IsDialogOpen()); // set until the close has ended

    // Steps the scene alone, not through the fixture's Frame, which would also count the flag
    // down. That way the loop below sees the whole tail.
    scene.Frame(0.05f); // the close ends in this frame
    EXPECT_FALSE(dialog->Owner().ActiveSelf());
    EXPECT_TRUE(scene.input.IsEnabled());
    EXPECT_TRUE(dialog->IsAnimEnd());
    EXPECT_FLOAT_EQ(BoxY(), base - DialogAnim::SLIDE_LENGTH);
    // Three more of Main's frames count as open, so a back key now does not reach the page.
    for (int i = 0; i < Util::DIALOG_WAIT_FRAMES; ++i) {
        EXPECT_TRUE(Util::IsDialogOpen()) << i;
        Util::UpdateDialogWaitFrame();
    }
    EXPECT_FALSE(Util::IsDialogOpen());
}

TEST_F(DialogAnimTest, ClosingDuringTheOpeningJumpsToRestAndSlidesOutFromThere)
{
    dialog->Show("message");
    Frame(0.03f);
    dialog->Hide();
    // A frame of no length shows where the closing starts: at rest, not at the height the
    // broken-off opening had reached.
    Frame(0.0f);
    EXPECT_FLOAT_EQ(BoxY(), base);
    Settle();
    EXPECT_FALSE(dialog->Owner().ActiveSelf());
}

TEST_F(DialogAnimTest, ShownAgainWhileClosingOpensAfreshWithNoAnswer)
{
    dialog->Show("first");
    Settle();
    // Leaves an answer of OK and starts the closing, so the second Show has both an old answer and
    // a running slide to discard.
    dialog->PushOKButton();
    Frame(0.03f);
    dialog->Show("second");
    EXPECT_EQ(dialog->GetResult(), MessageDialogCtrl::RESULT::NONE);
    EXPECT_FLOAT_EQ(anim->GetAnimRate(), 0);
    Settle();
    EXPECT_TRUE(dialog->Owner().ActiveSelf());
    EXPECT_FLOAT_EQ(BoxY(), base);
    EXPECT_EQ(dialog->MessageText->GetText(), "second");
}

TEST_F(DialogAnimTest, ButtonsDoNotAnswerWhileTheDialogIsOpening)
{
    dialog->Show("message");
    // Input is off during the slide, so this tap is lost; the same tap after Settle is answered.
    Click(*dialog, "OKButton");
    EXPECT_EQ(dialog->GetResult(), MessageDialogCtrl::RESULT::NONE);
    Settle();
    Click(*dialog, "OKButton");
    EXPECT_EQ(dialog->GetResult(), MessageDialogCtrl::RESULT::OK);
}

TEST_F(DialogAnimTest, HiddenFromOutsideMidSlideGivesInputAndTheFlagBack)
{
    dialog->Show("message");
    Frame(0.03f);
    ASSERT_FALSE(scene.input.IsEnabled());
    // Skips the closing slide altogether. The dialog had turned input off and must turn it on
    // again here, as no later frame of the slide will do so.
    dialog->Owner().SetActive(false);
    EXPECT_TRUE(scene.input.IsEnabled());
    EXPECT_TRUE(dialog->IsAnimEnd());
    // The flag still runs through its usual tail after such a hide, so it needs these frames to
    // drop.
    Frames(Util::DIALOG_WAIT_FRAMES);
    EXPECT_FALSE(Util::IsDialogOpen());
}

class MessageDialogTest : public DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        dialog = &Load<MessageDialogCtrl>("message_dialog.json");
    }
    bool Shown(Button* b) const { return b->Owner().ActiveSelf(); }
    float BoxHeight() const { return dialog->GetComponent<DialogAnim>()->Dialog->SizeDelta().y; }

    MessageDialogCtrl* dialog = nullptr;
};

TEST_F(MessageDialogTest, ButtonsAndBoxFollowTheKindOfMessage)
{
    dialog->Show("confirm");
    EXPECT_TRUE(Shown(dialog->OKButton));
    EXPECT_TRUE(Shown(dialog->CancelButton));
    const float full = BoxHeight();
    // The width of OK while it shares the row with Cancel, kept as the measure for the checks
    // below.
    const float okBeside = dialog->OKButton->GetRectTransform().SizeDelta().x;
    Settle();
    dialog->PushCancelButton();
    Settle();

    dialog->ShowOKOnly("notice");
    EXPECT_TRUE(Shown(dialog->OKButton));
    EXPECT_FALSE(Shown(dialog->CancelButton));
    EXPECT_GT(dialog->OKButton->GetRectTransform().SizeDelta().x, okBeside * 2); // spans the row
    EXPECT_FLOAT_EQ(dialog->OKButton->GetRectTransform().AnchoredPosition().x, 0);
    EXPECT_FLOAT_EQ(BoxHeight(), full);
    Settle();
    dialog->PushOKButton();
    Settle();

    // Without buttons the box shrinks as well, as there is no row to make room for.
    dialog->ShowMessageOnly("progress");
    EXPECT_FALSE(Shown(dialog->OKButton));
    EXPECT_FALSE(Shown(dialog->CancelButton));
    EXPECT_LT(BoxHeight(), full);

    // Coming from the smallest form, Show must restore everything the other two changed: the
    // buttons, the width of OK and the height of the box.
    dialog->Show("again");
    EXPECT_FLOAT_EQ(BoxHeight(), full);
    EXPECT_FLOAT_EQ(dialog->OKButton->GetRectTransform().SizeDelta().x, okBeside);
}

TEST_F(MessageDialogTest, AProgressMessageClosesOnlyByHideWhichKeepsNoAnswer)
{
    dialog->ShowMessageOnly("logging in");
    Settle();
    dialog->ChangeMessage("still logging in");
    EXPECT_EQ(dialog->MessageText->GetText(), "still logging in");
    // Fixed on purpose: a message-only dialog must not close by itself in the meantime.
    Frames(30);
    EXPECT_TRUE(dialog->Owner().ActiveSelf());
    dialog->Hide();
    // Hide only starts the closing; the dialog counts as ended once the slide is over.
    EXPECT_FALSE(dialog->IsAnimEnd());
    Settle();
    EXPECT_TRUE(dialog->IsAnimEnd());
    EXPECT_FALSE(dialog->Owner().ActiveSelf());
    EXPECT_EQ(dialog->GetResult(), MessageDialogCtrl::RESULT::NONE);
}

TEST_F(MessageDialogTest, TheAnswerStaysUntilTheNextShow)
{
    dialog->Show("confirm");
    Settle();
    // The answer is kept after the dialog has gone, so a caller may read it late. Only the next
    // Show clears it.
    Click(*dialog, "OKButton");
    Settle();
    EXPECT_EQ(dialog->GetResult(), MessageDialogCtrl::RESULT::OK);
    PressBack(); // a hidden dialog does not listen
    EXPECT_EQ(dialog->GetResult(), MessageDialogCtrl::RESULT::OK);
    dialog->Show("confirm");
    EXPECT_EQ(dialog->GetResult(), MessageDialogCtrl::RESULT::NONE);
}

// Each dialog, shown, then answered with the back key: cancel, closed, the flag's tail after.
struct BackCase {
    // Name of the file below "layouts/". The two functions take the layout's root object, so
    // dialogs of different types fit into one list.
    const char* layout;
    std::function<void(GameObject&)> show;
    std::function<int(GameObject&)> result;
};

// The parameter is an index into BackCases.
class BackKeyTest : public DialogFixture, public ::testing::WithParamInterface<int> {};

// Wraps the typed calls for dialog T so that they start from the root object. The layout's root
// must carry a T, as the component is used without a check. The answer becomes an int because each
// dialog has a RESULT type of its own.
template <class T> BackCase Case(const char* layout, std::function<void(T&)> show)
{
    return { layout, [show](GameObject& o) { show(*o.GetComponent<T>()); },
        [](GameObject& o) { return static_cast<int>(o.GetComponent<T>()->GetResult()); } };
}

// Built on the first call and kept until the program ends, so references to its entries stay valid
// during a test.
const std::vector<BackCase>& BackCases()
{
    static const std::vector<BackCase> cases {
        Case<MessageDialogCtrl>("message_dialog.json", [](MessageDialogCtrl& d) { d.Show("confirm"); }),
        Case<MessageDialogCtrl>("message_dialog.json", [](MessageDialogCtrl& d) { d.ShowMessageOnly("progress"); }),
        Case<DayDialogCtrl>("day_dialog.json", [](DayDialogCtrl& d) { d.Show("birthday", 1990, 3, 31); }),
        Case<TimeDialogCtrl>("time_dialog.json", [](TimeDialogCtrl& d) { d.Show("start", 22, 30); }),
        Case<ValueDialogCtrl>("value_dialog.json", [](ValueDialogCtrl& d) { d.Show("height", 170, 250, 50, "cm"); }),
        Case<TextEditDialogCtrl>("text_edit_dialog.json", [](TextEditDialogCtrl& d) { d.Show("name", "Hanako"); }),
        Case<WeightDialogCtrl>("weight_dialog.json", [](WeightDialogCtrl& d) { d.Show("weight"); }),
    };
    return cases;
}

TEST_P(BackKeyTest, TheBackKeyAnswersCancelAndClosesTheDialog)
{
    const BackCase& c = BackCases()[static_cast<std::size_t>(GetParam())];
    GameObject& root = LayoutLoader::Load(std::string("layouts/") + c.layout, scene.Root());
    c.show(root);
    Settle();
    // As ints, 0 is no answer and 2 is cancel. Every dialog in the list has to number its RESULT
    // this way for the shared checks to work.
    EXPECT_EQ(c.result(root), 0);
    PressBack();
    EXPECT_EQ(c.result(root), 2);
    EXPECT_TRUE(Util::IsDialogOpen());
    PressBack(); // a second press while it slides out changes nothing
    EXPECT_EQ(c.result(root), 2);
    // Ten frames of 1/60 s cover both the 0.09 s slide, about six frames, and the flag's tail of
    // three.
    Settle();
    EXPECT_FALSE(root.ActiveSelf());
    EXPECT_FALSE(Util::IsDialogOpen());
}

// The end is exclusive: indexes 0 to 6 for the seven entries of BackCases. A new entry is not run
// until this number grows with it, and a larger number would read past the list.
INSTANTIATE_TEST_SUITE_P(EveryDialog, BackKeyTest, ::testing::Range(0, 7));

class DayDialogTest : public DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        dialog = &Load<DayDialogCtrl>("day_dialog.json");
    }
    DayDialogCtrl* dialog = nullptr;
};

TEST_F(DayDialogTest, ShowsTheDateInFixedWidthRows)
{
    dialog->Show("birthday", 1990, 3, 9);
    EXPECT_EQ(dialog->CaptionText->GetText(), "birthday");
    // Roll text 3 is the chosen row. Lower numbers hold smaller values and higher ones larger, as
    // the pickers below show.
    EXPECT_EQ(dialog->YearInput->GetRollText(3)->GetText(), "1990");
    EXPECT_EQ(dialog->MonthInput->GetRollText(3)->GetText(), "03");
    EXPECT_EQ(dialog->DayInput->GetRollText(3)->GetText(), "09");
    EXPECT_EQ(dialog->YearInput->MaxValue, DayDialogCtrl::YEAR_MAX);
    EXPECT_EQ(dialog->YearInput->MinValue, DayDialogCtrl::YEAR_MIN);
    EXPECT_EQ(dialog->DayInput->MaxValue, 31);
}

TEST_F(DayDialogTest, ADayBeyondTheMonthsEndComesBackAsItsLastDay)
{
    struct MonthCase {
        int year;
        int monthRows; // rows the month wheel is turned from March
        int day;
    };
    // From 31 March: April 1990 ends on the 30th, February 2024 on the 29th in a leap year and
    // February 2023 on the 28th. May 2023 has a 31st, so there the day must stay as it is.
    for (const MonthCase& c : { MonthCase { 1990, 1, 30 }, MonthCase { 2024, -1, 29 }, MonthCase { 2023, -1, 28 },
             MonthCase { 2023, 2, 31 } }) {
        dialog->Show("birthday", c.year, 3, 31);
        Settle();
        Turn(*dialog->MonthInput, c.monthRows);
        // A frame for the dialog to take the month; then the day wheel springs back.
        Frame();
        // Both wheels are awaited, since the day wheel only starts to spring back once the dialog
        // has taken the new month.
        ASSERT_TRUE(FramesUntil([&] { return Still(*dialog->MonthInput) && Still(*dialog->DayInput); }));
        Click(*dialog, "OKButton");
        ASSERT_EQ(dialog->GetResult(), DayDialogCtrl::RESULT::OK);
        EXPECT_EQ(dialog->GetMonth(), 3 + c.monthRows) << c.year;
        EXPECT_EQ(dialog->GetDay(), c.day) << c.year << "-" << 3 + c.monthRows;
        // The wheel itself springs back onto the last day.
        EXPECT_EQ(dialog->DayInput->GetRollText(3)->GetText(), std::to_string(c.day));
        Settle();
    }
}

TEST_F(DayDialogTest, GetDayClampsEvenBeforeAFrameHasRun)
{
    dialog->Show("birthday", 2023, 3, 31);
    // Puts the month wheel on February without a frame, so the day wheel still stands on 31 and
    // GetDay has to limit the day to 28 by itself.
    dialog->MonthInput->Setup(2, 12, 1, 1, "");
    EXPECT_EQ(dialog->GetDay(), 28);
}


// Adds nothing of its own; each test loads the dialog it needs.
class PickerTest : public DialogFixture {};

TEST_F(PickerTest, TimeDialogShowsTwoDigitRowsAndAnswersTheTurnedTime)
{
    // The display language is shared by the whole process, so it is chosen before Show and put
    // back at the end.
    DisplayFormat::SetLanguage("german"); // a language of 24-hour times
    auto& dialog = Load<TimeDialogCtrl>("time_dialog.json");
    dialog.Show("start", 7, 5);
    EXPECT_EQ(dialog.HourInput->GetRollText(3)->GetText(), "07");
    EXPECT_EQ(dialog.MinInput->GetRollText(3)->GetText(), "05");
    // Three rows before the chosen 07.
    EXPECT_EQ(dialog.HourInput->GetRollText(0)->GetText(), "04");
    Settle();
    // One row back takes hour 7 to 6; two rows on take minute 5 to 7.
    Turn(*dialog.HourInput, -1);
    Turn(*dialog.MinInput, 2);
    ASSERT_TRUE(FramesUntil([&] { return Still(*dialog.HourInput) && Still(*dialog.MinInput); }));
    Click(dialog, "OKButton");
    EXPECT_EQ(dialog.GetResult(), TimeDialogCtrl::RESULT::OK);
    EXPECT_EQ(dialog.GetHour(), 6);
    EXPECT_EQ(dialog.GetMinute(), 7);
    Settle();
    EXPECT_FALSE(dialog.Owner().ActiveSelf());
    DisplayFormat::SetLanguage("english");
}

TEST_F(PickerTest, TimeDialogHoursInTheHalvesOfTheDayWhereTheLanguageCountsSo)
{
    DisplayFormat::SetLanguage("english");
    auto& dialog = Load<TimeDialogCtrl>("time_dialog.json");
    dialog.Show("start", 0, 5);
    // Hour 0 reads as 12 AM. The gap is a narrow no-break space, U+202F, so an ordinary space
    // would not match.
    EXPECT_EQ(dialog.HourInput->GetRollText(3)->GetText(), "12\u202FAM");
    EXPECT_EQ(dialog.HourInput->GetRollText(4)->GetText(), "1\u202FAM");
    EXPECT_EQ(dialog.MinInput->GetRollText(3)->GetText(), "05");
    dialog.Show("start", 22, 30);
    EXPECT_EQ(dialog.HourInput->GetRollText(3)->GetText(), "10\u202FPM");
    EXPECT_EQ(dialog.GetHour(), 22) << "the answer stays on the 24-hour clock";
    // The same dialog is used on: its rows are written anew by each Show, in the language set by
    // then.
    DisplayFormat::SetLanguage("malay");
    dialog.Show("start", 13, 0);
    EXPECT_EQ(dialog.HourInput->GetRollText(3)->GetText(), DisplayFormat::Current().Hour(13));
    EXPECT_NE(DisplayFormat::Current().Hour(13).find("PTG"), std::string::npos);
    DisplayFormat::SetLanguage("japanese");
    dialog.Show("start", 13, 0);
    EXPECT_EQ(dialog.HourInput->GetRollText(3)->GetText(), "13");
    DisplayFormat::SetLanguage("english");
}

TEST_F(PickerTest, ValueDialogTakesRangeStepUnitAndLoopingFromShow)
{
    auto& dialog = Load<ValueDialogCtrl>("value_dialog.json");
    // Set on the dialog before Show, which hands it to the wheel.
    dialog.IsLoop = true;
    // After the caption come the value, the maximum, the minimum, the step and the unit. The later
    // call for the height leaves out the step, which is then 1.
    dialog.Show("target_steps", 8000, 65000, 1000, 1000, "");
    EXPECT_TRUE(dialog.ValueFlickInput->IsLoop);
    EXPECT_EQ(dialog.ValueFlickInput->Step, 1000);
    EXPECT_EQ(dialog.ValueFlickInput->GetRollText(4)->GetText(), "9000");
    Settle();
    // Two rows of 1000 each take 8000 to 10000.
    Turn(*dialog.ValueFlickInput, 2);
    ASSERT_TRUE(FramesUntil([&] { return Still(*dialog.ValueFlickInput); }));
    Click(dialog, "OKButton");
    EXPECT_EQ(dialog.GetValue(), 10000);
    Settle();

    dialog.IsLoop = false;
    dialog.Show("height", 300, 250, 50, "cm"); // out of range: never reaches the caller
    EXPECT_FALSE(dialog.ValueFlickInput->IsLoop);
    EXPECT_EQ(dialog.ValueFlickInput->Step, 1);
    EXPECT_EQ(dialog.ValueFlickInput->UnitText->GetText(), "cm");
    EXPECT_EQ(dialog.GetValue(), 250);
    Click(dialog, "CancelButton"); // input is still off while it opens
    EXPECT_EQ(dialog.GetResult(), ValueDialogCtrl::RESULT::NONE);
    Settle();
    Click(dialog, "CancelButton");
    EXPECT_EQ(dialog.GetResult(), ValueDialogCtrl::RESULT::CANCEL);
}

TEST_F(PickerTest, TextEditDialogAnswersWhatWasTyped)
{
    auto& dialog = Load<TextEditDialogCtrl>("text_edit_dialog.json");
    dialog.Show("name", "Hanako");
    EXPECT_EQ(dialog.GetValue(), "Hanako");
    Settle();
    // Emptied first, so that the answer is the typed text alone and not added to the old name.
    dialog.EditText->SetText("");
    Click(dialog, "EditText");
    // Typed text goes to the focused field, so the rest means nothing without the focus.
    ASSERT_TRUE(dialog.EditText->IsFocused());
    scene.input.TextInput("Taro");
    Frame();
    // The first back key only ends the editing; the dialog stays.
    PressBack();
    EXPECT_FALSE(dialog.EditText->IsFocused());
    EXPECT_EQ(dialog.GetResult(), TextEditDialogCtrl::RESULT::NONE);
    Click(dialog, "OKButton");
    EXPECT_EQ(dialog.GetResult(), TextEditDialogCtrl::RESULT::OK);
    EXPECT_EQ(dialog.GetValue(), "Taro");
}

TEST_F(PickerTest, WeightDialogKeepsItsFlagsAndCancelsOnly)
{
    auto& dialog = Load<WeightDialogCtrl>("weight_dialog.json");
    EXPECT_EQ(dialog.Owner().FindAny("OKButton"), nullptr);
    dialog.Show("weight");
    EXPECT_TRUE(dialog.GetIsStartDialog());
    EXPECT_TRUE(dialog.GetIsShowDialog());
    // The start flag can be lowered by the caller while the dialog stays open; the show flag is
    // lowered by the cancel below.
    dialog.SetIsStartDialog(false);
    EXPECT_FALSE(dialog.GetIsStartDialog());
    Settle();
    dialog.UpdateText("62.4 kg", "measuring");
    EXPECT_EQ(dialog.WeightDialogKgText->GetText(), "62.4 kg");
    EXPECT_EQ(dialog.WeightDialogStatusText->GetText(), "measuring");

    Click(dialog, "CancelButton");
    EXPECT_EQ(dialog.GetResult(), WeightDialogCtrl::RESULT::CANCEL);
    EXPECT_FALSE(dialog.GetIsShowDialog());
    dialog.UpdateText("62.4 kg", "done"); // a later reading puts the answer back
    EXPECT_EQ(dialog.GetResult(), WeightDialogCtrl::RESULT::NONE);
    // Clearing the answer does not stop the closing that the cancel began; the dialog still ends
    // up hidden.
    Settle();
    EXPECT_FALSE(dialog.Owner().ActiveSelf());
}

} // namespace
} // namespace nv
