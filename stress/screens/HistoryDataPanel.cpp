/*
 * Fills one history row with a formatted time and score; the two texts are bound in Awake, which
 * must have run before values are set.
 */
#include "stress/screens/HistoryDataPanel.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "platform/Format.h"
#include "platform/display/DisplayFormat.h"

namespace nv {

void HistoryDataPanel::Awake()
{
    TimeText = Bind<Text>("TimeText");
    StepText = Bind<Text>("StepText");
}

void HistoryDataPanel::SetDateTimeAndValue(DateTime dateTime, int value)
{
    TimeText->SetText(DisplayFormat::Current().MonthDayTime(dateTime));
    StepText->SetText(DisplayFormat::Current().Decimal(value / 10.0, 1));
}

void HistoryDataPanel::SetColor(Color color)
{
    // A row without an Image simply keeps its look.
    if (Image* image = GetComponent<Image>())
        image->SetColor(color);
}

} // namespace nv
