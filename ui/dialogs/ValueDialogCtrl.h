#pragma once

#include "engine/math/Geometry.h"
#include "ui/dialogs/DialogCtrlBase.h"

#include <string>

namespace nv {

class ValueFlickInput;

// A number picker of one wheel, with a unit beside the value, or of two wheels side by side for
// a value written in two parts: "5" "ft" and "9" "in", "10" "st" and "4" "lb", "65" and ",3" "kg".
//
// Layout: root "ValueDialogCtrl" with a DialogAnim (and "IsLoop" on the controller); "CaptionText",
// "ValueFlickInput", "OKButton" and "CancelButton" in the box "Dialog"; the optional second wheel
// "SubValueFlickInput" shows only for a two-part value.
class ValueDialogCtrl : public CaptionDialogCtrl<ValueDialogCtrl> {
public:
    struct Wheel {
        int value = 0;
        int max = 0;
        int min = 0;
        std::string unit;
        bool loop = false;
        // Written before each row's number: the decimal separator of a tenths wheel (".3").
        std::string prefix;
    };

    nv::ValueFlickInput* ValueFlickInput = nullptr;
    nv::ValueFlickInput* SubValueFlickInput = nullptr;
    // Copied to the wheel at every one-wheel Show.
    bool IsLoop = false;

    void Show(const std::string& caption, int value, int max, int min, const std::string& unit);
    void Show(const std::string& caption, int value, int max, int min, int step, const std::string& unit);
    // Two wheels; without a second wheel in the layout, the first alone.
    void Show(const std::string& caption, const Wheel& main, const Wheel& sub);
    // The wheel's value clamped into [min, max].
    int GetValue() const;
    // The second wheel's value; 0 when it is not shown.
    int GetSubValue() const;
    bool IsTwoWheels() const { return mTwoWheels; }

    void Awake() override;

private:
    void Lay(bool twoWheels);

    bool mTwoWheels = false;
    Vector2 mMainPosition;
    Vector2 mMainSize;
};

} // namespace nv
