/*
 * Maps pointer positions to a value from 0 to 1 and draws the thumb at the matching place. Presses
 * and drags go through SetValue to Set, which clamps, marks the mesh dirty and tells the linked
 * scroll view before OnValueChanged. OnDrag depends on the grip offset that OnPointerDown stored,
 * so the press has to come first.
 */
#include "engine/ui/Scrollbar.h"

#include "engine/core/GameObject.h"
#include "engine/ui/ScrollRect.h"

#include <algorithm>

namespace nv {

// The link, the callback and the drag state are not copied, so a copy starts unlinked.
Scrollbar::Scrollbar(const Scrollbar& other)
    : ComponentT<Scrollbar, Selectable>(other)
    , thumbColor(other.thumbColor)
    , trackColor(other.trackColor)
    , mValue(other.mValue)
    , mSize(other.mSize)
    , mDirection(other.mDirection)
{
}

void Scrollbar::Set(float value, bool notify)
{
    value = std::clamp(value, 0.0f, 1.0f);
    // An unchanged value notifies nobody, which also stops a listener that sets the same value
    // again from looping.
    if (value == mValue)
        return;
    mValue = value;
    SetMeshDirty();
    if (!notify)
        return;
    if (mLinked)
        mLinked->ScrollbarMoved(*this);
    if (OnValueChanged)
        OnValueChanged(mValue);
}

void Scrollbar::SetSize(float size)
{
    size = std::clamp(size, 0.0f, 1.0f);
    if (size != mSize) {
        mSize = size;
        SetMeshDirty();
    }
}

void Scrollbar::SetDirection(DIRECTION direction)
{
    mDirection = direction;
    SetMeshDirty();
}

void Scrollbar::OnDestroy()
{
    if (mLinked)
        mLinked->ScrollbarGone(*this);
    mLinked = nullptr;
}

// The result is not clamped: a point beyond either end gives less than 0 or more than 1. A bar
// without length gives 0 instead of dividing by zero.
float Scrollbar::AlongBar(Vector2 local, Rect r) const
{
    switch (mDirection) {
    case DIRECTION::BOTTOM_TO_TOP:
        return r.height > 0 ? (local.y - r.y) / r.height : 0;
    case DIRECTION::TOP_TO_BOTTOM:
        return r.height > 0 ? (r.yMax() - local.y) / r.height : 0;
    case DIRECTION::LEFT_TO_RIGHT:
        return r.width > 0 ? (local.x - r.x) / r.width : 0;
    case DIRECTION::RIGHT_TO_LEFT:
        return r.width > 0 ? (r.xMax() - local.x) / r.width : 0;
    }
    return 0;
}

Rect Scrollbar::ThumbRect(Rect r) const
{
    // The thumb is drawn at no less than 5% of the bar, and the pointer methods apply the same
    // minimum so that hits match the drawing. The value covers only the free length: size 0.2 and
    // value 0.5 give a thumb from 0.4 to 0.6.
    float size = std::max(mSize, 0.05f);
    float start = (1 - size) * mValue;
    switch (mDirection) {
    case DIRECTION::BOTTOM_TO_TOP:
        return { r.x, r.y + r.height * start, r.width, r.height * size };
    case DIRECTION::TOP_TO_BOTTOM:
        return { r.x, r.yMax() - r.height * (start + size), r.width, r.height * size };
    case DIRECTION::LEFT_TO_RIGHT:
        return { r.x + r.width * start, r.y, r.width * size, r.height };
    case DIRECTION::RIGHT_TO_LEFT:
        return { r.xMax() - r.width * (start + size), r.y, r.width * size, r.height };
    }
    return r;
}

void Scrollbar::OnPointerDown(PointerEvent& event)
{
    Selectable::OnPointerDown(event);
    if (!IsInteractable())
        return;
    Rect r = GetRectTransform().GetRect();
    float at = AlongBar(GetRectTransform().WorldToLocal(event.position), r);
    float size = std::max(mSize, 0.05f);
    float start = (1 - size) * mValue;
    if (at >= start && at <= start + size) {
        mGrabOffset = at - start;
        return;
    }
    // A press on the track beside the thumb moves one page towards it.
    SetValue(mValue + (at < start ? -size : size));
    // Treats the pointer as holding the thumb's middle, so a drag that follows centres the thumb
    // on it.
    mGrabOffset = size / 2;
}

void Scrollbar::OnInitializePotentialDrag(PointerEvent& event) { (void)event; }

void Scrollbar::OnBeginDrag(PointerEvent& event)
{
    (void)event;
    mDraggingThumb = IsInteractable();
}

void Scrollbar::OnDrag(PointerEvent& event)
{
    if (!mDraggingThumb || !IsInteractable())
        return;
    Rect r = GetRectTransform().GetRect();
    float at = AlongBar(GetRectTransform().WorldToLocal(event.position), r);
    float size = std::max(mSize, 0.05f);
    // A full-length thumb leaves no free length to divide by.
    if (size >= 1)
        return;
    // Inverts the start formula: a pointer at 0.5, gripping 0.1 into a thumb of size 0.2, puts the
    // start at 0.4 and the value at 0.5.
    SetValue((at - mGrabOffset) / (1 - size));
}

void Scrollbar::PopulateMesh(UiMesh& mesh, const MeshContext& context) const
{
    Rect r = context.rect;
    if (r.width <= 0 || r.height <= 0)
        return;
    float radius = std::min(r.width, r.height) / 2;
    if (trackColor.a > 0)
        UiShapes::FillRoundedRect(mesh, r, radius, trackColor, context.feather);
    if (mSize >= 1)
        return; // everything is visible: no thumb
    UiShapes::FillRoundedRect(mesh, ThumbRect(r), radius, thumbColor, context.feather);
}

} // namespace nv
