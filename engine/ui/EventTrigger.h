#pragma once

#include "engine/core/Component.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/UiCallback.h"

namespace nv {

// Pointer-down, pointer-up and click of its object as callbacks, for controllers that react to a
// press without being a control themselves (a button that repeats while held). It takes no
// drags, so a list beneath still scrolls.
class EventTrigger : public ComponentT<EventTrigger>, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
public:
    UiCallback<void(PointerEvent&)> OnPointerDownEvent;
    UiCallback<void(PointerEvent&)> OnPointerUpEvent;
    UiCallback<void(PointerEvent&)> OnClickEvent;

    void OnPointerDown(PointerEvent& event) override
    {
        if (OnPointerDownEvent)
            OnPointerDownEvent(event);
    }
    void OnPointerUp(PointerEvent& event) override
    {
        if (OnPointerUpEvent)
            OnPointerUpEvent(event);
    }
    void OnPointerClick(PointerEvent& event) override
    {
        if (OnClickEvent)
            OnClickEvent(event);
    }
};

} // namespace nv
