/*
 * Ties the type names and property names used in layouts to the widget classes. Plain values are
 * written straight to members, while references to other objects go through a callback that picks
 * the needed part of the object it receives.
 */
#include "ui/widgets/WidgetComponentTypes.h"

#include "engine/core/GameObject.h"
#include "engine/layout/ComponentTypes.h"
#include "engine/ui/Scrollbar.h"
#include "ui/widgets/RepeatButtonOption.h"
#include "ui/widgets/ScrollAndClick.h"
#include "ui/widgets/ScrollbarReset.h"
#include "ui/widgets/ValueFlickInput.h"

#include <stdexcept>

namespace nv {

void RegisterWidgetComponentTypes()
{
    ComponentTypes::Register<ValueFlickInput>("ValueFlickInput")
        .Field("Step", &ValueFlickInput::Step)
        .Field("MaxValue", &ValueFlickInput::MaxValue)
        .Field("MinValue", &ValueFlickInput::MinValue)
        .Field("IsLoop", &ValueFlickInput::IsLoop)
        .Property("CanvasRect", [](ValueFlickInput& w, const LayoutValue& v) {
            v.AsObject([&w](GameObject& o) { w.CanvasRect = &o.GetRectTransform(); });
        });
    ComponentTypes::Register<RepeatButtonOption>("RepeatButtonOption");
    ComponentTypes::Register<ScrollbarReset>("ScrollbarReset")
        .Property("Scrollbar", [](ScrollbarReset& r, const LayoutValue& v) {
            v.AsObject([&r](GameObject& o) {
                r.Scrollbar = o.GetComponent<nv::Scrollbar>();
                // Stops with the object's path in the message, so a layout that names an object
                // without a scroll bar fails here instead of leaving the reference null.
                if (!r.Scrollbar)
                    throw std::runtime_error(o.Path() + " has no component Scrollbar");
            });
        });
    ComponentTypes::Register<ScrollAndClick>("ScrollAndClick");
}

} // namespace nv
