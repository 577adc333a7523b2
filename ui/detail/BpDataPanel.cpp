/*
 * Fills one blood-pressure row, leaving the time text and background to DataPanel and writing only
 * the reading itself.
 */
#include "ui/detail/BpDataPanel.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "platform/Format.h"

namespace nv {

void BpDataPanel::Awake()
{
    DataPanel::Awake();
    BpText = Bind<Text>("BpText");
}

void BpDataPanel::SetTimeAndBp(DateTime dateTime, int high, int low)
{
    SetTime(dateTime);
    BpText->SetText(Format("{0}/{1}", high, low));
}

} // namespace nv
