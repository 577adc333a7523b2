/*
 * Converts between a value in a range and a knob position along a track. Pointer input becomes a
 * normalized position, then a value, and ends in Set, as do changes of the range or of rounding.
 * Set stores the request, limits it, and redraws and notifies only if the result differs.
 */
#include "engine/ui/Slider.h"

#include "engine/core/GameObject.h"

#include <algorithm>
#include <cmath>

namespace nv {

float Slider::Clamp(float v) const
{
    // The limits may be reversed, for instance while only one has been changed, and std::clamp
    // needs them in order.
    float lo = std::min(mMin, mMax), hi = std::max(mMin, mMax);
    v = std::clamp(v, lo, hi);
    return mWholeNumbers ? std::round(v) : v;
}

void Slider::Set(float v, bool notify)
{
    // Stored before limiting: in a range of 0 to 1 a request for 50 yields 1, and a later maximum
    // of 100 brings back 50.
    mWanted = v;
    v = Clamp(v);
    if (v == mValue)
        return;
    mValue = v;
    SetMeshDirty();
    if (notify && OnValueChanged)
        OnValueChanged(mValue);
}

void Slider::SetMinValue(float v)
{
    mMin = v;
    Set(mWanted, true);
    // Needed even when the value stays the same, because the knob's place depends on the range
    // too.
    SetMeshDirty();
}

void Slider::SetMaxValue(float v)
{
    mMax = v;
    Set(mWanted, true);
    SetMeshDirty();
}

void Slider::SetWholeNumbers(bool whole)
{
    mWholeNumbers = whole;
    Set(mWanted, true);
}

float Slider::GetNormalizedValue() const
{
    // An empty range would divide by zero.
    if (mMax == mMin)
        return 0;
    return std::clamp((mValue - mMin) / (mMax - mMin), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) { SetValue(mMin + (mMax - mMin) * std::clamp(t, 0.0f, 1.0f)); }

float Slider::KnobDiameter(Rect r) const { return std::min(Style::SLIDER_KNOB, r.height); }

void Slider::SetFromPointer(Vector2 world)
{
    Rect r = GetRectTransform().GetRect();
    Vector2 local = GetRectTransform().WorldToLocal(world);
    float d = KnobDiameter(r);
    // The knob's centre travels the width less one diameter. With width 366 and a knob of 66 the
    // span is 300, so a pointer 183 from the left edge gives 0.5.
    float span = r.width - d;
    if (span <= 0)
        return;
    SetNormalizedValue((local.x - (r.x + d / 2)) / span);
}

void Slider::OnPointerDown(PointerEvent& event)
{
    Selectable::OnPointerDown(event);
    if (IsInteractable())
        SetFromPointer(event.position);
}

void Slider::OnInitializePotentialDrag(PointerEvent& event) { (void)event; }

void Slider::OnDrag(PointerEvent& event)
{
    if (IsInteractable())
        SetFromPointer(event.position);
}

void Slider::PopulateMesh(UiMesh& mesh, const MeshContext& context) const
{
    Rect r = context.rect;
    float d = KnobDiameter(r);
    if (r.width <= d || d <= 0)
        return;
    float cy = r.center().y;
    float th = std::min(Style::SLIDER_TRACK, d / 2);
    // The track extends half its thickness beyond the knob centre's two extremes, which puts its
    // round caps exactly there.
    Rect track { r.x + d / 2 - th / 2, cy - th / 2, r.width - d + th, th };
    UiShapes::FillRoundedRect(mesh, track, th / 2, trackColor, context.feather);
    float knobX = r.x + d / 2 + (r.width - d) * GetNormalizedValue();
    Rect fill { track.x, track.y, knobX - track.x, th };
    if (fill.width > 0)
        UiShapes::FillRoundedRect(mesh, fill, th / 2, fillColor, context.feather);
    Rect knob { knobX - d / 2, cy - d / 2, d, d };
    Rect shadow { knob.x, knob.y - d * 0.04f, d, d };
    // Shadow and rim are added before the knob so that it covers their middle.
    auto shadowOutline = UiShapes::EllipseOutline(shadow, context.feather * 3);
    UiShapes::FillConvex(mesh, shadowOutline, Color { 0, 0, 0, 0.16f }, context.feather * 3, shadow);
    // A hairline rim keeps a white knob visible on a white page.
    float rim = context.feather;
    Rect rimRect { knob.x - rim, knob.y - rim, d + rim * 2, d + rim * 2 };
    auto rimOutline = UiShapes::EllipseOutline(rimRect, context.feather * 3);
    UiShapes::FillConvex(mesh, rimOutline, Color { 0, 0, 0, 0.14f }, context.feather, rimRect);
    auto outline = UiShapes::EllipseOutline(knob, context.feather * 3);
    UiShapes::FillConvex(mesh, outline, knobColor, context.feather, knob);
}

} // namespace nv
