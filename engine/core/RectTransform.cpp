/*
 * Turns anchors, pivot, size and position into a local rectangle and a world matrix, computed on
 * demand. Setters store a value and mark the rectangle dirty; Ensure brings the parent chain up to
 * date from the root down, then recomputes this one if needed. Parents do not notify children: a
 * child compares its parent's address and version with those it last saw. The cached mRect,
 * mLocalPos and mWorld may therefore be read only after Ensure.
 */
#include "engine/core/RectTransform.h"

#include "engine/core/Canvas.h"
#include "engine/core/GameObject.h"

#include <algorithm>
#include <cmath>

namespace nv {

namespace {
    // One counter for every rectangle: a version seen from one parent can never be mistaken for
    // the same number from another parent after re-parenting.
    std::uint64_t gVersionCounter = 0;

    Vector2 Mul(Vector2 a, Vector2 b) { return { a.x * b.x, a.y * b.y }; }
} // namespace

// Copies layout inputs only. The owner and the cached results stay, and the dirty mark makes the
// next read recompute them for this object's own parent.
void RectTransform::CopyValuesFrom(const RectTransform& other)
{
    mAnchorMin = other.mAnchorMin;
    mAnchorMax = other.mAnchorMax;
    mPivot = other.mPivot;
    mAnchoredPosition = other.mAnchoredPosition;
    mSizeDelta = other.mSizeDelta;
    mLocalScale = other.mLocalScale;
    mLocalRotation = other.mLocalRotation;
    mLocalZ = other.mLocalZ;
    mDirty = true;
}

RectTransform* RectTransform::Parent() const
{
    GameObject* parent = mOwner->Parent();
    return parent ? &parent->GetRectTransform() : nullptr;
}

// Storing an equal value leaves the cache valid, which spares this rectangle and its descendants a
// recomputation.
#define NV_RECT_SET(member, value)                                                                                     \
    do {                                                                                                               \
        if (!(member == value)) {                                                                                      \
            member = value;                                                                                            \
            mDirty = true;                                                                                             \
        }                                                                                                              \
    } while (false)

void RectTransform::SetAnchorMin(Vector2 v) { NV_RECT_SET(mAnchorMin, v); }
void RectTransform::SetAnchorMax(Vector2 v) { NV_RECT_SET(mAnchorMax, v); }
void RectTransform::SetAnchors(Vector2 min, Vector2 max)
{
    SetAnchorMin(min);
    SetAnchorMax(max);
}
void RectTransform::SetPivot(Vector2 v) { NV_RECT_SET(mPivot, v); }
void RectTransform::SetAnchoredPosition(Vector2 v) { NV_RECT_SET(mAnchoredPosition, v); }
void RectTransform::SetSizeDelta(Vector2 v) { NV_RECT_SET(mSizeDelta, v); }
void RectTransform::SetLocalScale(Vector3 v) { NV_RECT_SET(mLocalScale, v); }
void RectTransform::SetLocalRotation(float degrees) { NV_RECT_SET(mLocalRotation, degrees); }

#undef NV_RECT_SET

Vector2 RectTransform::OffsetMin() const
{
    return mAnchoredPosition - Mul(mSizeDelta, mPivot);
}

Vector2 RectTransform::OffsetMax() const
{
    return mAnchoredPosition + Mul(mSizeDelta, Vector2 { 1 - mPivot.x, 1 - mPivot.y });
}

// Moves the minimum edge and leaves the maximum edge in place. With pivot 0.5, size delta 100 and
// position 10 the offsets are -40 and 60; setting the minimum to -20 shifts by 20, giving size
// delta 80 and position 20, so the maximum is still 60.
void RectTransform::SetOffsetMin(Vector2 v)
{
    Vector2 shift = v - OffsetMin();
    SetSizeDelta(mSizeDelta - shift);
    SetAnchoredPosition(mAnchoredPosition + Mul(shift, Vector2 { 1 - mPivot.x, 1 - mPivot.y }));
}

// The mirror case: the size grows by the shift and the position moves by the pivot's share of it,
// which holds the minimum edge.
void RectTransform::SetOffsetMax(Vector2 v)
{
    Vector2 shift = v - OffsetMax();
    SetSizeDelta(mSizeDelta + shift);
    SetAnchoredPosition(mAnchoredPosition + Mul(shift, mPivot));
}

// Solves for the size delta that gives `size` under the present parent. With a parent 400 wide and
// anchors 0.25 to 0.75 the anchors span 200, so a size of 300 stores 100. If the parent is resized
// later, the result changes with it.
void RectTransform::SetSizeWithCurrentAnchors(AXIS axis, float size)
{
    Vector2 parentSize;
    if (const RectTransform* p = Parent())
        parentSize = p->Size();
    Vector2 delta = mSizeDelta;
    if (axis == AXIS::HORIZONTAL)
        delta.x = size - parentSize.x * (mAnchorMax.x - mAnchorMin.x);
    else
        delta.y = size - parentSize.y * (mAnchorMax.y - mAnchorMin.y);
    SetSizeDelta(delta);
}

// The point that mAnchoredPosition is measured from: the pivot's place within the anchor span. For
// a parent from -200 to 200, anchors 0.25 and 0.75 give -100 and 100, and pivot 0.5 gives 0.
Vector2 RectTransform::AnchorReference(const nv::Rect& parentRect) const
{
    Vector2 origin { parentRect.x, parentRect.y };
    Vector2 size { parentRect.width, parentRect.height };
    Vector2 amin = origin + Mul(size, mAnchorMin);
    Vector2 amax = origin + Mul(size, mAnchorMax);
    return amin + Mul(amax - amin, mPivot);
}

void RectTransform::Ensure() const
{
    const RectTransform* p = Parent();
    if (p)
        p->Ensure();
    // 0 stands for "no parent"; real versions start at 1 because the counter is incremented before
    // use.
    std::uint64_t parentVersion = p ? p->mVersion : 0;
    // The parent is looked up on each call, so re-parenting needs no dirty mark: a different
    // address or version is enough to recompute.
    if (!mDirty && p == mSeenParent && parentVersion == mSeenParentVersion)
        return;

    nv::Rect parentRect = p ? p->mRect : nv::Rect {};
    Vector2 size = Mul(Vector2 { parentRect.width, parentRect.height }, mAnchorMax - mAnchorMin) + mSizeDelta;
    // Local space has its origin at the pivot: a width of 300 with pivot 0.5 starts at x = -150.
    mRect = { -mPivot.x * size.x, -mPivot.y * size.y, size.x, size.y };
    mLocalPos = AnchorReference(parentRect) + mAnchoredPosition;
    Affine2D local = Affine2D::TRS(mLocalPos, mLocalRotation, Vector2 { mLocalScale.x, mLocalScale.y });
    mWorld = p ? p->mWorld * local : local;

    // A new version makes each child recompute when it is next read.
    mVersion = ++gVersionCounter;
    mSeenParent = p;
    mSeenParentVersion = parentVersion;
    mDirty = false;
}

Vector3 RectTransform::LocalPosition() const
{
    Ensure();
    return { mLocalPos.x, mLocalPos.y, mLocalZ };
}

// The anchor reference is recovered as local minus anchored position, which needs a current
// mLocalPos, hence Ensure. With local 60 and anchored 10 the reference is 50, so asking for 80
// stores 30.
void RectTransform::SetLocalPosition(Vector3 p)
{
    Ensure();
    Vector2 reference = mLocalPos - mAnchoredPosition;
    SetAnchoredPosition(Vector2 { p.x, p.y } - reference);
    if (mLocalZ != p.z) {
        mLocalZ = p.z;
        mDirty = true;
    }
}

nv::Rect RectTransform::GetRect() const
{
    Ensure();
    return mRect;
}

Vector3 RectTransform::Position() const
{
    Ensure();
    return { mWorld.tx, mWorld.ty, mLocalZ };
}

// Only x and y pass through the parent's matrix. The z value is stored as it is, matching
// Position, which returns the local z.
void RectTransform::SetPosition(Vector3 world)
{
    Vector2 local { world.x, world.y };
    if (const RectTransform* p = Parent())
        local = p->WorldToLocal(local);
    SetLocalPosition(Vector3 { local.x, local.y, world.z });
}

// Measures the lengths of the matrix's two axis vectors, so a mirrored axis gives a positive
// scale.
Vector2 RectTransform::LossyScale() const
{
    const Affine2D& m = LocalToWorldMatrix();
    return { std::sqrt(m.a * m.a + m.b * m.b), std::sqrt(m.c * m.c + m.d * m.d) };
}

const Affine2D& RectTransform::LocalToWorldMatrix() const
{
    Ensure();
    return mWorld;
}

std::array<Vector2, 4> RectTransform::GetLocalCorners() const
{
    nv::Rect r = GetRect();
    return { Vector2 { r.xMin(), r.yMin() }, Vector2 { r.xMin(), r.yMax() }, Vector2 { r.xMax(), r.yMax() },
        Vector2 { r.xMax(), r.yMin() } };
}

std::array<Vector2, 4> RectTransform::GetWorldCorners() const
{
    auto corners = GetLocalCorners();
    for (auto& c : corners)
        c = mWorld.Apply(c);
    return corners;
}

// The axis-aligned box around the four corners, so for a rotated rectangle it is larger than the
// shape itself.
nv::Rect RectTransform::WorldRect() const
{
    auto corners = GetWorldCorners();
    float x0 = corners[0].x, x1 = corners[0].x, y0 = corners[0].y, y1 = corners[0].y;
    for (const auto& c : corners) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    return { x0, y0, x1 - x0, y1 - y0 };
}

nv::Rect RectTransform::DrawRect() const
{
    return Canvas::WorldToDraw(WorldRect());
}

// Tests in local space, so rotation is respected exactly, unlike with WorldRect.
bool RectTransform::ContainsWorldPoint(Vector2 world) const
{
    const Affine2D& m = LocalToWorldMatrix();
    // A scale of zero flattens the rectangle and leaves no inverse to map the point back with.
    if (m.Determinant() == 0)
        return false;
    nv::Rect r = mRect;
    // Normalise a negative size so that Contains works either way round.
    if (r.width < 0) {
        // The edge moves before the sign flips: x 50 with width -100 becomes x -50 with width 100.
        r.x += r.width;
        r.width = -r.width;
    }
    if (r.height < 0) {
        r.y += r.height;
        r.height = -r.height;
    }
    return r.Contains(m.Inverse().Apply(world));
}

} // namespace nv
