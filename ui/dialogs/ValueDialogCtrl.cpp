#include "ui/dialogs/ValueDialogCtrl.h"

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/dialogs/DialogSupport.h"
#include "ui/widgets/ValueFlickInput.h"

namespace nv {

void ValueDialogCtrl::Awake()
{
    mAnim = DialogSupport::BindAnim(*this);
    CaptionText = Bind<Text>("CaptionText");
    ValueFlickInput = Bind<nv::ValueFlickInput>("ValueFlickInput");
    OKButton = Bind<Button>("OKButton");
    CancelButton = Bind<Button>("CancelButton");
    OKButton->OnClick = [this] { PushOKButton(); };
    CancelButton->OnClick = [this] { PushCancelButton(); };
}

void ValueDialogCtrl::Show(const std::string& caption, int value, int max, int min, const std::string& unit)
{
    Show(caption, value, max, min, 1, unit);
}

void ValueDialogCtrl::Show(const std::string& caption, int value, int max, int min, int step, const std::string& unit)
{
    CaptionText->SetText(caption);
    // Looping first, so that the wheel is drawn the right way round at once.
    ValueFlickInput->SetLoop(IsLoop);
    ValueFlickInput->Setup(value, max, min, step, unit);
    mResult = RESULT::NONE;
    mAnim->StartOpen();
}

int ValueDialogCtrl::GetValue() const
{
    return ValueFlickInput->GetValue();
}

bool ValueDialogCtrl::IsAnimEnd() const
{
    return mAnim->IsEnd();
}

void ValueDialogCtrl::Hide()
{
    mAnim->StartClose();
}

void ValueDialogCtrl::PushOKButton()
{
    mResult = RESULT::OK;
    Hide();
}

void ValueDialogCtrl::PushCancelButton()
{
    mResult = RESULT::CANCEL;
    Hide();
}

void ValueDialogCtrl::Update(float dt)
{
    (void)dt;
    if (DialogSupport::BackKeyCancels(*mAnim))
        PushCancelButton();
}

} // namespace nv
