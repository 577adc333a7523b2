#pragma once

#include "ui/detail/DataPanel.h"

namespace nv {

// A row of the blood-pressure list: the half hour and "upper/lower" in `BpText`.
class BpDataPanel : public ComponentT<BpDataPanel, DataPanel> {
public:
    Text* BpText = nullptr;

    void SetTimeAndBp(DateTime dateTime, int high, int low);

    void Awake() override;
};

} // namespace nv
