/*
 * Runs the start-up sequence as a small state machine driven by Update. Awake creates the
 * permission checker that Update ticks, and Start begins loading the cipher on a thread and resets
 * the state. The permission check must end before the short wait starts, and the wait ends in one
 * scene load.
 */
#include "ui/frame/Splash.h"

#include "engine/core/SceneManager.h"
#include "platform/crypto/Cipher.h"
#include "platform/services/AppServices.h"
#include "ui/dialogs/MessageDialogCtrl.h"

namespace nv {

// Copies only the base part: the checker and the thread cannot be copied, so Awake and Start build
// new ones.
Splash::Splash(const Splash& other)
    : ComponentT<Splash>(other)
{
}

void Splash::Awake()
{
    AppServices::SetTargetFrameRate(FRAME_RATE);
    AppServices::SetStatusBarVisible(true);
    if (!MessageDialog)
        MessageDialog = TryBind<MessageDialogCtrl>("MessageDialogCtrl");
    if (MessageDialog)
        MessageDialog->Owner().SetActive(false);
    mPermissionChecker = std::make_unique<PermissionChecker>(MessageDialog, nullptr);
}

void Splash::Start()
{
    // Assigning over a running thread would block until it finished.
    if (!mCipherLoader.joinable())
        mCipherLoader = std::jthread([] { Cipher::Prepare(); });
    mWaitTimer = 0;
    mState = STATE::PERMISSION_CHECK;
}

void Splash::Update(float dt)
{
    mPermissionChecker->Update(dt);
    switch (mState) {
    case STATE::PERMISSION_CHECK:
        mPermissionChecker->StartCheck({ PermissionChecker::KIND::COARSE_LOCATION });
        mState = STATE::WAIT_PERMISSIN_CHECK;
        break;
    case STATE::WAIT_PERMISSIN_CHECK:
        if (mPermissionChecker->IsEnd()) {
            mWaitTimer = 0;
            mState = STATE::WAIT;
        }
        break;
    case STATE::WAIT:
        mWaitTimer += dt;
        // One request is enough: the load happens at the end of this frame.
        if (mWaitTimer >= WAIT_SEC && !mLoadRequested) {
            mLoadRequested = true;
            Scenes().LoadScene(MAIN_SCENE);
        }
        break;
    }
}

} // namespace nv
