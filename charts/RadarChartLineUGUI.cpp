/*
 * Rebuilds the background mesh from scratch on each populate call, passing the element's pivot,
 * size and settings to RadarChartGeometry::AddBackground.
 */
#include "charts/RadarChartLineUGUI.h"

#include "engine/core/GameObject.h"

namespace nv {

void RadarChartLineUGUI::OnPopulateMesh(UiMesh& mesh) const
{
    mesh.Clear();
    const RectTransform& rt = GetRectTransform();
    RadarChartGeometry::AddBackground(mesh, RadarChartGeometry::Frame { rt.Pivot(), rt.Size() },
        RadarChartGeometry::Background { VerticesCount, MaxVolume, LineWidth, DrawMajorGrid, MajorGridInterval });
}

} // namespace nv
