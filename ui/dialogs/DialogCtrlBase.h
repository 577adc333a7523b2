#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/dialogs/DialogSupport.h"

namespace nv {

// What every dialog controller shares: the answer the caller polls, the DialogAnim on the root,
// and the OK / Cancel / back-key plumbing (Update cancels on the back key). Derived is the
// concrete controller; one that hides itself in its own way declares its own Hide(), which the
// buttons then call, and one that does more each frame calls CancelOnBackKey from its Update.
template <class Derived>
class DialogCtrlBase : public ComponentT<Derived> {
public:
    enum class RESULT { NONE = 0, OK = 1, CANCEL = 2 };

    RESULT GetResult() const { return mResult; }
    bool IsAnimEnd() const { return mAnim->IsEnd(); }
    // Slides out; the result is left as it is.
    void Hide() { mAnim->StartClose(); }

    void PushOKButton()
    {
        mResult = RESULT::OK;
        Self().Hide();
    }
    void PushCancelButton()
    {
        mResult = RESULT::CANCEL;
        Self().Hide();
    }

    void Update(float dt) override
    {
        (void)dt;
        CancelOnBackKey();
    }

protected:
    // The DialogAnim on the controller's own object; first thing in Awake.
    void BindAnim() { mAnim = DialogSupport::BindAnim(*this); }
    // The answer goes back to NONE and the dialog slides in.
    void Open()
    {
        mResult = RESULT::NONE;
        mAnim->StartOpen();
    }
    // Once a frame: the back key answers a shown dialog as cancel.
    void CancelOnBackKey()
    {
        if (DialogSupport::BackKeyCancels(*mAnim))
            Self().PushCancelButton();
    }

    RESULT mResult = RESULT::NONE;
    DialogAnim* mAnim = nullptr;

private:
    Derived& Self() { return static_cast<Derived&>(*this); }
};

// A dialog with a caption and an OK and a Cancel button ("CaptionText", "OKButton" and
// "CancelButton" under the root).
template <class Derived>
class CaptionDialogCtrl : public DialogCtrlBase<Derived> {
public:
    Text* CaptionText = nullptr;
    Button* OKButton = nullptr;
    Button* CancelButton = nullptr;

protected:
    // Binds the DialogAnim, the caption and the two buttons; first thing in Awake.
    void BindCaptionDialog()
    {
        this->BindAnim();
        CaptionText = this->template Bind<Text>("CaptionText");
        OKButton = this->template Bind<Button>("OKButton");
        CancelButton = this->template Bind<Button>("CancelButton");
        OKButton->OnClick = [this] { this->PushOKButton(); };
        CancelButton->OnClick = [this] { this->PushCancelButton(); };
    }
};

} // namespace nv
