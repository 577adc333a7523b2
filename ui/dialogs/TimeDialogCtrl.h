#pragma once

#include "ui/dialogs/DialogCtrlBase.h"

#include <string>

namespace nv {

class ValueFlickInput;

// A time picker of an hour wheel (0 to 23, written "6 PM" in a language that counts the day in
// halves) and a minute wheel (0 to 59).
//
// Layout: root "TimeDialogCtrl" with a DialogAnim; "CaptionText", "HourInput", "MinInput",
// "OKButton" and "CancelButton" in the box "Dialog".
class TimeDialogCtrl : public CaptionDialogCtrl<TimeDialogCtrl> {
public:
    ValueFlickInput* HourInput = nullptr;
    ValueFlickInput* MinInput = nullptr;

    void Show(const std::string& caption, int hour, int min);
    int GetHour() const;
    int GetMinute() const;

    void Awake() override;
};

} // namespace nv
