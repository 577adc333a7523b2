#pragma once

#include "ui/detail/DataPanel.h"

namespace nv {

// A row of the blood-pressure list: the half hour and "upper/lower" in `BpText`, its unit in
// `UnitText`.
class BpDataPanel : public ComponentT<BpDataPanel, DataPanel> {
public:
    Text* BpText = nullptr;
    // Optional: the unit beside the value, in the language's form as the page's other texts.
    Text* UnitText = nullptr;

    void SetTimeAndBp(DateTime dateTime, int high, int low);

    void Awake() override;
};

} // namespace nv
