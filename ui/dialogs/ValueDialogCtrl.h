#pragma once

#include "engine/core/Component.h"

#include <string>

namespace nv {

class Button;
class DialogAnim;
class Text;
class ValueFlickInput;

// A number picker of one wheel, with a unit beside the value.
//
// Layout: root "ValueDialogCtrl" with a DialogAnim (and "IsLoop" on the controller); "CaptionText",
// "ValueFlickInput", "OKButton" and "CancelButton" in the box "Dialog".
class ValueDialogCtrl : public ComponentT<ValueDialogCtrl> {
public:
    enum class RESULT { NONE = 0, OK = 1, CANCEL = 2 };

    Text* CaptionText = nullptr;
    nv::ValueFlickInput* ValueFlickInput = nullptr;
    // Copied to the wheel at every Show.
    bool IsLoop = false;
    Button* OKButton = nullptr;
    Button* CancelButton = nullptr;

    void Show(const std::string& caption, int value, int max, int min, const std::string& unit);
    void Show(const std::string& caption, int value, int max, int min, int step, const std::string& unit);
    // The wheel's value clamped into [min, max].
    int GetValue() const;
    RESULT GetResult() const { return mResult; }
    bool IsAnimEnd() const;
    void Hide();

    void PushOKButton();
    void PushCancelButton();

    void Awake() override;
    void Update(float dt) override;

private:
    RESULT mResult = RESULT::NONE;
    DialogAnim* mAnim = nullptr;
};

} // namespace nv
