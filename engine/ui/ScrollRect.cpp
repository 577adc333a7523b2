/*
 * Moves a content rectangle behind a view by drag, wheel, inertia and scrollbars. The input
 * handlers and the normalized setters write the content's anchored position; LateUpdate then adds
 * spring-back or glide while no drag is on, and reports changes to the bars and the listener.
 * Bounds are in world space, positions and velocity in the units of the content's parent, so
 * offsets are converted between the two. CalculateOffset reads cached bounds, which is why
 * UpdateBounds runs before it and after a move. A bar and its scroll rect point at each other, and
 * both links must be cleared together.
 */
#include "engine/ui/ScrollRect.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CachedLayer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Scrollbar.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace nv {

// Moves current towards target like a critically damped spring; velocity is carried by the caller
// from frame to frame.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt)
{
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2 / smoothTime;
    float x = omega * dt;
    float e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTo = target;
    target = current - change;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float output = target + (change + temp) * e;
    // True when the step reached or passed the target from either side. The result then snaps to
    // it and the velocity becomes 0, so the spring does not swing back.
    if ((originalTo - current > 0) == (output > originalTo)) {
        output = originalTo;
        velocity = dt > 0 ? (output - originalTo) / dt : 0;
    }
    return output;
}

// Turns a pull beyond the edge into a smaller visible stretch that approaches viewSize but does
// not reach it. In a view of 100, a pull of 50 shows as about 21.6.
float RubberDelta(float overStretching, float viewSize)
{
    if (viewSize <= 0)
        return 0;
    float sign = overStretching < 0 ? -1.0f : 1.0f;
    return (1 - (1 / ((std::abs(overStretching) * 0.55f / viewSize) + 1))) * viewSize * sign;
}

// The copied pointers still name the source's objects until RemapReferences passes them through
// the clone map. Drag, velocity and previous-frame state are not carried over.
ScrollRect::ScrollRect(const ScrollRect& other)
    : ComponentT<ScrollRect, Graphic>(other)
    , horizontal(other.horizontal)
    , vertical(other.vertical)
    , movementType(other.movementType)
    , elasticity(other.elasticity)
    , inertia(other.inertia)
    , decelerationRate(other.decelerationRate)
    , scrollSensitivity(other.scrollSensitivity)
    , mContent(other.mContent)
    , mViewport(other.mViewport)
    , mVerticalScrollbar(other.mVerticalScrollbar)
    , mHorizontalScrollbar(other.mHorizontalScrollbar)
{
}

const RectTransform& ScrollRect::View() const { return mViewport ? *mViewport : GetRectTransform(); }

void ScrollRect::SetViewport(RectTransform* viewport)
{
    // The own transform is stored as null, which makes ClipChildren clip to this rectangle. A
    // separate viewport needs a RectMask, as ClipChildren then leaves clipping to it.
    mViewport = viewport == &GetRectTransform() ? nullptr : viewport;
    if (mViewport && !mViewport->Owner().GetComponent<RectMask>())
        mViewport->Owner().AddComponent<RectMask>();
}

void ScrollRect::Link(Scrollbar* bar)
{
    if (bar)
        bar->mLinked = this;
}

void ScrollRect::SetVerticalScrollbar(Scrollbar* bar)
{
    // The old bar is released only if it still points here; it may have been linked to another
    // scroll rect since.
    if (mVerticalScrollbar && mVerticalScrollbar->mLinked == this)
        mVerticalScrollbar->mLinked = nullptr;
    mVerticalScrollbar = bar;
    Link(bar);
    mHasPrev = false; // the next frame sizes the new bar
}

void ScrollRect::SetHorizontalScrollbar(Scrollbar* bar)
{
    if (mHorizontalScrollbar && mHorizontalScrollbar->mLinked == this)
        mHorizontalScrollbar->mLinked = nullptr;
    mHorizontalScrollbar = bar;
    Link(bar);
    // As a side effect the next LateUpdate refreshes the bars without calling OnValueChanged.
    mHasPrev = false;
}

