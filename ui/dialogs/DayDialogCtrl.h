#pragma once

#include "ui/dialogs/DialogCtrlBase.h"

#include <string>

namespace nv {

class ValueFlickInput;

// A date picker of three wheels. The day wheel's range follows the month on the other two, so a
// day turned beyond the month's end comes back as its last day.
//
// Layout: root "DayDialogCtrl" with a DialogAnim; "CaptionText", "YearInput", "MonthInput",
// "DayInput", "OKButton" and "CancelButton" in the box "Dialog".
class DayDialogCtrl : public CaptionDialogCtrl<DayDialogCtrl> {
public:
    static constexpr int YEAR_MAX = 2050;
    static constexpr int YEAR_MIN = 1900;

    ValueFlickInput* YearInput = nullptr;
    ValueFlickInput* MonthInput = nullptr;
    ValueFlickInput* DayInput = nullptr;

    void Show(const std::string& caption, int year, int month, int day);
    // The day wheel's maximum becomes the length of the month on the year and month wheels.
    void UpdateMaxDay();
    int GetYear() const;
    int GetMonth() const;
    int GetDay();

    void Awake() override;
    void Update(float dt) override;
};

} // namespace nv
