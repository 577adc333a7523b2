#pragma once

#include "engine/ui/Graphic.h"

namespace nv {

class UICustomRender;

// A fraction 0 to 1 as a sector growing clockwise from twelve o'clock over a square background,
// drawn on the child renderer `Render`. SetValue grows the sector over ANIM_SEC.
class RingGraphDrawer : public ComponentT<RingGraphDrawer, Graphic> {
public:
    static constexpr float ANIM_SEC = 0.5f;

    // Found by name among the descendants when a layout does not set it; required.
    UICustomRender* Render = nullptr;
    Color RingColor;
    Color BGColor;

    void SetValue(float value);
    void SetValueNoAnim(float value);
    float GetValue() const { return mValue; }
    float GetAnimRate() const { return mAnimRate; }

    void Awake() override;
    void Update(float dt) override;
    void RemapReferences(const CloneMap& map) override;

    // Sizes `render` to the drawer with (0, 0) at its lower-left and (1, 1) at its upper-right.
    void SyncChildSize(UICustomRender& render);
    void UpdateGraph();

protected:
    void PopulateMesh(UiMesh& mesh, const MeshContext& context) const override;

private:
    float mValue = 0;
    float mAnimRate = 1;
    Vector2 mSeenSize { -1, -1 };
};

} // namespace nv
