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
}

void BpDataPanel::SetTimeAndBp(DateTime dateTime, int high, int low)
{
    SetTime(dateTime);
    BpText->SetText(DisplayFormat::Current().Integer(high) + "/" + DisplayFormat::Current().Integer(low));
}

} // namespace nv
