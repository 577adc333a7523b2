/*
 * Lets the user pick a date on three wheels, with the day limit refreshed from the year and month
 * wheels on every frame and again before the day is read. The caller opens it with Show, polls the
 * inherited result and then reads the getters.
 */
#include "ui/dialogs/DayDialogCtrl.h"

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "platform/DateTime.h"
#include "ui/dialogs/DialogSupport.h"
#include "ui/widgets/ValueFlickInput.h"

namespace nv {

void DayDialogCtrl::Awake()
{
    BindCaptionDialog();
    YearInput = Bind<ValueFlickInput>("YearInput");
    MonthInput = Bind<ValueFlickInput>("MonthInput");
    DayInput = Bind<ValueFlickInput>("DayInput");
}

void DayDialogCtrl::Show(const std::string& caption, int year, int month, int day)
{
    CaptionText->SetText(caption);
    YearInput->SetFormatString("{0:0000}");
    YearInput->Setup(year, YEAR_MAX, YEAR_MIN, 1, "");
    MonthInput->SetFormatString("{0:00}");
    MonthInput->Setup(month, 12, 1, 1, "");
    DayInput->SetFormatString("{0:00}");
    DayInput->Setup(day, 31, 1, 1, "");
    // Has to follow the setup of all three wheels: it cuts the provisional 31 to the month's
    // length, such as 28 for February 2023.
    UpdateMaxDay();
    Open();
}

void DayDialogCtrl::UpdateMaxDay()
{
    DayInput->ChangeMaxValue(DateTime::DaysInMonth(YearInput->GetValue(), MonthInput->GetValue()));
}

int DayDialogCtrl::GetYear() const
{
    return YearInput->GetValue();
}

int DayDialogCtrl::GetMonth() const
{
    return MonthInput->GetValue();
}

int DayDialogCtrl::GetDay()
{
    // The other wheels may have turned since the last Update, so the limit is renewed first; 31
    // with April on the month wheel then reads 30.
    UpdateMaxDay();
    return DayInput->GetValue();
}

void DayDialogCtrl::Update(float dt)
{
    (void)dt;
    CancelOnBackKey();
    UpdateMaxDay();
}

} // namespace nv
