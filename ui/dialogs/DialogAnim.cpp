#include "ui/dialogs/DialogAnim.h"

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/CachedLayer.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputDispatcher.h"
#include "ui/screen/UtilScreen.h"

namespace nv {

void DialogAnim::Awake()
{
    BG = Bind<Image>("BG");
    Dialog = Bind<RectTransform>("Dialog");
    // The rising box is composited from a cache instead of drawn anew at every step.
    CachedLayer::On(Dialog->Owner());
}

void DialogAnim::Start()
{
    TakeBasePos();
    AnimStep(0);
}

void DialogAnim::Update(float dt)
{
    AnimStep(dt);
}

void DialogAnim::OnDisable()
{
    // Hidden from outside in the middle of a slide (its scene going away): input and the
    // dialog flag must not stay as the slide left them.
    if (mState == STATE::IDLE)
        return;
    mState = STATE::IDLE;
    Util::SetDialogOpen(false);
    SetInputEnabled(true);
}

void DialogAnim::TakeBasePos()
{
    if (mHasBasePos)
        return;
    mBasePos = Dialog->AnchoredPosition().y;
    mHasBasePos = true;
}

void DialogAnim::StartOpen()
{
    Owner().SetActive(true);
    mAnimRate = 0;
    SetBGAlpha(0);
    SetInputEnabled(false);
    mState = STATE::OPEN;
    Util::SetDialogOpen(true);
}

void DialogAnim::StartClose()
{
    mAnimRate = 0;
    SetInputEnabled(false);
    mState = STATE::CLOSE;
}

void DialogAnim::SetBGAlpha(float alpha)
{
    BG->SetAlpha(alpha * MAX_BG_ALPHA / 255.0f);
}

void DialogAnim::AnimStep(float dt)
{
    // The first step may come before Start when a dialog is shown and stepped in one frame.
    TakeBasePos();
    switch (mState) {
    case STATE::OPEN:
        mAnimRate += dt / ANIM_SEC;
        if (mAnimRate >= 1) {
            mAnimRate = 1;
            SetInputEnabled(true);
            mState = STATE::IDLE;
        }
        PlaceDialog(1 - mAnimRate);
        SetBGAlpha(mAnimRate);
        break;
    case STATE::CLOSE:
        mAnimRate += dt / ANIM_SEC;
        if (mAnimRate >= 1) {
            mAnimRate = 1;
            mState = STATE::IDLE;
            PlaceDialog(mAnimRate);
            SetBGAlpha(0);
            Util::SetDialogOpen(false);
            SetInputEnabled(true);
            Owner().SetActive(false);
            break;
        }
        PlaceDialog(mAnimRate);
        SetBGAlpha(1 - mAnimRate);
        break;
    case STATE::IDLE:
        break;
    }
}

void DialogAnim::PlaceDialog(float rate) const
{
    Vector2 p = Dialog->AnchoredPosition();
    p.y = mBasePos + rate * -SLIDE_LENGTH;
    Dialog->SetAnchoredPosition(p);
}

void DialogAnim::SetInputEnabled(bool enabled) const
{
    InputDispatcher* input = Input ? Input : Util::GetInputDispatcher();
    if (input)
        input->SetEnabled(enabled);
}

} // namespace nv
