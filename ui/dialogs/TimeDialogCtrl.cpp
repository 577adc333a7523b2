#include "ui/dialogs/TimeDialogCtrl.h"

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/dialogs/DialogSupport.h"
#include "ui/widgets/ValueFlickInput.h"

namespace nv {

void TimeDialogCtrl::Awake()
{
    mAnim = DialogSupport::BindAnim(*this);
    CaptionText = Bind<Text>("CaptionText");
    HourInput = Bind<ValueFlickInput>("HourInput");
    MinInput = Bind<ValueFlickInput>("MinInput");
    OKButton = Bind<Button>("OKButton");
    CancelButton = Bind<Button>("CancelButton");
    OKButton->OnClick = [this] { PushOKButton(); };
    CancelButton->OnClick = [this] { PushCancelButton(); };
}

void TimeDialogCtrl::Show(const std::string& caption, int hour, int min)
{
    CaptionText->SetText(caption);
    HourInput->Setup(hour, 23, 0, 1, "");
    MinInput->Setup(min, 59, 0, 1, "");
    // Redraws both at once in the two-digit form.
    HourInput->SetFormatString("{0:00}");
    MinInput->SetFormatString("{0:00}");
    mResult = RESULT::NONE;
    mAnim->StartOpen();
}

int TimeDialogCtrl::GetHour() const
{
    return HourInput->GetValue();
}

int TimeDialogCtrl::GetMinute() const
{
    return MinInput->GetValue();
}

bool TimeDialogCtrl::IsAnimEnd() const
{
    return mAnim->IsEnd();
}

void TimeDialogCtrl::Hide()
{
    mAnim->StartClose();
}

void TimeDialogCtrl::PushOKButton()
{
    mResult = RESULT::OK;
    Hide();
}

void TimeDialogCtrl::PushCancelButton()
{
    mResult = RESULT::CANCEL;
    Hide();
}

void TimeDialogCtrl::Update(float dt)
{
    (void)dt;
    if (DialogSupport::BackKeyCancels(*mAnim))
        PushCancelButton();
}

} // namespace nv