void ScrollRect::Awake()
{
    // Copying sets bare pointers, so the mask and the bars' links back are made here.
    SetViewport(mViewport);
    Link(mVerticalScrollbar);
    Link(mHorizontalScrollbar);
}

void ScrollRect::OnDisable()
{
    // Otherwise a rect that is enabled again would resume the old drag or glide.
    mDragging = false;
    mVelocity = {};
}

void ScrollRect::OnDestroy()
{
    // Leaves no bar pointing at a destroyed scroll rect; ScrollbarGone clears the link in the
    // other direction.
    for (Scrollbar* bar : { mVerticalScrollbar, mHorizontalScrollbar })
        if (bar && bar->mLinked == this)
            bar->mLinked = nullptr;
}

void ScrollRect::RemapReferences(const CloneMap& map)
{
    mContent = map.Map(mContent);
    mViewport = map.Map(mViewport);
    map.Remap(mVerticalScrollbar);
    map.Remap(mHorizontalScrollbar);
}

std::optional<Rect> ScrollRect::ClipChildren() const
{
    if (mViewport)
        return std::nullopt; // the viewport's own mask clips
    return GetRectTransform().DrawRect();
}

void ScrollRect::ScrollbarGone(Scrollbar& bar)
{
    if (mVerticalScrollbar == &bar)
        mVerticalScrollbar = nullptr;
    if (mHorizontalScrollbar == &bar)
        mHorizontalScrollbar = nullptr;
}

void ScrollRect::UpdateBounds()
{
    Rect view = View().WorldRect();
    mViewBounds = { { view.x, view.y }, { view.xMax(), view.yMax() } };
    if (!mContent) {
        // Equal bounds make the offset zero, so nothing tries to move.
        mContentBounds = mViewBounds;
        return;
    }
    Rect c = mContent->WorldRect();
    Vector2 size { c.width, c.height };
    Vector2 center = c.center();
    Vector2 pivot = mContent->Pivot();
    // Content smaller than the view is padded to the view's size around its pivot, so it rests
    // at the edge its pivot names (a list pinned at the top stays at the top).
    Vector2 excess = mViewBounds.Size() - size;
    if (excess.x > 0) {
        center.x -= excess.x * (pivot.x - 0.5f);
        size.x = mViewBounds.Size().x;
    }
    // With a view from 0 to 100 and content 60 high, pivot y = 1 and its top at 100, the centre
    // moves from 70 to 50 and the bounds become 0 to 100: no offset, so the list rests at the top.
    if (excess.y > 0) {
        center.y -= excess.y * (pivot.y - 0.5f);
        size.y = mViewBounds.Size().y;
    }
    mContentBounds = { center - size / 2, center + size / 2 };
}

// Returns the world-space correction that closes the gap left at an edge once the content has
// moved by delta; zero means the move is allowed. Because UpdateBounds pads the content to at
// least the view's size, only one edge per axis can show a gap.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const
{
    Vector2 offset;
    if (movementType == MOVEMENT::UNRESTRICTED)
        return offset;
    Vector2 min = mContentBounds.min, max = mContentBounds.max;
    if (horizontal) {
        min.x += delta.x;
        max.x += delta.x;
        float maxOffset = mViewBounds.max.x - max.x;
        float minOffset = mViewBounds.min.x - min.x;
        if (minOffset < -0.001f)
            offset.x = minOffset;
        else if (maxOffset > 0.001f)
            offset.x = maxOffset;
    }
    if (vertical) {
        min.y += delta.y;
        max.y += delta.y;
        // View 0 to 100, content -200 to 100, delta -30: the top falls to 70 and the offset is 30.
        // The 0.001 margin keeps rounding errors from waking the spring.
        float maxOffset = mViewBounds.max.y - max.y;
        float minOffset = mViewBounds.min.y - min.y;
        if (maxOffset > 0.001f)
            offset.y = maxOffset;
        else if (minOffset < -0.001f)
            offset.y = minOffset;
    }
    return offset;
}

