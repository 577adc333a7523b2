#pragma once

#include "engine/ui/Selectable.h"

#include "engine/ui/UiCallback.h"

namespace nv {

// A control that runs OnClick when pressed and released on it while interactable.
class Button : public ComponentT<Button, Selectable>, public IPointerClickHandler {
public:
    UiCallback<void()> OnClick;

    void OnPointerClick(PointerEvent& event) override;
    // What a click does, for code that presses the button itself.
    void Press();
};

} // namespace nv
