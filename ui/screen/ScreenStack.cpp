/*
 * Runs page changes as a small state machine: a slide starts only from IDLE, and Update advances
 * mRate from 0 to 1 and moves the front page with it until the state is IDLE again. The page
 * coming to the front gets its hook when the slide starts and the page leaving gets its own when
 * the slide ends, so the lower page is there to be seen in between. OpenNoAnim does both in one
 * call.
 */
#include "ui/screen/ScreenStack.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CachedLayer.h"
#include "engine/ui/InputDispatcher.h"
#include "platform/DebugLog.h"
#include "ui/screen/RectSizeSync.h"
#include "ui/screen/ScreenCtrl.h"

#include <algorithm>
#include <iterator>

namespace nv {

void ScreenStack::SetInputEnabled(bool enabled) const
{
    InputDispatcher* input = mInput ? mInput : InputDispatcher::Current();
    if (input)
        input->SetEnabled(enabled);
}

void ScreenStack::PlaceFront(float y) const
{
    if (mScreens.empty())
        return;
    RectTransform& rect = mScreens.back()->GetScreenRect();
    Vector2 p = rect.AnchoredPosition();
    rect.SetAnchoredPosition({ p.x, y });
}

void ScreenStack::AddScreen(ScreenCtrl* top)
{
    if (top)
        mScreens.push_back(top);
}

void ScreenStack::BeginOpen(ScreenCtrl* target, bool replaceFront)
{
    if (mState != STATE::IDLE || !target)
        return;
    // The code below calls back(), which is undefined on an empty vector.
    if (mScreens.empty()) {
        DebugLog::Warning("ScreenStack: no root page to open a page over");
        return;
    }
    mStatusBarOffset = RectSizeSync::GetiOSStatusBarHeight();
    SetInputEnabled(false);
    mPrevScreen = mScreens.back();
    // mPrevScreen still points to the replaced page after this pop, which lets Update close it
    // later.
    if (replaceFront)
        mScreens.pop_back();
    mScreens.push_back(target);
    // A sliding page is composited from a cache instead of drawn anew at every step.
    CachedLayer::On(target->Owner());
    target->OpenScreen(true);
    PlaceFront(-SLIDE_LENGTH - mStatusBarOffset);
    mState = STATE::OPEN;
    mRate = 0;
}

void ScreenStack::Open(ScreenCtrl* target)
{
    BeginOpen(target, false);
}

void ScreenStack::OpenNext(ScreenCtrl* target)
{
    BeginOpen(target, true);
}

void ScreenStack::OpenNoAnim(ScreenCtrl* target)
{
    if (mState != STATE::IDLE || !target)
        return;
    mStatusBarOffset = RectSizeSync::GetiOSStatusBarHeight();
    mScreens.push_back(target);
    target->OpenScreen(true);
    // With a single entry there is no page beneath to release.
    if (mScreens.size() >= 2)
        mScreens[mScreens.size() - 2]->CloseScreen();
}

void ScreenStack::Close()
{
    if (mState != STATE::IDLE)
        return;
    if (mScreens.size() < 2) {
        DebugLog::Warning("ScreenStack: the root page does not close");
        return;
    }
    SetInputEnabled(false);
    CachedLayer::On(mScreens.back()->Owner());
    // The page beneath may have been switched off when it was covered, so it is opened before the
    // slide uncovers it.
    mScreens[mScreens.size() - 2]->OpenScreen(false);
    mState = STATE::CLOSE;
    mRate = 0;
}

void ScreenStack::Update(float dt)
{
    switch (mState) {
    case STATE::OPEN:
        // With ANIM_SEC at 0.1, a dt of 0.02 adds 0.2, so a slide takes about five such frames.
        mRate += dt / ANIM_SEC;
        if (mRate >= 1) {
            if (mPrevScreen)
                mPrevScreen->CloseScreen(false);
            mPrevScreen = nullptr;
            mState = STATE::IDLE;
            mRate = 1;
            if (!mScreens.empty())
                mScreens.back()->OnOpenAnimEnd();
            SetInputEnabled(true);
        }
        // At mRate 0.2 and offset 0 this gives y = 0.8 * -250 = -200; at mRate 1 the page rests at
        // 0.
        PlaceFront((1 - mRate) * -SLIDE_LENGTH - mStatusBarOffset);
        break;
    case STATE::CLOSE: {
        mRate += dt / ANIM_SEC;
        ScreenCtrl* closing = mScreens.empty() ? nullptr : mScreens.back();
        if (mRate >= 1) {
            // The hook runs while the state is still CLOSE, so a request it makes is dropped
            // instead of landing on the stack before the page is removed.
            if (closing) {
                closing->CloseScreen(true);
                // Searching from the back finds the topmost entry, should the page be on the stack
                // twice.
                auto it = std::find(mScreens.rbegin(), mScreens.rend(), closing);
                // A reverse iterator's base() points one element further on, so std::next is
                // needed to erase the page itself.
                if (it != mScreens.rend())
                    mScreens.erase(std::next(it).base());
            }
            mState = STATE::IDLE;
            mRate = 1;
            SetInputEnabled(true);
        }
        // The page is moved even in the step that removed it, so it ends at the full -250 and not
        // at the previous step's height.
        if (closing) {
            RectTransform& rect = closing->GetScreenRect();
            rect.SetAnchoredPosition({ rect.AnchoredPosition().x, mRate * -SLIDE_LENGTH - mStatusBarOffset });
        }
        break;
    }
    case STATE::IDLE:
        break;
    }
}

void ScreenStack::RemapReferences(const CloneMap& map)
{
    // Without this a cloned stack would go on driving the pages of the stack it was copied from.
    for (ScreenCtrl*& s : mScreens)
        map.Remap(s);
    map.Remap(mPrevScreen);
}

} // namespace nv
