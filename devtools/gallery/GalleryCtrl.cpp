/*
 * Connects the widgets of one screen to small handlers that report through status texts. Awake
 * binds the widgets by name, gives them their first values and attaches the handlers, so it has to
 * run before Start, which launches the ring animation, and Update, which polls the back key. The
 * dialog's two buttons and the back key all end in CloseDialog, so the dialog is hidden and its
 * outcome written in one place.
 */
#include "devtools/gallery/GalleryCtrl.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputDispatcher.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "platform/Format.h"
#include "ui/localization/StringTable.h"

#include "engine/core/FrameLoop.h"

#include <algorithm>
#include <cmath>

namespace nv {

void GalleryCtrl::Awake()
{
    StatusText = Bind<Text>("StatusText");
    SaveButton = Bind<Button>("SaveButton");
    CancelButton = Bind<Button>("CancelButton");
    DisabledButton = Bind<Button>("DisabledButton");
    NotifyToggle = Bind<Toggle>("NotifyToggle");
    HeartToggle = Bind<Toggle>("HeartToggle");
    GoalSlider = Bind<Slider>("GoalSlider");
    GoalValueText = Bind<Text>("GoalValueText");
    NicknameField = Bind<InputField>("NicknameField");
    StepRing = Bind<Image>("StepRing");
    StepRingText = Bind<Text>("StepRingText");
    OpenDialogButton = Bind<Button>("OpenDialogButton");
    ConfirmDialog = Bind<GameObject>("ConfirmDialog");
    OKButton = Bind<Button>("DialogPanel/OKButton");
    DialogCancelButton = Bind<Button>("DialogPanel/DialogCancelButton");
    DialogResultText = Bind<Text>("DialogResultText");

    SaveButton->OnClick = [this] {
        ++mSaveCount;
        StatusText->SetText(Format(StringTable::GetString("dev_saved_count"), mSaveCount));
    };
    CancelButton->OnClick = [this] { StatusText->SetText(StringTable::GetString("dev_cancelled")); };
    DisabledButton->SetInteractable(false);
    DisabledButton->OnClick = [this] { StatusText->SetText(StringTable::GetString("dev_disabled_pressed")); };

    // Set silently and before the handler is attached, so the starting value does not put a
    // message into the status text.
    NotifyToggle->SetIsOnWithoutNotify(true);
    NotifyToggle->OnValueChanged = [this](bool on) { StatusText->SetText(StringTable::GetString(on ? "dev_notifications_on" : "dev_notifications_off")); };
    HeartToggle->OnValueChanged = [this](bool on) { StatusText->SetText(StringTable::GetString(on ? "dev_heart_check_on" : "dev_heart_check_off")); };

    GoalSlider->SetMinValue(2000);
    GoalSlider->SetMaxValue(20000);
    GoalSlider->SetWholeNumbers(true);
    // Only the label is snapped; the slider keeps its own value. 8249 / 500 rounds to 16 and shows
    // 8,000, while 8250 gives 16.5, which lround takes away from zero to 17, and shows 8,500.
    GoalSlider->OnValueChanged = [this](float v) {
        // Goals move in steps of 500, as the step-goal picker offers them.
        const int goal = static_cast<int>(std::lround(v / 500.0f)) * 500;
        GoalValueText->SetText(Format("{0:N0} {1}", goal, StringTable::GetString("step")));
    };
    // The silent setter does not run the handler above, so the next line writes the label itself;
    // the two 8000s must agree.
    GoalSlider->SetValueWithoutNotify(8000);
    GoalValueText->SetText(Format("{0:N0} {1}", 8000, StringTable::GetString("step")));

    NicknameField->SetPlaceholder(StringTable::GetString("dev_enter_nickname"));
    NicknameField->SetCharacterLimit(16);
    NicknameField->OnEndEdit = [this](const std::string& name) {
        StatusText->SetText(name.empty() ? StringTable::GetString("dev_nickname_empty") : Format(StringTable::GetString("dev_hello"), name));
    };

    // Moving the dialog to the end of its siblings draws it above them.
    OpenDialogButton->OnClick = [this] {
        ConfirmDialog->SetActive(true);
        ConfirmDialog->SetAsLastSibling();
    };
    OKButton->OnClick = [this] { CloseDialog(true); };
    DialogCancelButton->OnClick = [this] { CloseDialog(false); };
    // The dialog starts closed; Update reads this same active flag to decide what the back key
    // does.
    ConfirmDialog->SetActive(false);
}

void GalleryCtrl::Start() { StartRoutine(SweepRing()); }

Routine GalleryCtrl::SweepRing()
{
    // Ease-out sweep from empty to the day's share, with the count rising alongside.
    float t = 0;
    for (;;) {
        const float k = std::min(t / RING_SWEEP_SEC, 1.0f);
        // Cubic ease-out: at t = 0.4, k is 0.5 and eased is 0.875, so the ring stands at 0.63 and
        // the count at 6,300.
        const float eased = 1 - (1 - k) * (1 - k) * (1 - k);
        StepRing->SetFillAmount(RING_AMOUNT * eased);
        StepRingText->SetText(Format("{0:N0}", static_cast<int>(std::lround(RING_STEPS * eased))));
        // Tested after drawing, so the last pass, with k capped at 1, leaves exactly RING_AMOUNT
        // and RING_STEPS on screen.
        if (k >= 1)
            break;
        // Time is added after the wait, so the first pass draws an empty ring.
        co_await NextFrame {};
        t += Loop().DeltaTime();
    }
}

void GalleryCtrl::Update(float)
{
    InputDispatcher* input = InputDispatcher::Current();
    if (!input || !input->IsBackKeyDown())
        return;
    if (ConfirmDialog->ActiveSelf())
        CloseDialog(false);
    else
        input->RequestSendToBackground();
}

void GalleryCtrl::CloseDialog(bool ok)
{
    ConfirmDialog->SetActive(false);
    DialogResultText->SetText(StringTable::GetString(ok ? "dev_logged_out" : "dev_logout_kept"));
}

} // namespace nv
