#pragma once

#include "engine/math/Geometry.h"

namespace nv {

class GameObject;

// What the input dispatcher hands to a handler. Positions are world (canvas) units, origin at the
// lower-left, y up, the space of RectTransform.
struct PointerEvent {
    Vector2 position;      // where the pointer is now
    Vector2 delta;         // movement since the previous event of this press
    Vector2 pressPosition; // where the press began
    Vector2 scrollDelta;   // wheel steps for OnScroll (y > 0: away from the user)
    GameObject* pressTarget = nullptr; // the object that took the press, if any
    bool dragging = false;
};

// A component receives an event by implementing the matching interface. The dispatcher delivers it
// to the front-most object under the pointer or, when that object has no such handler, to its
// nearest ancestor that has one (every active and enabled handler component of that object).
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEvent& event) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEvent& event) = 0;
};
// A press and release on the same handler without a drag taken by another object in between.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEvent& event) = 0;
};
// At the press, before any movement: the handler that will get the drag may stop its inertia.
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEvent& event) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEvent& event) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEvent& event) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEvent& event) = 0;
};
class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEvent& event) = 0;
};

} // namespace nv
