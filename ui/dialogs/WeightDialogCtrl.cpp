#include "ui/dialogs/WeightDialogCtrl.h"

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/dialogs/DialogSupport.h"

namespace nv {

void WeightDialogCtrl::Awake()
{
    mAnim = DialogSupport::BindAnim(*this);
    CaptionText = Bind<Text>("CaptionText");
    WeightDialogKgText = Bind<Text>("WeightDialogKgText");
    WeightDialogStatusText = Bind<Text>("WeightDialogStatusText");
    CancelButton = Bind<Button>("CancelButton");
    CancelButton->OnClick = [this] { PushCancelButton(); };
}

void WeightDialogCtrl::Show(const std::string& strCaption)
{
    mIsStartDialog = true;
    mIsShowDialog = true;
    CaptionText->SetText(strCaption);
    mResult = RESULT::NONE;
    mAnim->StartOpen();
}

void WeightDialogCtrl::UpdateText(const std::string& strWeight, const std::string& strStatus)
{
    WeightDialogKgText->SetText(strWeight);
    WeightDialogStatusText->SetText(strStatus);
    mResult = RESULT::NONE;
}

void WeightDialogCtrl::Hide()
{
    mAnim->StartClose();
    mIsShowDialog = false;
}

bool WeightDialogCtrl::IsAnimEnd() const
{
    return mAnim->IsEnd();
}

void WeightDialogCtrl::PushCancelButton()
{
    mResult = RESULT::CANCEL;
    Hide();
}

void WeightDialogCtrl::Update(float dt)
{
    (void)dt;
    if (DialogSupport::BackKeyCancels(*mAnim))
        PushCancelButton();
}

} // namespace nv
