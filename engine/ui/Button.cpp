/*
 * Turns a delivered click into OnClick, provided the button is active, enabled and interactable.
 */
#include "engine/ui/Button.h"

namespace nv {

void Button::OnPointerClick(PointerEvent& event)
{
    (void)event;
    Press();
}

void Button::Press()
{
    if (IsActiveAndEnabled() && IsInteractable() && OnClick)
        OnClick();
}

} // namespace nv
