/*
 * Shows a message in a box whose height follows the drawn text and which gives up its button row
 * when no button is shown. Awake records the layout's sizes and positions once; every opening,
 * text change and frame then computes from those fixed values, so repeated fitting does not add
 * up. The three show methods differ only in the flags they pass to the private Open, which resets
 * the answer and starts the slide.
 */
#include "ui/dialogs/MessageDialogCtrl.h"

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Style.h"
#include "engine/ui/Text.h"
#include "ui/dialogs/DialogAnim.h"
#include "ui/dialogs/DialogSupport.h"

#include <algorithm>
#include <cmath>

namespace nv {

void MessageDialogCtrl::Awake()
{
    BindAnim();
    MessageText = Bind<Text>("MessageText");
    MessageText->SetFit(Text::FIT::NONE); // the dialog grows to the message instead
    OKButton = Bind<Button>("OKButton");
    CancelButton = Bind<Button>("CancelButton");
    OKButton->OnClick = [this] { PushOKButton(); };
    CancelButton->OnClick = [this] { PushCancelButton(); };

    // Without buttons the box loses its button row, so a progress message does not float above
    // an empty band.
    mBox = mAnim->Dialog;
    mFullHeight = mBox->SizeDelta().y;
    mTextHeight = MessageText->GetRectTransform().SizeDelta().y;
    // The row's height comes from OK, or from Cancel when there is no OK. With neither, the band
    // is 0 and the box keeps its full height.
    const Button* any = OKButton ? OKButton : CancelButton;
    mButtonBand = any ? any->GetRectTransform().SizeDelta().y + Style::SPACE_L : 0;

    if (OKButton) {
        const RectTransform& ok = OKButton->GetRectTransform();
        mOKPos = mOKAlonePos = ok.AnchoredPosition();
        mOKSize = mOKAloneSize = ok.SizeDelta();
        if (CancelButton) {
            // Both sit on the same anchors; alone, OK spans from Cancel's outer edge to its own.
            const RectTransform& cancel = CancelButton->GetRectTransform();
            // With OK at x 100, Cancel at -100 and OK 180 wide, OK alone sits at 0 and is 380
            // wide.
            mOKAlonePos.x = (mOKPos.x + cancel.AnchoredPosition().x) / 2;
            mOKAloneSize.x = std::fabs(mOKPos.x - cancel.AnchoredPosition().x) + mOKSize.x;
        }
    }
}

void MessageDialogCtrl::Show(const std::string& message)
{
    Open(message, true, true);
}

void MessageDialogCtrl::ShowOKOnly(const std::string& message)
{
    Open(message, true, false);
}

void MessageDialogCtrl::ShowMessageOnly(const std::string& message)
{
    Open(message, false, false);
}

void MessageDialogCtrl::Open(const std::string& message, bool ok, bool cancel)
{
    MessageText->SetText(message);
    mResult = RESULT::NONE;
    if (OKButton)
        OKButton->Owner().SetActive(ok);
    if (CancelButton)
        CancelButton->Owner().SetActive(cancel);
    if (OKButton) {
        RectTransform& rect = OKButton->GetRectTransform();
        // A layout without a Cancel button also counts as alone, but then both stored places are
        // the same.
        const bool alone = ok && !(cancel && CancelButton);
        rect.SetAnchoredPosition(alone ? mOKAlonePos : mOKPos);
        rect.SetSizeDelta(alone ? mOKAloneSize : mOKSize);
    }
    mButtonsShown = (ok && OKButton) || (cancel && CancelButton);
    FitToText();
    mAnim->StartOpen();
}

void MessageDialogCtrl::FitToText()
{
    // Known once the text has been drawn; until then the layout's height.
    const float extra = std::max(0.0f, MessageText->GetRenderedSize().y - mTextHeight);
    RectTransform& text = MessageText->GetRectTransform();
    text.SetSizeDelta({ text.SizeDelta().x, mTextHeight + extra });
    Vector2 size = mBox->SizeDelta();
    // With a full height of 300, a band of 80 and text 40 taller than its area, the box is 340
    // high with buttons and 260 without.
    size.y = (mButtonsShown ? mFullHeight : mFullHeight - mButtonBand) + extra;
    mBox->SetSizeDelta(size);
}

void MessageDialogCtrl::ChangeMessage(const std::string& message)
{
    MessageText->SetText(message);
    FitToText();
}

void MessageDialogCtrl::Update(float dt)
{
    (void)dt;
    // Repeated each frame because a new text's drawn size may become known only after it was set;
    // the fit made when opening or changing the message can still be based on the old size.
    FitToText();
    CancelOnBackKey();
}

} // namespace nv
