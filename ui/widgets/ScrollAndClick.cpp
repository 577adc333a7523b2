/*
 * Passes a click on to the configured action, if one is set.
 */
#include "ui/widgets/ScrollAndClick.h"

namespace nv {

void ScrollAndClick::OnPointerClick(PointerEvent& event)
{
    (void)event;
    if (OnClickFunc)
        OnClickFunc();
}

} // namespace nv
