#pragma once

#include "engine/ui/Graphic.h"

namespace nv {

// Turns the sector of a RingGraphDrawer into a ring: covers its square, in the element's colour
// (the colour of what lies behind the chart), everywhere except the band between the two radii,
// with anti-aliased edges. Placed after the drawer's renderer so that it is drawn on top; the
// outer radius below 0.96 also hides the straight edges of the sector's triangles.
class RingOverlay : public ComponentT<RingOverlay, Graphic> {
public:
    RingOverlay() { mRaycastTarget = false; }

    // Fractions of half the rectangle's smaller side.
    float innerRadius = 0.74f;
    float outerRadius = 0.95f;

protected:
    void PopulateMesh(UiMesh& mesh, const MeshContext& context) const override;
};

} // namespace nv
