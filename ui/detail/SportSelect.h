#pragma once

#include "engine/core/Component.h"
#include "engine/math/Geometry.h"

namespace nv {

class SportDetailCtrl;
class Text;

// The activity page's choice of what its list shows: steps, distance or calories. The chosen
// kind has its marker shown and its label in FOCUS_COLOR.
class SportSelect : public ComponentT<SportSelect> {
public:
    // Filled from the colour set on the selector's first frame.
    static inline Color FOCUS_COLOR;
    static inline Color UNFOCUS_COLOR;

    nv::SportDetailCtrl* SportDetailCtrl = nullptr;
    GameObject* StepSelect = nullptr;
    GameObject* DistSelect = nullptr;
    GameObject* CalSelect = nullptr;
    Text* StepText = nullptr;
    Text* DistText = nullptr;
    Text* CalText = nullptr;

    void PushStep();
    void PushDist();
    void PushCal();

    void Awake() override;
    void Start() override;
    void RemapReferences(const CloneMap& map) override;

private:
    void ShowSelection(int dataType);
    void Select(int dataType);
};

} // namespace nv
