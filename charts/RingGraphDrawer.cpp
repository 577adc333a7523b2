/*
 * Keeps one value and one animation rate and redraws the whole sector on the child renderer when
 * the value, the rate or the element's size changes. Update finds size changes by comparing with
 * the last size seen, and advances the rate by elapsed time. These paths end in UpdateGraph, which
 * does nothing while there is no renderer.
 */
#include "charts/RingGraphDrawer.h"

#include "charts/RingGraphGeometry.h"
#include "charts/UICustomRender.h"
#include "engine/core/GameObject.h"
#include "ui/localization/ColorSet.h"

#include <algorithm>

namespace nv {

void RingGraphDrawer::Awake()
{
    if (!Render)
        Render = Bind<UICustomRender>("Render");
    // Recorded here so that the first Update does not take the initial size for a change.
    mSeenSize = GetRectTransform().Size();
    SyncChildSize(*Render);
    RingColor = ColorSet::GetColor("RING_COLOR");
    BGColor = ColorSet::GetColor("RING_BG");
    UpdateGraph();
}

void RingGraphDrawer::RemapReferences(const CloneMap& map) { map.Remap(Render); }

void RingGraphDrawer::SetValue(float value)
{
    mValue = value;
    // The sector restarts from nothing, not from the value shown before.
    mAnimRate = 0;
    UpdateGraph();
}

void RingGraphDrawer::SetValueNoAnim(float value)
{
    mValue = value;
    mAnimRate = 1;
    UpdateGraph();
}

void RingGraphDrawer::Update(float dt)
{
    Vector2 size = GetRectTransform().Size();
    if (!(size == mSeenSize)) {
        mSeenSize = size;
        if (Render)
            SyncChildSize(*Render);
        UpdateGraph();
    }
    if (mAnimRate < 1) {
        // A frame of 0.1 s adds 0.1 / 0.5 = 0.2; the cap ends the growth on exactly 1, which also
        // stops the redraws.
        mAnimRate = std::min(1.0f, mAnimRate + dt / ANIM_SEC);
        UpdateGraph();
    }
}

void RingGraphDrawer::SyncChildSize(UICustomRender& render)
{
    Vector2 size = GetRectTransform().Size();
    RectTransform& rt = render.GetRectTransform();
    rt.SetAnchoredPosition({ 0, 0 });
    rt.SetLocalPosition(Vector3 { 0, 0, 0 });
    rt.SetSizeWithCurrentAnchors(RectTransform::AXIS::HORIZONTAL, size.x);
    rt.SetSizeWithCurrentAnchors(RectTransform::AXIS::VERTICAL, size.y);
    // The origin handed over is minus half the size: 200 × 100 gives (-100, -50).
    render.SetPositionAndSize({ -size.x / 2, -size.y / 2 }, size.x, size.y);
}

void RingGraphDrawer::UpdateGraph()
{
    if (Render)
        RingGraphGeometry::Draw(*Render, mValue, mAnimRate, RingColor, BGColor);
}

void RingGraphDrawer::PopulateMesh(UiMesh& mesh, const MeshContext& context) const
{
    mesh.AddQuad(context.rect, Color::White());
}

} // namespace nv
