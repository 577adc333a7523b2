#pragma once

#include "engine/core/Component.h"

#include <string>

namespace nv {

class Button;
class DialogAnim;
class Text;
class ValueFlickInput;

// A time picker of an hour wheel (0 to 23) and a minute wheel (0 to 59).
//
// Layout: root "TimeDialogCtrl" with a DialogAnim; "CaptionText", "HourInput", "MinInput",
// "OKButton" and "CancelButton" in the box "Dialog".
class TimeDialogCtrl : public ComponentT<TimeDialogCtrl> {
public:
    enum class RESULT { NONE = 0, OK = 1, CANCEL = 2 };

    Text* CaptionText = nullptr;
    ValueFlickInput* HourInput = nullptr;
    ValueFlickInput* MinInput = nullptr;
    Button* OKButton = nullptr;
    Button* CancelButton = nullptr;

    void Show(const std::string& caption, int hour, int min);
    int GetHour() const;
    int GetMinute() const;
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
