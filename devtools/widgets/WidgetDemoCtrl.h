#pragma once

#include "engine/core/Component.h"

namespace nv {

class Button;
class RectTransform;
class Text;
class ValueFlickInput;

// Drives the widget demo: a date from three wheels (the day wheel follows the month's length), a
// counter on repeat buttons, and a list whose rows report the click.
class WidgetDemoCtrl : public ComponentT<WidgetDemoCtrl> {
public:
    static constexpr int ROWS_PER_ADD = 5;
    static constexpr int COUNT_MAX = 999;

    ValueFlickInput* YearInput = nullptr;
    ValueFlickInput* MonthInput = nullptr;
    ValueFlickInput* DayInput = nullptr;
    Text* DateValueText = nullptr;
    Text* CountText = nullptr;
    Button* PlusButton = nullptr;
    Button* MinusButton = nullptr;
    Button* AddRowsButton = nullptr;
    Text* ListStatusText = nullptr;
    RectTransform* Content = nullptr;

    void Awake() override;
    void Start() override;
    void Update(float dt) override;

    void PushPlus();
    void PushMinus();
    void PushAddRows();

private:
    void ShowCount();

    int mCount = 0;
    int mRows = 0;
};

} // namespace nv
