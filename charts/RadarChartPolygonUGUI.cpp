/*
 * Draws the value polygon and optionally animates its growth. `mfVolumes` holds the targets and
 * `Volumes` the values currently drawn; Update carries one to the other according to the display
 * mode. UpdateVolume requests a new mesh only when a value really changes, so a settled chart
 * causes no rebuilds.
 */
#include "charts/RadarChartPolygonUGUI.h"

#include "engine/core/GameObject.h"

#include <algorithm>

namespace nv {

void RadarChartPolygonUGUI::Awake()
{
    // Sizes and zeroes the targets, so SetAllVolume must come later: it fills existing slots only
    // and adds none.
    mfVolumes.assign(static_cast<std::size_t>(std::max(VerticesCount, 0)), 0.0f);
    // The configured colour becomes the fill; the element itself draws untinted so that the fill
    // is not applied twice.
    mColorPolygon = GetColor();
    SetColor(Color::White());
}

void RadarChartPolygonUGUI::SetAllVolume(const std::vector<float>& values)
{
    for (std::size_t i = 0; i < mfVolumes.size() && i < values.size(); ++i)
        mfVolumes[i] = values[i];
    // Restarts the growth; without this, a finished animation would not pick up the new targets.
    mAnimRate = 0;
}

void RadarChartPolygonUGUI::UpdateVolume(int idx, float value)
{
    if (idx < 0)
        return;
    const auto i = static_cast<std::size_t>(idx);
    if (i >= Volumes.size())
        Volumes.resize(i + 1, 0.0f);
    if (Volumes[i] != value) {
        Volumes[i] = value;
        SetVerticesDirty();
    }
}

float RadarChartPolygonUGUI::GetVolume(int idx) const
{
    if (idx < 0 || static_cast<std::size_t>(idx) >= Volumes.size())
        return 0;
    // The cap applies on reading, so `Volumes` keeps the larger value; corners without an entry
    // read as 0.
    return std::min(Volumes[static_cast<std::size_t>(idx)], MaxVolume);
}

void RadarChartPolygonUGUI::Update(float dt)
{
    if (miShowPolygonMode == Show_Polygon_Mode_Non_Anim)
        UpdatePolygon();
    else if (miShowPolygonMode == Show_Polygon_Mode_Anim)
        UpdatePolygonWithAnim(dt);
}

void RadarChartPolygonUGUI::UpdatePolygon()
{
    for (std::size_t i = 0; i < mfVolumes.size(); ++i)
        UpdateVolume(static_cast<int>(i), mfVolumes[i]);
}

void RadarChartPolygonUGUI::UpdatePolygonWithAnim(float dt)
{
    // The rate advances once per corner in a frame: five corners grow in about 0.4 s.
    for (std::size_t i = 0; i < mfVolumes.size() && mAnimRate < 1; ++i) {
        // With dt = 0.02 and five corners the rate gains 0.05 per frame, each corner running 0.01
        // ahead of the one before.
        mAnimRate = std::min(1.0f, mAnimRate + 0.5f * dt);
        UpdateVolume(static_cast<int>(i), mfVolumes[i] * mAnimRate);
        // Corners handled earlier in this frame used a rate below 1; this sets them all to their
        // exact targets before the loop stops.
        if (mAnimRate >= 1)
            UpdatePolygon();
    }
}

void RadarChartPolygonUGUI::OnPopulateMesh(UiMesh& mesh) const
{
    mesh.Clear();
    const RectTransform& rt = GetRectTransform();
    const RadarChartGeometry::Frame frame { rt.Pivot(), rt.Size() };
    std::vector<float> values(static_cast<std::size_t>(std::max(VerticesCount, 0)));
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = GetVolume(static_cast<int>(i));
    RadarChartGeometry::AddPolygon(mesh, frame, values, mColorPolygon);
    // The outline is appended after the fill and follows the same capped values.
    if (misDrawFrame)
        RadarChartGeometry::AddFrame(mesh, frame, values, FRAME_WIDTH, Color { 0, 1, 1, 1 });
}

} // namespace nv
