/*
 * Keeps a dialog flag with a countdown that pages ask about before they act on the back key, and
 * passes key queries and the background request to one input dispatcher. Each change of the flag
 * restarts the countdown, which runs down only through UpdateDialogWaitFrame.
 */
#include "ui/screen/UtilScreen.h"

#include "engine/core/RectTransform.h"
#include "engine/ui/InputDispatcher.h"
#include "engine/ui/ScrollRect.h"
#include "platform/DebugLog.h"

namespace nv::Util {

namespace {
    // Process-wide, as every page and dialog shares them; only the frame thread touches them.
    bool mIsDialogOpen = false;
    int mDialogWaitFrame = 0;
    InputDispatcher* mDispatcher = nullptr;
} // namespace

void SetInputDispatcher(InputDispatcher* dispatcher)
{
    mDispatcher = dispatcher;
}

InputDispatcher* GetInputDispatcher()
{
    return mDispatcher ? mDispatcher : InputDispatcher::Current();
}

bool IsPushAndroidBackButton()
{
    InputDispatcher* input = GetInputDispatcher();
    // Without a dispatcher the key counts as not pressed.
    return input && input->IsBackKeyDown();
}

void SetDialogOpen(bool tf)
{
    mIsDialogOpen = tf;
    // After a close the count goes 3, 2, 1, 0, so IsDialogOpen turns false on the third update.
    mDialogWaitFrame = DIALOG_WAIT_FRAMES;
}

bool IsDialogOpen()
{
    return mIsDialogOpen || mDialogWaitFrame > 0;
}

void UpdateDialogWaitFrame()
{
    if (mDialogWaitFrame > 0)
        --mDialogWaitFrame;
}

void AndroidAppExit()
{
    InputDispatcher* input = GetInputDispatcher();
    if (!input) {
        DebugLog::Warning("Util.AndroidAppExit: no input host to send the application to the background");
        return;
    }
    input->RequestSendToBackground();
}

void ScrollReset(ScrollRect* scrollView)
{
    if (!scrollView || !scrollView->GetContent())
        return;
    RectTransform& content = *scrollView->GetContent();
    Vector3 p = content.LocalPosition();
    p.y = 0;
    content.SetLocalPosition(p);
}

} // namespace nv::Util
