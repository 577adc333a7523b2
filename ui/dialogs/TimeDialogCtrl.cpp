#include "ui/dialogs/TimeDialogCtrl.h"

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "platform/display/DisplayFormat.h"
#include "ui/dialogs/DialogSupport.h"
#include "ui/widgets/ValueFlickInput.h"

namespace nv {

void TimeDialogCtrl::Awake()
{
    BindCaptionDialog();
    HourInput = Bind<ValueFlickInput>("HourInput");
    MinInput = Bind<ValueFlickInput>("MinInput");
}

void TimeDialogCtrl::Show(const std::string& caption, int hour, int min)
{
    CaptionText->SetText(caption);
    HourInput->Setup(hour, 23, 0, 1, "");
    MinInput->Setup(min, 59, 0, 1, "");
    // Redraws both at once in the two-digit form.
    HourInput->SetFormatString("{0:00}");
    MinInput->SetFormatString("{0:00}");
    // A language that writes "6:00 PM" picks "6 PM" on the hour wheel; the answer stays 0 to 23.
    if (DisplayFormat::Current().IsTwelveHour())
        HourInput->SetTextOf([](int h) { return DisplayFormat::Current().Hour(h); });
    else
        HourInput->SetTextOf(nullptr);
    Open();
}

int TimeDialogCtrl::GetHour() const
{
    return HourInput->GetValue();
}

int TimeDialogCtrl::GetMinute() const
{
    return MinInput->GetValue();
}

} // namespace nv
