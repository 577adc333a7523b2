/*
 * Shows queued messages one after another on a panel that fades in, stays and fades out. ShowToast
 * only queues the text and activates the object; Update then takes one message at a time through
 * the states, with mTimer counting the current phase. Once idle with nothing queued, the object
 * deactivates itself until the next ShowToast.
 */
#include "ui/dialogs/ToastCtrl.h"

#include "band/NVLog.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CachedLayer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <stdexcept>

namespace nv {

void ToastCtrl::Awake()
{
    Panel = GetComponent<Image>();
    if (!Panel)
        throw std::runtime_error(Owner().LayoutSource() + ": " + Owner().Path() + ": ToastCtrl needs an Image on its object");
    MessageText = Bind<Text>("MessageText");
    mLayer = &CachedLayer::On(Owner(), CachedLayer::START::STILL);
    SetAlpha(0);
    mState = STATE::IDLE;
}

void ToastCtrl::ShowToast(const std::string& message)
{
    NVLog::D("toast - " + message);
    mMessages.push_back(message);
    mHistory.push_back(message);
    // Only the history is capped; messages still waiting in mMessages are not dropped.
    if (mHistory.size() > HISTORY_SIZE)
        mHistory.pop_front();
    ++mAsked;
    Owner().SetActive(true);
}

void ToastCtrl::Update(float dt)
{
    // A shown toast counts its time out while its picture stands still.
    if (mState != STATE::IDLE)
        KeepLoopAwake();
    switch (mState) {
    case STATE::IDLE:
        if (mMessages.empty()) {
            Owner().SetActive(false);
            return;
        }
        // Moving the text out is fine because the emptied entry is popped right after.
        MessageText->SetText(std::move(mMessages.front()));
        mMessages.pop_front();
        mTimer = 0;
        mState = STATE::APPEAR;
        break;
    case STATE::APPEAR: {
        mTimer += dt;
        // Capped at 1, so a long frame cannot push the opacity past full.
        const float a = std::min(mTimer / ALPHA_TIME, 1.0f);
        SetAlpha(a);
        if (a >= 1) {
            mTimer = 0;
            mState = STATE::DISP;
        }
        break;
    }
    case STATE::DISP:
        mTimer += dt;
        if (mTimer >= DISP_TIME) {
            mTimer = 0;
            mState = STATE::DISAPPEAR;
        }
        break;
    case STATE::DISAPPEAR: {
        mTimer += dt;
        const float a = std::min(mTimer / ALPHA_TIME, 1.0f);
        SetAlpha(1 - a);
        // The timer needs no reset here, as IDLE zeroes it before the next message appears.
        if (a >= 1)
            mState = STATE::IDLE;
        break;
    }
    }
}

void ToastCtrl::SetAlpha(float alpha)
{
    // One opacity for the composite of panel and text: fading each on its own would let the
    // panel show through the text's letters.
    mLayer->SetOpacity(alpha);
}

float ToastCtrl::GetOpacity() const { return mLayer ? mLayer->GetOpacity() : 0; }

} // namespace nv
