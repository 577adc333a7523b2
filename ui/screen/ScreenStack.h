#pragma once

#include "engine/core/Component.h"

#include <vector>

namespace nv {

class InputDispatcher;
class ScreenCtrl;

// The stack of full-screen pages. A push slides the new page up from below while the page beneath
// stays still; a pop slides the front page down. While a slide runs the UI input is off and every
// navigation request is dropped, so a second tap or a back key in that time does nothing.
// Pages reach it only through Main.
class ScreenStack : public ComponentT<ScreenStack> {
public:
    enum class STATE { IDLE = 0, OPEN = 1, CLOSE = 2 };

    static constexpr float SLIDE_LENGTH = 250.0f;
    static constexpr float ANIM_SEC = 0.1f;

    // Appends without calling any hook or moving anything (the root page, pages beneath the first).
    void AddScreen(ScreenCtrl* top);
    // Push with the slide.
    void Open(ScreenCtrl* target);
    // Replace the front page with the slide; the replaced page is closed when the slide ends.
    void OpenNext(ScreenCtrl* target);
    // Push without a slide: the page beneath gets only CloseScreen() and stays active.
    void OpenNoAnim(ScreenCtrl* target);
    // Pop with the slide. The root page never closes.
    void Close();

    STATE GetState() const { return mState; }
    float GetRate() const { return mRate; }
    const std::vector<ScreenCtrl*>& GetScreens() const { return mScreens; }
    ScreenCtrl* GetFrontScreen() const { return mScreens.empty() ? nullptr : mScreens.back(); }

    // The dispatcher switched off during slides; by default the running application's.
    void SetInputDispatcher(InputDispatcher* input) { mInput = input; }

    void Update(float dt) override;
    void RemapReferences(const CloneMap& map) override;

private:
    void BeginOpen(ScreenCtrl* target, bool replaceFront);
    void SetInputEnabled(bool enabled) const;
    void PlaceFront(float y) const;

    std::vector<ScreenCtrl*> mScreens;
    STATE mState = STATE::IDLE;
    float mRate = 0;
    float mStatusBarOffset = 0;
    ScreenCtrl* mPrevScreen = nullptr;
    InputDispatcher* mInput = nullptr;
};

} // namespace nv
