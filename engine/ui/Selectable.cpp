/*
 * Fades a tint towards the colour for the control's state and hands it to the target graphic.
 * Awake settles the target, pointer events change the pressed flag, and Update reads both.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"

#include <algorithm>

namespace nv {

bool Selectable::IsInteractable() const { return mInteractable && CanvasGroup::AllowsInteraction(Owner()); }

void Selectable::Awake()
{
    if (!mTargetGraphic) {
        for (Graphic* g : Owner().GetComponents<Graphic>()) {
            if (g != this && !dynamic_cast<Selectable*>(g)) {
                mTargetGraphic = g;
                break;
            }
        }
    }
    if (!mTargetGraphic)
        mTargetGraphic = this;
}

void Selectable::OnDisable()
{
    mPressed = false;
    // Makes the next Update jump to the right tint instead of fading from a stale one.
    mTintSnapped = false;
}

Color Selectable::TargetTint() const
{
    if (!IsInteractable())
        return disabledTint;
    return mPressed ? pressedTint : normalTint;
}

void Selectable::Update(float dt)
{
    Color target = TargetTint();
    if (!mTintSnapped) {
        mTint = target; // the first frame shows the state at once, not a fade from white
        mTintSnapped = true;
    } else {
        // A 0.02 s frame with a 0.1 s fade closes a fifth of the remaining gap; the cap keeps a
        // long frame from overshooting.
        float t = Style::TINT_FADE_SEC > 0 ? std::min(1.0f, dt / Style::TINT_FADE_SEC) : 1.0f;
        mTint = { mTint.r + (target.r - mTint.r) * t, mTint.g + (target.g - mTint.g) * t, mTint.b + (target.b - mTint.b) * t,
            mTint.a + (target.a - mTint.a) * t };
    }
    if (mTargetGraphic)
        mTargetGraphic->SetStateTint(mTint);
}

void Selectable::RemapReferences(const CloneMap& map) { map.Remap(mTargetGraphic); }

void Selectable::OnPointerDown(PointerEvent& event)
{
    (void)event;
    if (IsInteractable())
        mPressed = true;
}

void Selectable::OnPointerUp(PointerEvent& event)
{
    (void)event;
    // Cleared without asking IsInteractable, so a control disabled while held still gets released.
    mPressed = false;
}

} // namespace nv
