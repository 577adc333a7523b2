#pragma once

#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiCallback.h"

namespace nv {

class RectTransform;
class Scrollbar;

// A scroll view: a content rectangle moved inside a viewport by dragging, with inertia that
// decays after release and elastic edges that pull the content back. The viewport clips what
// it shows (a RectMask is put on a separate viewport object when it has none). The element is an
// invisible raycast target, so a drag on empty parts of the viewport scrolls too.
// normalizedPosition is 0 to 1 per axis: (0, 0) shows the lower-left of the content, y = 1 its top.
class ScrollRect : public ComponentT<ScrollRect, Graphic>, public IInitializePotentialDragHandler, public IBeginDragHandler,
                   public IDragHandler, public IEndDragHandler, public IScrollHandler {
public:
    enum class MOVEMENT { UNRESTRICTED, ELASTIC, CLAMPED };

    UiCallback<void(Vector2)> OnValueChanged;

    ScrollRect() { mColor = Color::Clear(); }
    ScrollRect(const ScrollRect& other);

    RectTransform* GetContent() const { return mContent; }
    void SetContent(RectTransform* content) { mContent = content; }
    RectTransform* GetViewport() const { return mViewport; }
    void SetViewport(RectTransform* viewport);
    Scrollbar* GetVerticalScrollbar() const { return mVerticalScrollbar; }
    void SetVerticalScrollbar(Scrollbar* bar);
    Scrollbar* GetHorizontalScrollbar() const { return mHorizontalScrollbar; }
    void SetHorizontalScrollbar(Scrollbar* bar);

    bool horizontal = false;
    bool vertical = true;
    MOVEMENT movementType = MOVEMENT::ELASTIC;
    float elasticity = 0.1f;       // seconds the spring takes, roughly
    bool inertia = true;
    float decelerationRate = 0.135f; // share of the speed left after one second
    float scrollSensitivity = 120;   // units per wheel step

    Vector2 GetVelocity() const { return mVelocity; }
    void SetVelocity(Vector2 v) { mVelocity = v; }
    Vector2 GetNormalizedPosition();
    void SetNormalizedPosition(Vector2 position);
    float GetVerticalNormalizedPosition() { return GetNormalizedPosition().y; }
    void SetVerticalNormalizedPosition(float y);
    float GetHorizontalNormalizedPosition() { return GetNormalizedPosition().x; }
    void SetHorizontalNormalizedPosition(float x);
    void StopMovement() { mVelocity = {}; }
    bool IsDragging() const { return mDragging; }

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;
    void LateUpdate(float dt) override;
    void RemapReferences(const CloneMap& map) override;
    std::optional<Rect> ClipChildren() const override;

    void OnInitializePotentialDrag(PointerEvent& event) override;
    void OnBeginDrag(PointerEvent& event) override;
    void OnDrag(PointerEvent& event) override;
    void OnEndDrag(PointerEvent& event) override;
    void OnScroll(PointerEvent& event) override;

private:
    friend class Scrollbar;
    struct Bounds {
        Vector2 min, max;
        Vector2 Size() const { return max - min; }
    };
    const RectTransform& View() const;
    void UpdateBounds();
    Vector2 CalculateOffset(Vector2 worldDelta) const;
    Vector2 WorldToContentLocal(Vector2 worldDelta) const;
    Vector2 ContentLocalToWorld(Vector2 localDelta) const;
    void SetContentPosition(Vector2 anchored);
    void UpdateScrollbars(Vector2 offset);
    void ScrollbarMoved(Scrollbar& bar);
    void ScrollbarGone(Scrollbar& bar);
    void Link(Scrollbar* bar);

    RectTransform* mContent = nullptr;
    RectTransform* mViewport = nullptr;
    Scrollbar* mVerticalScrollbar = nullptr;
    Scrollbar* mHorizontalScrollbar = nullptr;

    Bounds mViewBounds;
    Bounds mContentBounds;
    Vector2 mVelocity;
    bool mDragging = false;
    Vector2 mPointerStart;
    Vector2 mContentStart;
    Vector2 mPrevPosition;
    Bounds mPrevViewBounds;
    Bounds mPrevContentBounds;
    bool mHasPrev = false;
    bool mUpdatingBars = false;
    RectTransform* mLayered = nullptr; // the content given a cached layer
};

// The spring of an elastic edge; the same curve as the engine the screens were written for.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt);
// How far content dragged `overStretching` past its edge is shown: it gives less the further it goes.
float RubberDelta(float overStretching, float viewSize);

} // namespace nv
