/*
 * Binds a history row's two texts on waking, then fills them and tints the row's image on request,
 * so Awake has to run first.
 */
#include "stress/screens/HistoryDataPanel.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "platform/Format.h"

namespace nv {

void HistoryDataPanel::Awake()
{
    TimeText = Bind<Text>("TimeText");
    StepText = Bind<Text>("StepText");
}

void HistoryDataPanel::SetDateTimeAndValue(DateTime dateTime, int value)
{
    // Argument 0, the year, is passed but not printed.
    TimeText->SetText(Format("{1:00}/{2:00}  {3:00}:{4:00}", dateTime.Year(), dateTime.Month(), dateTime.Day(),
        dateTime.Hour(), dateTime.Minute()));
    StepText->SetText(Format("{0:F1}", static_cast<float>(value) / 10.0f));
}

void HistoryDataPanel::SetColor(Color color)
{
    if (Image* image = GetComponent<Image>())
        image->SetColor(color);
}

} // namespace nv
