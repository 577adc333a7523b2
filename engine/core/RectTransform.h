#pragma once

#include "engine/core/Affine2D.h"
#include "engine/math/Geometry.h"

#include <array>
#include <cstdint>

namespace nv {

class GameObject;

// The layout rectangle every GameObject carries. Positions are in the parent's local space (its
// origin at the parent's pivot, y up), as in the engine the screens are written for:
//  - the anchors are fractions of the parent's rectangle; where they meet (or the point between
//    them given by the pivot) is the reference point that `AnchoredPosition` is measured from;
//  - `SizeDelta` is the size minus the distance between the anchors, so with both anchors at one
//    point it is simply the size, and with stretched anchors it is what the rectangle adds;
//  - `GetRect()` is the rectangle in its own local space, relative to the pivot.
// The scene root is the 1080 x 1920 canvas: its world corners are (0,0) and (1080,1920).
// Computed values are cached and recomputed only when this rectangle or an ancestor changed, so
// reading them on an idle frame costs a walk up the parents and no arithmetic.
class RectTransform {
public:
    enum class AXIS { HORIZONTAL = 0, VERTICAL = 1 };

    explicit RectTransform(GameObject& owner) : mOwner(&owner) { }
    // Copies the layout values, not the owner or the caches (used when cloning objects).
    void CopyValuesFrom(const RectTransform& other);

    GameObject& Owner() const { return *mOwner; }
    RectTransform* Parent() const;

    // Stored values.
    Vector2 AnchorMin() const { return mAnchorMin; }
    Vector2 AnchorMax() const { return mAnchorMax; }
    Vector2 Pivot() const { return mPivot; }
    Vector2 AnchoredPosition() const { return mAnchoredPosition; }
    Vector2 SizeDelta() const { return mSizeDelta; }
    Vector3 LocalScale() const { return mLocalScale; }
    float LocalRotation() const { return mLocalRotation; } // degrees about z, counter-clockwise
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    // Changing the pivot keeps the anchored position, so the rectangle moves around the pivot.
    void SetPivot(Vector2 v);
    void SetAnchoredPosition(Vector2 v);
    void SetSizeDelta(Vector2 v);
    void SetLocalScale(Vector3 v);
    void SetLocalScale(Vector2 v) { SetLocalScale(Vector3 { v.x, v.y, 1 }); }
    void SetLocalRotation(float degrees);

    // Edges relative to the anchors: offsetMin is the lower-left corner's distance from the
    // lower-left anchor, offsetMax the upper-right corner's from the upper-right anchor.
    Vector2 OffsetMin() const;
    Vector2 OffsetMax() const;
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);
    // Makes the rectangle `size` long along `axis` without touching the anchors.
    void SetSizeWithCurrentAnchors(AXIS axis, float size);

    // Position of the pivot in the parent's space. z is kept but takes no part in layout.
    Vector3 LocalPosition() const;
    void SetLocalPosition(Vector3 p);
    void SetLocalPosition(Vector2 p) { SetLocalPosition(Vector3 { p.x, p.y, mLocalZ }); }

    // Computed values.
    Rect GetRect() const;              // local, relative to the pivot
    Vector2 Size() const { return { GetRect().width, GetRect().height }; }
    // World (canvas) position of the pivot; z is the stored depth.
    Vector3 Position() const;
    void SetPosition(Vector3 world);
    void SetPosition(Vector2 world) { SetPosition(Vector3 { world.x, world.y, mLocalZ }); }
    Vector2 LossyScale() const;
    const Affine2D& LocalToWorldMatrix() const;
    Affine2D WorldToLocalMatrix() const { return LocalToWorldMatrix().Inverse(); }
    Vector2 LocalToWorld(Vector2 local) const { return LocalToWorldMatrix().Apply(local); }
    Vector2 WorldToLocal(Vector2 world) const { return WorldToLocalMatrix().Apply(world); }
    // Lower-left, upper-left, upper-right, lower-right, in world space.
    std::array<Vector2, 4> GetWorldCorners() const;
    std::array<Vector2, 4> GetLocalCorners() const;
    // Axis-aligned bounds of the world corners.
    Rect WorldRect() const;
    // The same bounds in the drawing space (top-left origin, y down).
    Rect DrawRect() const;
    // Whether a world point lies inside the (possibly rotated) rectangle.
    bool ContainsWorldPoint(Vector2 world) const;

    // Bumped whenever a computed value may have changed; elements cache what they derive from
    // the rectangle against it.
    std::uint64_t Version() const
    {
        Ensure();
        return mVersion;
    }

private:
    friend class GameObject;
    void MarkDirty() { mDirty = true; }
    void Ensure() const;
    Vector2 AnchorReference(const Rect& parentRect) const;

    GameObject* mOwner;
    Vector2 mAnchorMin { 0.5f, 0.5f };
    Vector2 mAnchorMax { 0.5f, 0.5f };
    Vector2 mPivot { 0.5f, 0.5f };
    Vector2 mAnchoredPosition;
    Vector2 mSizeDelta { 100, 100 };
    Vector3 mLocalScale { 1, 1, 1 };
    float mLocalRotation = 0;
    float mLocalZ = 0;

    // Caches.
    mutable bool mDirty = true;
    mutable const RectTransform* mSeenParent = nullptr;
    mutable std::uint64_t mSeenParentVersion = 0;
    mutable std::uint64_t mVersion = 0;
    mutable Rect mRect;
    mutable Vector2 mLocalPos;
    mutable Affine2D mWorld;
};

} // namespace nv
