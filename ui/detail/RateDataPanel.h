#pragma once

#include "ui/detail/DataPanel.h"

#include <memory>
#include <vector>

namespace nv {

class Texture;

// A row of the heart-rate list: the half hour, the picture of its activity class and the rate
// ("-" for none).
class RateDataPanel : public ComponentT<RateDataPanel, DataPanel> {
public:
    Image* Icon = nullptr;
    // One picture per activity class, 0 (rest) to 4.
    std::vector<std::shared_ptr<Texture>> IconSprite;
    Text* RateText = nullptr;

    // A class outside the pictures shows class 0.
    void SetTimeAndRate(DateTime dateTime, int sportType, int rate);

    void Awake() override;
};

} // namespace nv
