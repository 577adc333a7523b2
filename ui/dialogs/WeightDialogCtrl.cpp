/*
 * Shows a caption and two texts that the caller can replace while the dialog is open. It derives
 * from DialogCtrlBase rather than CaptionDialogCtrl, so Awake binds the caption and the button
 * itself.
 */
#include "ui/dialogs/WeightDialogCtrl.h"

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/dialogs/DialogSupport.h"

namespace nv {

void WeightDialogCtrl::Awake()
{
    BindAnim();
    CaptionText = Bind<Text>("CaptionText");
    WeightDialogKgText = Bind<Text>("WeightDialogKgText");
    WeightDialogStatusText = Bind<Text>("WeightDialogStatusText");
    CancelButton = Bind<Button>("CancelButton");
    CancelButton->OnClick = [this] { PushCancelButton(); };
}

void WeightDialogCtrl::Show(const std::string& strCaption)
{
    // The two flags part ways later: Hide clears mIsShowDialog, while mIsStartDialog stays true
    // until SetIsStartDialog changes it.
    mIsStartDialog = true;
    mIsShowDialog = true;
    CaptionText->SetText(strCaption);
    Open();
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

} // namespace nv
