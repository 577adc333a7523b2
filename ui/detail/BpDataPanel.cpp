/*
 * Fills one blood-pressure row: the base class binds and writes the time, this class adds the two
 * values and, where the layout has a text for it, the unit.
 */
#include "ui/detail/BpDataPanel.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "platform/Format.h"
#include "platform/display/DisplayFormat.h"

namespace nv {

void BpDataPanel::Awake()
{
    DataPanel::Awake();
    BpText = Bind<Text>("BpText");
    UnitText = TryBind<Text>("UnitText");
}

void BpDataPanel::SetTimeAndBp(DateTime dateTime, int high, int low)
{
    SetTime(dateTime);
    const DisplayFormat& f = DisplayFormat::Current();
    BpText->SetText(f.Integer(high) + "/" + f.Integer(low));
    if (UnitText)
        UnitText->SetText(f.UnitName("millimeter-ofhg"));
}

} // namespace nv
