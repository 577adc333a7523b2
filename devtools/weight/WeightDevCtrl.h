#pragma once

#include "engine/core/Component.h"

namespace nv {

class BodyFatScaleDB;
class Text;
class WeightDetailCtrl;

// The launcher of the weight development scene.
class WeightDevCtrl : public ComponentT<WeightDevCtrl> {
public:
    // The sample users whose values the radar chart shows in turn.
    static constexpr int PRESET_NUM = 3;

    void Awake() override;
    void Update(float dt) override;

    void FillFourWeeks();
    void ShowNextPreset();
    void StepScale();
    int GetPreset() const { return mPreset; }

private:
    WeightDetailCtrl* mPage = nullptr;
    Text* mStatusText = nullptr;
    int mPreset = -1;
};

} // namespace nv