// Anchored positions are measured in the parent's units: at a parent scale of 2, 50 world units
// are 25 here. A zero scale yields 0 instead of a division by zero.
Vector2 ScrollRect::WorldToContentLocal(Vector2 d) const
{
    RectTransform* parent = mContent ? mContent->Parent() : nullptr;
    Vector2 s = parent ? parent->LossyScale() : Vector2 { 1, 1 };
    return { s.x != 0 ? d.x / s.x : 0, s.y != 0 ? d.y / s.y : 0 };
}

Vector2 ScrollRect::ContentLocalToWorld(Vector2 d) const
{
    RectTransform* parent = mContent ? mContent->Parent() : nullptr;
    Vector2 s = parent ? parent->LossyScale() : Vector2 { 1, 1 };
    return { d.x * s.x, d.y * s.y };
}

void ScrollRect::SetContentPosition(Vector2 anchored)
{
    if (!mContent)
        return;
    // A locked axis keeps its current value, so callers may compute both axes without checking the
    // flags.
    Vector2 current = mContent->AnchoredPosition();
    if (!horizontal)
        anchored.x = current.x;
    if (!vertical)
        anchored.y = current.y;
    if (!(anchored == current)) {
        mContent->SetAnchoredPosition(anchored);
        UpdateBounds();
    }
}

void ScrollRect::OnInitializePotentialDrag(PointerEvent& event)
{
    (void)event;
    // Stops a glide under the pointer. Stretched content still springs back until OnBeginDrag sets
    // mDragging.
    mVelocity = {};
}

void ScrollRect::OnBeginDrag(PointerEvent& event)
{
    if (!IsActiveAndEnabled() || !mContent)
        return;
    UpdateBounds();
    // OnDrag works from these two starting points instead of adding up steps, so rounding and edge
    // corrections do not pile up during a long drag.
    mPointerStart = event.position;
    mContentStart = mContent->AnchoredPosition();
    mDragging = true;
}

void ScrollRect::OnDrag(PointerEvent& event)
{
    if (!mDragging || !mContent || !IsActiveAndEnabled())
        return;
    UpdateBounds();
    Vector2 position = mContentStart + WorldToContentLocal(event.position - mPointerStart);
    // The bounds describe where the content is now, so the move is taken from the current
    // position, not from the start of the drag.
    Vector2 moveWorld = ContentLocalToWorld(position - mContent->AnchoredPosition());
    Vector2 offset = WorldToContentLocal(CalculateOffset(moveWorld));
    position += offset;
    // The offset has put the content back at the edge; this lets it out again by the damped
    // amount. Pulled 50 below its top limit in a view of 100, it ends about 21.6 below.
    if (movementType == MOVEMENT::ELASTIC) {
        Vector2 viewSize = WorldToContentLocal(mViewBounds.Size());
        if (offset.x != 0)
            position.x -= RubberDelta(offset.x, viewSize.x);
        if (offset.y != 0)
            position.y -= RubberDelta(offset.y, viewSize.y);
    }
    SetContentPosition(position);
}

void ScrollRect::OnEndDrag(PointerEvent& event)
{
    (void)event;
    // From here LateUpdate takes over with the velocity measured during the drag.
    mDragging = false;
}

void ScrollRect::OnScroll(PointerEvent& event)
{
    if (!IsActiveAndEnabled() || !mContent)
        return;
    UpdateBounds();
    // Anchored y grows upwards, so a positive vertical step moves the content down.
    Vector2 delta { event.scrollDelta.x, -event.scrollDelta.y };
    // A rect that scrolls one way follows whichever wheel axis is stronger. Vertical only,
    // scrollDelta (3, 1) becomes (3, -1) and then (0, -3), as if the 3 had come from the vertical
    // wheel.
    if (vertical && !horizontal) {
        if (std::abs(delta.x) > std::abs(delta.y))
            delta.y = -delta.x;
        delta.x = 0;
    }
    if (horizontal && !vertical) {
        if (std::abs(delta.y) > std::abs(delta.x))
            delta.x = delta.y;
        delta.y = 0;
    }
    mVelocity = {};
    Vector2 position = mContent->AnchoredPosition() + delta * scrollSensitivity;
    // The wheel stops at the edges instead of stretching them.
    if (movementType != MOVEMENT::UNRESTRICTED) {
        Vector2 moveWorld = ContentLocalToWorld(position - mContent->AnchoredPosition());
        position += WorldToContentLocal(CalculateOffset(moveWorld));
    }
    SetContentPosition(position);
}

