#pragma once

#include "engine/core/Component.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/UiCallback.h"

namespace nv {

// Turns a click on its object into the configured action. It takes no drags, so a scroll view
// beneath still scrolls when the finger moves; a drag is not a click.
class ScrollAndClick : public ComponentT<ScrollAndClick>, public IPointerClickHandler {
public:
    UiCallback<void()> OnClickFunc;

    void OnPointerClick(PointerEvent& event) override;
};

} // namespace nv
