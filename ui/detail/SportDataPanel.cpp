/*
 * Fills one list row: each setter passes the half hour to SetTime and writes its number into the
 * same StepText, bound in Awake, so the latest call decides which measure the row shows.
 */
#include "ui/detail/SportDataPanel.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "platform/Format.h"
#include "platform/display/DisplayFormat.h"

namespace nv {

void SportDataPanel::Awake()
{
    DataPanel::Awake();
    StepText = Bind<Text>("StepText");
}

void SportDataPanel::SetTimeAndStep(DateTime dateTime, int step)
{
    SetTime(dateTime);
    StepText->SetText(DisplayFormat::Current().Integer(step));
}

void SportDataPanel::SetTimeAndDis(DateTime dateTime, float dis)
{
    SetTime(dateTime);
    StepText->SetText(DisplayFormat::Current().Decimal(dis, 2));
}

void SportDataPanel::SetTimeAndCal(DateTime dateTime, float cal)
{
    SetTime(dateTime);
    StepText->SetText(DisplayFormat::Current().Decimal(cal, 1));
}

} // namespace nv