void ScrollRect::LateUpdate(float dt)
{
    if (!mContent)
        return;
    // Scrolled content is composited from a cache while it moves; the viewport's clip is the
    // layer's outer clip.
    if (mLayered != mContent) {
        // mLayered remembers which content was set up, so this runs again only when the content
        // changes.
        CachedLayer::On(mContent->Owner(), CachedLayer::START::STILL);
        mLayered = mContent;
    }
    UpdateBounds();
    Vector2 offset = CalculateOffset({});
    // Skipped while dragging, and when the content is at rest within its limits.
    if (!mDragging && (!(offset == Vector2 {}) || !(mVelocity == Vector2 {})) && dt > 0) {
        Vector2 position = mContent->AnchoredPosition();
        Vector2 localOffset = WorldToContentLocal(offset);
        for (int axis = 0; axis < 2; ++axis) {
            float& pos = axis == 0 ? position.x : position.y;
            float& vel = axis == 0 ? mVelocity.x : mVelocity.y;
            float off = axis == 0 ? localOffset.x : localOffset.y;
            bool enabled = axis == 0 ? horizontal : vertical;
            if (!enabled) {
                vel = 0;
                continue;
            }
            // Beyond an edge the spring replaces inertia but uses the same velocity, so a flick
            // runs smoothly into the stretch.
            if (movementType == MOVEMENT::ELASTIC && off != 0) {
                pos = SmoothDamp(pos, pos + off, vel, elasticity, dt);
                if (std::abs(vel) < 1)
                    vel = 0;
            } else if (inertia) {
                // decelerationRate is the share of speed left after one second, whatever the frame
                // rate: at 0.25, half a second turns 200 into 100. Speeds below 1 are cut to 0,
                // since the decay alone would not get there.
                vel *= std::pow(decelerationRate, dt);
                if (std::abs(vel) < 1)
                    vel = 0;
                pos += vel * dt;
            } else {
                vel = 0;
            }
        }
        // Shortens a glide step that would cross an edge so that it ends on it.
        if (movementType == MOVEMENT::CLAMPED) {
            Vector2 moveWorld = ContentLocalToWorld(position - mContent->AnchoredPosition());
            position += WorldToContentLocal(CalculateOffset(moveWorld));
        }
        SetContentPosition(position);
    }
    // Follows the drag speed with smoothing, so one uneven frame does not decide the flick. Moving
    // 10 units in 0.02 s is 500 per second; with t = 0.2 a velocity of 0 rises to 100. It needs
    // the old mPrevPosition, which is overwritten below.
    if (mDragging && inertia && dt > 0) {
        Vector2 newVelocity = (mContent->AnchoredPosition() - mPrevPosition) / dt;
        float t = std::min(1.0f, dt * 10);
        mVelocity = mVelocity + (newVelocity - mVelocity) * t;
    }
    auto same = [](const Bounds& a, const Bounds& b) { return a.min == b.min && a.max == b.max; };
    Vector2 now = mContent->AnchoredPosition();
    if (!mHasPrev || !same(mViewBounds, mPrevViewBounds) || !same(mContentBounds, mPrevContentBounds) || !(now == mPrevPosition)) {
        UpdateScrollbars(CalculateOffset({}));
        // The first pass has nothing to compare with and stays silent.
        if (mHasPrev && OnValueChanged)
            OnValueChanged(GetNormalizedPosition());
        mPrevViewBounds = mViewBounds;
        mPrevContentBounds = mContentBounds;
        // The position was read before the callback, so a move made inside the callback still
        // counts as a change next frame.
        mPrevPosition = now;
        mHasPrev = true;
    }
}

