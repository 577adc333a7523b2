#pragma once

#include "ui/dialogs/DialogCtrlBase.h"

#include <string>

namespace nv {

class ValueFlickInput;

// A number picker of one wheel, with a unit beside the value.
//
// Layout: root "ValueDialogCtrl" with a DialogAnim (and "IsLoop" on the controller); "CaptionText",
// "ValueFlickInput", "OKButton" and "CancelButton" in the box "Dialog".
class ValueDialogCtrl : public CaptionDialogCtrl<ValueDialogCtrl> {
public:
    nv::ValueFlickInput* ValueFlickInput = nullptr;
    // Copied to the wheel at every Show.
    bool IsLoop = false;

    void Show(const std::string& caption, int value, int max, int min, const std::string& unit);
    void Show(const std::string& caption, int value, int max, int min, int step, const std::string& unit);
    // The wheel's value clamped into [min, max].
    int GetValue() const;

    void Awake() override;
};

} // namespace nv
