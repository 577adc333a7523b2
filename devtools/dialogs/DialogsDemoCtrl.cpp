/*
 * Runs a small state machine around the dialogs: a button handler shows one with sample content
 * and calls Wait, Update polls that dialog's result each frame, and Done writes the outcome and
 * returns to IDLE. The state doubles as a lock, because the dialog handlers give up unless it is
 * IDLE. The progress message and the weight dialog also advance on a shared timer that Wait
 * clears, so they can close without an answer. Toasts stand outside the state machine.
 */
#include "devtools/dialogs/DialogsDemoCtrl.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "platform/Format.h"
#include "ui/dialogs/DayDialogCtrl.h"
#include "ui/dialogs/MessageDialogCtrl.h"
#include "ui/dialogs/TextEditDialogCtrl.h"
#include "ui/dialogs/TimeDialogCtrl.h"
#include "ui/dialogs/ToastCtrl.h"
#include "ui/dialogs/ValueDialogCtrl.h"
#include "ui/dialogs/WeightDialogCtrl.h"
#include "ui/screen/UtilScreen.h"
#include "ui/localization/StringTable.h"

#include <array>

namespace nv {

namespace {
    // The dialogs share the values of their result enumerations.
    template <class RESULT> const char* ResultName(RESULT result)
    {
        // Any value other than 1 or 2 reads as NONE, so a dialog whose enumeration is numbered
        // differently would be misreported without a compile error.
        switch (static_cast<int>(result)) {
        case 1:
            return "OK";
        case 2:
            return "CANCEL";
        default:
            return "NONE";
        }
    }

    std::string S(const char* key)
    {
        return StringTable::GetString(key);
    }