Vector2 ScrollRect::GetNormalizedPosition()
{
    UpdateBounds();
    Vector2 out;
    for (int axis = 0; axis < 2; ++axis) {
        float cMin = axis == 0 ? mContentBounds.min.x : mContentBounds.min.y;
        float vMin = axis == 0 ? mViewBounds.min.x : mViewBounds.min.y;
        float cSize = axis == 0 ? mContentBounds.Size().x : mContentBounds.Size().y;
        float vSize = axis == 0 ? mViewBounds.Size().x : mViewBounds.Size().y;
        float v;
        // Nothing is hidden here, so the division below would be by zero; the answer is one end or
        // the other.
        if (cSize <= vSize)
            v = vMin > cMin ? 1.0f : 0.0f;
        else
            v = (vMin - cMin) / (cSize - vSize);
        (axis == 0 ? out.x : out.y) = v;
    }
    return out;
}

void ScrollRect::SetNormalizedPosition(Vector2 p)
{
    SetHorizontalNormalizedPosition(p.x);
    SetVerticalNormalizedPosition(p.y);
}

void ScrollRect::SetVerticalNormalizedPosition(float y)
{
    if (!mContent)
        return;
    UpdateBounds();
    float hidden = mContentBounds.Size().y - mViewBounds.Size().y;
    // Reverses GetNormalizedPosition, with 0 at the bottom and 1 at the top. View 0 to 100 and
    // content 300 high hide 200, so y = 0.25 puts the content's lower edge at -50. Neither the
    // vertical flag nor the 0 to 1 range is checked.
    float wantedMin = mViewBounds.min.y - y * hidden;
    float deltaWorld = wantedMin - mContentBounds.min.y;
    Vector2 pos = mContent->AnchoredPosition();
    pos.y += WorldToContentLocal({ 0, deltaWorld }).y;
    if (std::abs(deltaWorld) > 0.001f) {
        mContent->SetAnchoredPosition(pos);
        mVelocity.y = 0;
        UpdateBounds();
    }
}

void ScrollRect::SetHorizontalNormalizedPosition(float x)
{
    if (!mContent)
        return;
    UpdateBounds();
    float hidden = mContentBounds.Size().x - mViewBounds.Size().x;
    float wantedMin = mViewBounds.min.x - x * hidden;
    float deltaWorld = wantedMin - mContentBounds.min.x;
    Vector2 pos = mContent->AnchoredPosition();
    pos.x += WorldToContentLocal({ deltaWorld, 0 }).x;
    // A request for the place already held leaves the velocity alone, so it does not stop a glide.
    if (std::abs(deltaWorld) > 0.001f) {
        mContent->SetAnchoredPosition(pos);
        mVelocity.x = 0;
        UpdateBounds();
    }
}

void ScrollRect::UpdateScrollbars(Vector2 offset)
{
    // While set, ScrollbarMoved ignores the bars, so their refresh cannot move the content in
    // return.
    mUpdatingBars = true;
    Vector2 n = GetNormalizedPosition();
    if (mHorizontalScrollbar) {
        // The handle shows the visible share and shrinks while stretched: a view of 100 over 300
        // gives 0.33, and with an offset of 40 it gives 0.2.
        float cs = mContentBounds.Size().x;
        mHorizontalScrollbar->SetSize(cs > 0 ? std::clamp((mViewBounds.Size().x - std::abs(offset.x)) / cs, 0.0f, 1.0f) : 1);
        mHorizontalScrollbar->SetValueWithoutNotify(n.x);
    }
    if (mVerticalScrollbar) {
        float cs = mContentBounds.Size().y;
        mVerticalScrollbar->SetSize(cs > 0 ? std::clamp((mViewBounds.Size().y - std::abs(offset.y)) / cs, 0.0f, 1.0f) : 1);
        mVerticalScrollbar->SetValueWithoutNotify(n.y);
    }
    mUpdatingBars = false;
}

void ScrollRect::ScrollbarMoved(Scrollbar& bar)
{
    if (mUpdatingBars)
        return;
    // Only the content moves here; LateUpdate notices the change and informs the listener.
    if (&bar == mVerticalScrollbar)
        SetVerticalNormalizedPosition(bar.GetValue());
    else if (&bar == mHorizontalScrollbar)
        SetHorizontalNormalizedPosition(bar.GetValue());
}

} // namespace nv
