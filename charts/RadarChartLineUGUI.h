#pragma once

#include "charts/RadarChartGeometry.h"
#include "engine/ui/MeshElement.h"

namespace nv {

// The radar chart's fixed background: one spoke per axis, the outer polygon at MaxVolume and the
// inner grid polygons every MajorGridInterval.
class RadarChartLineUGUI : public ComponentT<RadarChartLineUGUI, MeshElement> {
public:
    int VerticesCount = 5;
    float MaxVolume = 1.0f;
    float LineWidth = 0.02f;
    bool DrawMajorGrid = true;
    float MajorGridInterval = 0.25f;

    RadarChartLineUGUI() { mRaycastTarget = false; }

protected:
    void OnPopulateMesh(UiMesh& mesh) const override;
};

} // namespace nv