    // Readings of the simulated scale, as it settles.
    constexpr std::array<float, 5> WEIGHT_READINGS { 31.6f, 55.2f, 61.8f, 62.3f, 62.4f };
} // namespace

// The pointers are bound first because the hiding at the end goes through them, and Update later
// uses them without null checks.
void DialogsDemoCtrl::Awake()
{
    // The nv:: prefix is needed because inside this class the plain name means the member pointer,
    // not the type.
    MessageDialogCtrl = Bind<nv::MessageDialogCtrl>("MessageDialogCtrl");
    DayDialogCtrl = Bind<nv::DayDialogCtrl>("DayDialogCtrl");
    TimeDialogCtrl = Bind<nv::TimeDialogCtrl>("TimeDialogCtrl");
    ValueDialogCtrl = Bind<nv::ValueDialogCtrl>("ValueDialogCtrl");
    TextEditDialogCtrl = Bind<nv::TextEditDialogCtrl>("TextEditDialogCtrl");
    WeightDialogCtrl = Bind<nv::WeightDialogCtrl>("WeightDialogCtrl");
    ToastCtrl = Bind<nv::ToastCtrl>("ToastCtrl");
    ResultText = Bind<Text>("ResultText");
    DialogFlagText = Bind<Text>("DialogFlagText");

    OnButton("OpenMessageDialogButton", &DialogsDemoCtrl::PushOpenMessageDialogButton);
    OnButton("OpenMessageOKOnlyButton", &DialogsDemoCtrl::PushOpenMessageOKOnlyButton);
    OnButton("OpenMessageOnlyButton", &DialogsDemoCtrl::PushOpenMessageOnlyButton);
    OnButton("OpenDayDialogButton", &DialogsDemoCtrl::PushOpenDayDialogButton);
    OnButton("OpenTimeDialogButton", &DialogsDemoCtrl::PushOpenTimeDialogButton);
    OnButton("OpenValueDialogButton", &DialogsDemoCtrl::PushOpenValueDialogButton);
    OnButton("OpenStepValueDialogButton", &DialogsDemoCtrl::PushOpenStepValueDialogButton);
    OnButton("OpenTextEditDialogButton", &DialogsDemoCtrl::PushOpenTextEditDialogButton);
    OnButton("OpenWeightDialogButton", &DialogsDemoCtrl::PushOpenWeightDialogButton);
    OnButton("ShowToastButton", &DialogsDemoCtrl::PushShowToastButton);

    // As Main does in the main scene.
    MessageDialogCtrl->Owner().SetActive(false);
    DayDialogCtrl->Owner().SetActive(false);
    TimeDialogCtrl->Owner().SetActive(false);
    ValueDialogCtrl->Owner().SetActive(false);
    TextEditDialogCtrl->Owner().SetActive(false);
    WeightDialogCtrl->Owner().SetActive(false);
    ToastCtrl->Owner().SetActive(false);
}

// The callback keeps a raw pointer to this controller, so the controller must outlive every click
// the button can deliver.
void DialogsDemoCtrl::OnButton(const char* name, void (DialogsDemoCtrl::*push)())
{
    Bind<Button>(name)->OnClick = [this, push] { (this->*push)(); };
}

// Called after Show, so the next Update starts polling. Clearing the timer here gives each timed
// dialog its full duration, whatever the previous one left behind.
void DialogsDemoCtrl::Wait(STATE state, const std::string& dialog)
{
    mState = state;
    mTimer = 0;
    ResultText->SetText(dialog + ": ...");
}

// Going back to IDLE both stops the polling, so a result is reported once, and lets the next
// dialog open.
void DialogsDemoCtrl::Done(const std::string& result)
{
    mState = STATE::IDLE;
    ResultText->SetText(result);
}

void DialogsDemoCtrl::PushOpenMessageDialogButton()
{
    // Checked before Show, so that a press during another dialog changes neither its content nor
    // the state being waited for.
    if (!CanOpen())
        return;
    MessageDialogCtrl->Show(S("confirm_all_erase"));
    Wait(STATE::WAIT_MESSAGE, "MessageDialogCtrl");
}

void DialogsDemoCtrl::PushOpenMessageOKOnlyButton()
{
    if (!CanOpen())
        return;
    MessageDialogCtrl->ShowOKOnly(S("msg_permission_noti"));
    Wait(STATE::WAIT_MESSAGE, "MessageDialogCtrl");
}

void DialogsDemoCtrl::PushOpenMessageOnlyButton()
{
    if (!CanOpen())
        return;
    MessageDialogCtrl->ShowMessageOnly(S("logging_in"));
    // This gets a state of its own because the message has to be closed by the timer, unlike the
    // two other message variants that share WAIT_MESSAGE.
    Wait(STATE::WAIT_MESSAGE_ONLY, "MessageDialogCtrl");
}

void DialogsDemoCtrl::PushOpenDayDialogButton()
{
    if (!CanOpen())
        return;
    DayDialogCtrl->Show(S("birthday"), 1990, 3, 31);
    Wait(STATE::WAIT_DAY, "DayDialogCtrl");
}

void DialogsDemoCtrl::PushOpenTimeDialogButton()
{
    if (!CanOpen())
        return;
    TimeDialogCtrl->Show(S("time_detect_start"), 22, 30);
    Wait(STATE::WAIT_TIME, "TimeDialogCtrl");
}

void DialogsDemoCtrl::PushOpenValueDialogButton()
{
    if (!CanOpen())
        return;
    ValueDialogCtrl->Show(S("height"), 170, 250, 50, "cm");
    Wait(STATE::WAIT_VALUE, "ValueDialogCtrl");
}

void DialogsDemoCtrl::PushOpenStepValueDialogButton()
{
    if (!CanOpen())
        return;
    ValueDialogCtrl->Show(S("target_steps"), 8000, 65000, 1000, 1000, "");
    // Height and steps use the same dialog and so the same waiting state; the result line does not
    // tell them apart.
    Wait(STATE::WAIT_VALUE, "ValueDialogCtrl");
}

void DialogsDemoCtrl::PushOpenTextEditDialogButton()
{
    if (!CanOpen())
        return;
    TextEditDialogCtrl->Show(S("name"), "Hanako");
    Wait(STATE::WAIT_TEXT_EDIT, "TextEditDialogCtrl");
}

void DialogsDemoCtrl::PushOpenWeightDialogButton()
{
    if (!CanOpen())
        return;
    WeightDialogCtrl->Show(S("title_weight"));
    // A placeholder for the half second before StepWeight delivers the first reading.
    WeightDialogCtrl->UpdateText("--.- kg", S("weight_measuring"));
    // Restarts the sequence. mWeightText needs no reset, since step 0 overwrites it before a later
    // step reads it.
    mWeightStep = 0;
    Wait(STATE::WAIT_WEIGHT, "WeightDialogCtrl");
}

// Leaves the state alone and skips CanOpen, so a dialog being waited for still reports its own
// result afterwards, replacing this line.
void DialogsDemoCtrl::PushShowToastButton()
{
    // Three at once: they follow one another.
    ToastCtrl->ShowToast(S("weight_measuring"));
    ToastCtrl->ShowToast(S("weight_calculating"));
    ToastCtrl->ShowToast(S("weight_measurement_completed"));
    ResultText->SetText("ToastCtrl: 3");
}

void DialogsDemoCtrl::Update(float dt)
{
    // Main's part in the main scene: the dialog flag's tail runs out frame by frame.
    Util::UpdateDialogWaitFrame();

    switch (mState) {
    case STATE::IDLE:
        break;
    case STATE::WAIT_MESSAGE:
        if (MessageDialogCtrl->GetResult() != nv::MessageDialogCtrl::RESULT::NONE)
            Done(std::string("MessageDialogCtrl: ") + ResultName(MessageDialogCtrl->GetResult()));
        break;
    case STATE::WAIT_MESSAGE_ONLY:
        // A progress message: the caller hides it; the back key cancels it.
        mTimer += dt;
        // The result is tested before the time limit, so a cancel seen in the very frame the two
        // seconds run out is still reported as such.
        if (MessageDialogCtrl->GetResult() != nv::MessageDialogCtrl::RESULT::NONE) {
            Done(std::string("MessageDialogCtrl: ") + ResultName(MessageDialogCtrl->GetResult()));
        } else if (mTimer >= MESSAGE_ONLY_SEC) {
            MessageDialogCtrl->Hide();
            Done("MessageDialogCtrl: NONE");
        }
        break;
    case STATE::WAIT_DAY: {
        // NONE matches neither branch below, so the state stays and the dialog is asked again next
        // frame. An accepted 31 March 1990 is written as 1990-03-31.
        const auto result = DayDialogCtrl->GetResult();
        if (result == nv::DayDialogCtrl::RESULT::OK)
            Done(Format("DayDialogCtrl: OK {0:0000}-{1:00}-{2:00}", DayDialogCtrl->GetYear(), DayDialogCtrl->GetMonth(),
                DayDialogCtrl->GetDay()));
        else if (result == nv::DayDialogCtrl::RESULT::CANCEL)
            Done("DayDialogCtrl: CANCEL");
        break;
    }
    case STATE::WAIT_TIME: {
        const auto result = TimeDialogCtrl->GetResult();
        if (result == nv::TimeDialogCtrl::RESULT::OK)
            Done(Format("TimeDialogCtrl: OK {0:00}:{1:00}", TimeDialogCtrl->GetHour(), TimeDialogCtrl->GetMinute()));
        else if (result == nv::TimeDialogCtrl::RESULT::CANCEL)
            Done("TimeDialogCtrl: CANCEL");
        break;
    }
    case STATE::WAIT_VALUE: {
        const auto result = ValueDialogCtrl->GetResult();
        if (result == nv::ValueDialogCtrl::RESULT::OK)
            Done(Format("ValueDialogCtrl: OK {0}", ValueDialogCtrl->GetValue()));
        else if (result == nv::ValueDialogCtrl::RESULT::CANCEL)
            Done("ValueDialogCtrl: CANCEL");
        break;
    }
    case STATE::WAIT_TEXT_EDIT: {
        const auto result = TextEditDialogCtrl->GetResult();
        if (result == nv::TextEditDialogCtrl::RESULT::OK)
            Done("TextEditDialogCtrl: OK " + TextEditDialogCtrl->GetValue());
        else if (result == nv::TextEditDialogCtrl::RESULT::CANCEL)
            Done("TextEditDialogCtrl: CANCEL");
        break;
    }
    case STATE::WAIT_WEIGHT:
        StepWeight(dt);
        break;
    }

    // Written after the state step, so the text already reflects a dialog that was hidden in this
    // frame.
    DialogFlagText->SetText(Util::IsDialogOpen() ? "Util.IsDialogOpen: true" : "Util.IsDialogOpen: false");
}

void DialogsDemoCtrl::StepWeight(float dt)
{
    // Looked at on every frame, ahead of the timer, so a cancel does not wait for the next step.
    if (WeightDialogCtrl->GetResult() == nv::WeightDialogCtrl::RESULT::CANCEL) {
        Done("WeightDialogCtrl: CANCEL");
        return;
    }
    mTimer += dt;
    if (mTimer < WEIGHT_STEP_SEC)
        return;
    // Surplus time is dropped instead of carried over, so a long frame of 1.2 seconds still
    // advances a single step and no reading is skipped.
    mTimer = 0;
    const int n = static_cast<int>(WEIGHT_READINGS.size());
    if (mWeightStep < n) {
        // Kept in a member because the calculating and completed steps, and the final result,
        // repeat the last reading.
        mWeightText = Format("{0:F1} kg", WEIGHT_READINGS[static_cast<std::size_t>(mWeightStep)]);
        WeightDialogCtrl->UpdateText(mWeightText, S("weight_measuring"));
    } else if (mWeightStep == n) {
        WeightDialogCtrl->UpdateText(mWeightText, S("weight_calculating"));
    } else if (mWeightStep == n + 1) {
        WeightDialogCtrl->UpdateText(mWeightText, S("weight_measurement_completed"));
    } else {
        // The measurement is complete: the weight screen closes the dialog itself.
        WeightDialogCtrl->Hide();
        Done("WeightDialogCtrl: NONE " + mWeightText);
        return;
    }
    ++mWeightStep;
}

} // namespace nv
