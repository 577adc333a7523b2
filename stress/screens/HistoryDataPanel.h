#pragma once

#include "engine/core/Component.h"
#include "engine/math/Geometry.h"
#include "platform/DateTime.h"

namespace nv {

class Text;

// One row of the stress check history: the check's date and time and its score, on the row's own
// background image.
class HistoryDataPanel : public ComponentT<HistoryDataPanel> {
public:
    Text* TimeText = nullptr;
    Text* StepText = nullptr;

    // "05/14  21:07" and the stored tenths as points with one decimal (587: "58.7").
    void SetDateTimeAndValue(DateTime dateTime, int value);
    void SetColor(Color color);

    void Awake() override;
};

} // namespace nv
