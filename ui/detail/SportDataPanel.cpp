/*
 * Fills a list row by passing the time to the base panel and writing one formatted number into a
 * single shared text, so the setter called last decides what the row shows.
 */
#include "ui/detail/SportDataPanel.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "platform/Format.h"

namespace nv {

void SportDataPanel::Awake()
{
    DataPanel::Awake();
    StepText = Bind<Text>("StepText");
}

void SportDataPanel::SetTimeAndStep(DateTime dateTime, int step)
{
    SetTime(dateTime);
    StepText->SetText(Format("{0}", step));
}

void SportDataPanel::SetTimeAndDis(DateTime dateTime, float dis)
{
    SetTime(dateTime);
    StepText->SetText(Format("{0:0.00}", dis));
}

void SportDataPanel::SetTimeAndCal(DateTime dateTime, float cal)
{
    SetTime(dateTime);
    StepText->SetText(Format("{0:0.0}", cal));
}

} // namespace nv
