#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace nv {

// Base of every full-screen page. The screen stack calls the hooks below as pages come to the
// front and leave it; a page replaces the argument-free ones for its own refresh and release.
//
// A page that overrides only one overload of OpenScreen or CloseScreen brings the other into
// scope with `using ScreenCtrl::OpenScreen;` (or CloseScreen), so that both stay callable.
class ScreenCtrl : public Component {
public:
    // isFirst: newly pushed (true) or back in front because the page above closed (false).
    virtual void OpenScreen(bool isFirst);
    // Refresh whenever the page comes to the front.
    virtual void OpenScreen() { }
    // isLast: the page itself is popped (true) or only covered by a new page (false).
    virtual void CloseScreen(bool isLast);
    // Release what the page holds when it leaves the front.
    virtual void CloseScreen() { }
    // Once, when this page's slide-in has ended.
    virtual void OnOpenAnimEnd() { }

    // The page's own layout rectangle (what the stack slides and the canvas sizes).
    RectTransform& GetScreenRect() const { return GetRectTransform(); }

protected:
    ScreenCtrl() = default;
    ScreenCtrl(const ScreenCtrl&) = default;
};

} // namespace nv
