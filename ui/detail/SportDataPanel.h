#pragma once

#include "ui/detail/DataPanel.h"

namespace nv {

// A row of the activity list: the half hour and its steps, distance or calories in `StepText`.
class SportDataPanel : public ComponentT<SportDataPanel, DataPanel> {
public:
    Text* StepText = nullptr;

    void SetTimeAndStep(DateTime dateTime, int step);
    // Kilometres with two decimals.
    void SetTimeAndDis(DateTime dateTime, float dis);
    // Kilocalories with one decimal.
    void SetTimeAndCal(DateTime dateTime, float cal);

    void Awake() override;
};

} // namespace nv
