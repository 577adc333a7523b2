/*
 * Turns queued raw input into handler calls on scene objects. The input methods only append to a
 * queue; Process drains it in order, and Handle converts positions to world space and passes each
 * event on to the pointer, key or text code. A press picks its targets by raycast and keeps them
 * until release or cancellation, so moves go to the object first pressed and not to the one now
 * under the pointer. Keys and text go to the focused field. Disabling the dispatcher cancels a
 * running press at the next check in Process.
 */
#include "engine/ui/InputDispatcher.h"

#include "engine/core/Canvas.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"

#include <exception>
#include <optional>

namespace nv {

namespace {

    InputDispatcher* gCurrent = nullptr;

    std::optional<Rect> Intersect(std::optional<Rect> a, Rect b)
    {
        // No rectangle means unclipped, so an empty overlap must stay a rectangle. For x ranges 0
        // to 10 and 20 to 30, x0 is 20 and x1 is 10, and the width becomes 0 instead of -10.
        if (!a)
            return b;
        float x0 = std::max(a->x, b.x), y0 = std::max(a->y, b.y);
        float x1 = std::min(a->xMax(), b.xMax()), y1 = std::min(a->yMax(), b.yMax());
        return Rect { x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0) };
    }

    // Visits the tree in drawing order and overwrites `hit`, so the last match wins. Children are
    // visited even when this object is missed or blocked: they may reach outside its rectangle, or
    // hold a group that ignores its parents. Clip and permission are passed by value, so one
    // branch does not affect its siblings.
    void RaycastWalk(GameObject& object, Vector2 world, std::optional<Rect> clip, bool allowed, Graphic*& hit)
    {
        if (!object.ActiveInHierarchy() || object.IsPendingDestroy())
            return;
        for (const auto& c : object.Components()) {
            auto* group = dynamic_cast<CanvasGroup*>(c.get());
            if (!group || !group->Enabled() || group->IsPendingDestroy())
                continue;
            // Under a group that blocks no raycasts, an ordinary group stays transparent to the
            // pointer, but one that ignores its parents decides for itself.
            allowed = group->GetIgnoreParentGroups() ? group->GetBlocksRaycasts() : allowed && group->GetBlocksRaycasts();
        }
        bool inside = !clip || clip->Contains(world);
        if (allowed && inside) {
            for (const auto& c : object.Components()) {
                auto* g = dynamic_cast<Graphic*>(c.get());
                if (g && g->Enabled() && !g->IsPendingDestroy() && g->IsRaycastTarget() && g->Raycast(world))
                    hit = g; // later in drawing order is nearer the front
            }
        }
        // The object's own clip applies to its children only; its own graphics were tested against
        // the inherited one. ClipChildren answers in drawing space, hence the conversion before
        // intersecting.
        std::optional<Rect> childClip = clip;
        for (const auto& c : object.Components()) {
            if (!c->Enabled() || c->IsPendingDestroy())
                continue;
            if (auto r = c->ClipChildren())
                childClip = Intersect(childClip, Canvas::DrawToWorld(*r));
        }
        for (const auto& child : object.Children())
            RaycastWalk(*child, world, childClip, allowed, hit);
    }

    // The object that handles interface I for a hit: the hit object or its nearest ancestor with an
    // active and enabled component implementing I.
    template <class I> GameObject* FindHandler(GameObject* object)
    {
        for (GameObject* o = object; o; o = o->Parent()) {
            if (o->IsPendingDestroy() || !o->ActiveInHierarchy())
                continue;
            for (const auto& c : o->Components())
                if (dynamic_cast<I*>(c.get()) && c->IsActiveAndEnabled() && !c->IsPendingDestroy())
                    return o;
        }
        return nullptr;
    }

    template <class I, class F> void Deliver(GameObject* object, const char* phase, F&& call)
    {
        if (!object)
            return;
        // A handler may add components; walk a snapshot.
        std::vector<Component*> targets;
        for (const auto& c : object->Components())
            if (dynamic_cast<I*>(c.get()) && c->IsActiveAndEnabled() && !c->IsPendingDestroy())
                targets.push_back(c.get());
        for (Component* c : targets) {
            try {
                call(*dynamic_cast<I*>(c));
            } catch (const std::exception& e) {
                FrameLoop::LogException(phase, *c, e.what());
            } catch (...) {
                FrameLoop::LogException(phase, *c, "unknown exception");
            }
        }
    }

    // `target` may already be freed, so it is compared by address only and dereferenced just after
    // it has been found in a live tree.
    bool InTree(std::span<GameObject* const> roots, const GameObject* target)
    {
        if (!target)
            return false;
        bool found = false;
        for (GameObject* root : roots) {
            root->Visit([&](GameObject& o) {
                if (&o == target)
                    found = true;
                return !found;
            });
            if (found)
                return !target->IsPendingDestroy();
        }
        return false;
    }

} // namespace

InputDispatcher::InputDispatcher()
    : mPrevious(gCurrent)
{
    gCurrent = this;
}

InputDispatcher::~InputDispatcher()
{
    // Brings back the dispatcher that was current before this one, which relies on nested
    // dispatchers ending in the reverse order of their creation.
    if (gCurrent == this)
        gCurrent = mPrevious;
}

InputDispatcher* InputDispatcher::Current() { return gCurrent; }

// Fields an event kind does not use get fillers: KEY::ESCAPE here is no key press, as Handle reads
// the key for RAW::KEY only.
void InputDispatcher::PointerDown(Vector2 p) { mQueue.push_back({ RAW::DOWN, p, {}, KEY::ESCAPE, {} }); }
void InputDispatcher::PointerMove(Vector2 p) { mQueue.push_back({ RAW::MOVE, p, {}, KEY::ESCAPE, {} }); }
void InputDispatcher::PointerUp(Vector2 p) { mQueue.push_back({ RAW::UP, p, {}, KEY::ESCAPE, {} }); }
void InputDispatcher::Scroll(Vector2 p, Vector2 steps) { mQueue.push_back({ RAW::SCROLL, p, steps, KEY::ESCAPE, {} }); }
void InputDispatcher::KeyDown(KEY key) { mQueue.push_back({ RAW::KEY, {}, {}, key, {} }); }
void InputDispatcher::TextInput(std::string_view utf8) { mQueue.push_back({ RAW::TEXT, {}, {}, KEY::ESCAPE, std::string(utf8) }); }
void InputDispatcher::TextComposition(std::string_view utf8)
{
    mQueue.push_back({ RAW::COMPOSITION, {}, {}, KEY::ESCAPE, std::string(utf8) });
}

void InputDispatcher::Process(SceneManager& scenes)
{
    // The persistent scene comes last, so its graphics win over those of the active scene at the
    // same point.
    GameObject* roots[] = { &scenes.ActiveScene().Root(), &scenes.PersistentScene().Root() };
    Process(roots);
}

void InputDispatcher::Process(GameObject& root)
{
    GameObject* roots[] = { &root };
    Process(roots);
}

void InputDispatcher::Process(std::span<GameObject* const> roots)
{
    // A back key press is reported from the Process call that handles it until the next one
    // begins.
    mBackKeyDown = false;
    ForgetVanishedTargets(roots);
    std::vector<RawEvent> queue;
    // Input queued by a handler lands in the emptied member and waits for the next Process call,
    // leaving the loop's vector untouched.
    queue.swap(mQueue);
    for (const RawEvent& e : queue) {
        // A handler may disable the dispatcher midway, so this is checked before each event and
        // once more after the last.
        if (!mEnabled && mPressed)
            CancelPress();
        Handle(roots, e);
    }
    if (!mEnabled && mPressed)
        CancelPress();
}

void InputDispatcher::Handle(std::span<GameObject* const> roots, const RawEvent& e)
{
    Vector2 world = Canvas::DrawToWorld(e.position);
    switch (e.kind) {
    case RAW::KEY:
        HandleKey(e.key);
        return;
    case RAW::TEXT:
        if (mEnabled && mFocus)
            mFocus->OnTextInput(e.text);
        return;
    case RAW::COMPOSITION:
        if (mEnabled && mFocus)
            mFocus->OnComposition(e.text);
        return;
    case RAW::DOWN:
    case RAW::MOVE:
    case RAW::UP:
    case RAW::SCROLL:
        break;
    }
    // The pointer position is kept up to date even while the dispatcher is disabled.
    mPointer = world;
    if (!mEnabled)
        return;
    switch (e.kind) {
    case RAW::DOWN:
        HandleDown(roots, world);
        break;
    case RAW::MOVE:
        HandleMove(world);
        break;
    case RAW::UP:
        HandleUp(roots, world);
        break;
    case RAW::SCROLL:
        HandleScroll(roots, world, e.steps);
        break;
    case RAW::KEY:
    case RAW::TEXT:
    case RAW::COMPOSITION:
        break;
    }
}

PointerEvent InputDispatcher::MakeEvent(Vector2 world) const
{
    PointerEvent ev;
    ev.position = world;
    // Measured from mLastPosition, so callers must update that only after their events are
    // delivered.
    ev.delta = world - mLastPosition;
    ev.pressPosition = mPressPosition;
    ev.pressTarget = mPressTarget;
    ev.dragging = mDragging;
    return ev;
}

void InputDispatcher::HandleDown(std::span<GameObject* const> roots, Vector2 world)
{
    if (mPressed) // a second press without a release: finish the first one quietly
        CancelPress();
    Graphic* hit = Raycast(roots, world);
    GameObject* hitObject = hit ? &hit->Owner() : nullptr;

    // A press anywhere but on the focused field ends its editing.
    if (mFocus && (!hitObject || !(hitObject == &mFocus->Owner() || hitObject->IsDescendantOf(mFocus->Owner()))))
        ClearFocus();

    // The press state is set before MakeEvent, so the handlers see this press position and a zero
    // delta. Focus was dropped earlier still, so a field focused by one of these handlers keeps
    // it.
    mPressed = true;
    mDragging = false;
    mEligibleForClick = true;
    mPressPosition = world;
    mLastPosition = world;

    GameObject* down = FindHandler<IPointerDownHandler>(hitObject);
    // A click needs this object to be the click handler found at release too. If a child handles
    // only pointer-down and its parent handles clicks, the child becomes the press target and no
    // click follows.
    mPressTarget = down ? down : FindHandler<IPointerClickHandler>(hitObject);
    mDragTarget = FindHandler<IDragHandler>(hitObject);
    PointerEvent ev = MakeEvent(world);
    Deliver<IPointerDownHandler>(down, "a pointer-down handler", [&](IPointerDownHandler& h) { h.OnPointerDown(ev); });
    Deliver<IInitializePotentialDragHandler>(mDragTarget, "a drag handler",
        [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(ev); });
}

void InputDispatcher::HandleMove(Vector2 world)
{
    if (!mPressed)
        return;
    // Distance is taken from the press, not the previous move, so slow movement adds up. With a
    // threshold of 10, a press at (0, 0) becomes a drag at (6, 8), whose length is 10, but not at
    // (3, 4).
    if (mDragTarget && !mDragging && (world - mPressPosition).Length() >= mDragThreshold) {
        mDragging = true;
        PointerEvent begin = MakeEvent(world);
        Deliver<IBeginDragHandler>(mDragTarget, "a drag handler", [&](IBeginDragHandler& h) { h.OnBeginDrag(begin); });
        // The drag belongs to another object than the press (a list under a button): the press
        // ends without a click.
        if (mPressTarget != mDragTarget) {
            PointerEvent up = MakeEvent(world);
            Deliver<IPointerUpHandler>(mPressTarget, "a pointer-up handler", [&](IPointerUpHandler& h) { h.OnPointerUp(up); });
            // With the target cleared, the release sends neither a second pointer-up nor a click.
            // An object that is both press and drag target skips this block and can still be
            // clicked after its drag.
            mEligibleForClick = false;
            mPressTarget = nullptr;
        }
    }
    // The move that begins a drag also sends the first OnDrag, with the same delta; a move to the
    // same place sends none.
    if (mDragging && !(world == mLastPosition)) {
        PointerEvent drag = MakeEvent(world);
        Deliver<IDragHandler>(mDragTarget, "a drag handler", [&](IDragHandler& h) { h.OnDrag(drag); });
    }
    mLastPosition = world;
}

void InputDispatcher::HandleUp(std::span<GameObject* const> roots, Vector2 world)
{
    if (!mPressed)
        return;
    // A release at a new place counts as a move first, so it can still start a drag and void the
    // click. The release event then has a zero delta.
    if (!(world == mLastPosition))
        HandleMove(world);
    PointerEvent ev = MakeEvent(world);
    Deliver<IPointerUpHandler>(mPressTarget, "a pointer-up handler", [&](IPointerUpHandler& h) { h.OnPointerUp(ev); });
    // The raycast runs after the pointer-up handlers, so whatever they showed, hid or moved
    // already counts in choosing the click handler.
    Graphic* hit = Raycast(roots, world);
    GameObject* clickHandler = FindHandler<IPointerClickHandler>(hit ? &hit->Owner() : nullptr);
    if (mPressTarget && mPressTarget == clickHandler && mEligibleForClick)
        Deliver<IPointerClickHandler>(mPressTarget, "a click handler", [&](IPointerClickHandler& h) { h.OnPointerClick(ev); });
    if (mDragging)
        Deliver<IEndDragHandler>(mDragTarget, "a drag handler", [&](IEndDragHandler& h) { h.OnEndDrag(ev); });
    mPressed = false;
    mDragging = false;
    mPressTarget = nullptr;
    mDragTarget = nullptr;
}

void InputDispatcher::HandleScroll(std::span<GameObject* const> roots, Vector2 world, Vector2 steps)
{
    Graphic* hit = Raycast(roots, world);
    GameObject* target = FindHandler<IScrollHandler>(hit ? &hit->Owner() : nullptr);
    PointerEvent ev = MakeEvent(world);
    ev.scrollDelta = steps;
    Deliver<IScrollHandler>(target, "a scroll handler", [&](IScrollHandler& h) { h.OnScroll(ev); });
}

void InputDispatcher::HandleKey(KEY key)
{
    // While the dispatcher is disabled the back key is still reported, even if a field has the
    // focus.
    if (key == KEY::ESCAPE) {
        // With a field being edited the back key only closes the keyboard, as on a phone.
        if (mFocus && mEnabled)
            ClearFocus();
        else
            mBackKeyDown = true;
        return;
    }
    if (mEnabled && mFocus)
        mFocus->OnKey(key);
}

// Ends a press without a click: the press target gets its pointer-up and a running drag its end,
// both at the last known position.
void InputDispatcher::CancelPress()
{
    PointerEvent ev = MakeEvent(mLastPosition);
    Deliver<IPointerUpHandler>(mPressTarget, "a pointer-up handler", [&](IPointerUpHandler& h) { h.OnPointerUp(ev); });
    if (mDragging)
        Deliver<IEndDragHandler>(mDragTarget, "a drag handler", [&](IEndDragHandler& h) { h.OnEndDrag(ev); });
    mPressed = false;
    mDragging = false;
    mPressTarget = nullptr;
    mDragTarget = nullptr;
}

// Vanished targets get no closing events. The press itself goes on, so a surviving drag target
// still receives its drag when only the press target is gone.
void InputDispatcher::ForgetVanishedTargets(std::span<GameObject* const> roots)
{
    if (!mPressed)
        return;
    if (mPressTarget && !InTree(roots, mPressTarget))
        mPressTarget = nullptr;
    if (mDragTarget && !InTree(roots, mDragTarget)) {
        mDragTarget = nullptr;
        mDragging = false;
    }
}

void InputDispatcher::SetFocus(InputField* field)
{
    // Focusing the same field again must not send it a focus loss and a new focus. Null just
    // clears the focus.
    if (mFocus == field)
        return;
    ClearFocus();
    mFocus = field;
    if (mFocus)
        mFocus->OnFocus();
}

void InputDispatcher::ClearFocus()
{
    InputField* old = mFocus;
    // Cleared before the callback, so OnFocusLost finds no field focused and a nested ClearFocus
    // does nothing.
    mFocus = nullptr;
    if (old)
        old->OnFocusLost();
}

Rect InputDispatcher::TextInputRect() const { return mFocus ? mFocus->CaretDrawRect() : Rect {}; }

Graphic* InputDispatcher::Raycast(std::span<GameObject* const> roots, Vector2 world)
{
    Graphic* hit = nullptr;
    for (GameObject* root : roots)
        RaycastWalk(*root, world, std::nullopt, true, hit);
    return hit;
}

Graphic* InputDispatcher::Raycast(GameObject& root, Vector2 world)
{
    GameObject* roots[] = { &root };
    return Raycast(roots, world);
}

// The result is in drawing space, as PointerDown expects. It aims at the rectangle's middle and
// not the pivot: a 100 by 40 rectangle with its pivot at the lower left gives local (50, 20).
Vector2 InputDispatcher::DrawCenterOf(const GameObject& object)
{
    const RectTransform& rt = object.GetRectTransform();
    return Canvas::WorldToDraw(rt.LocalToWorld(rt.GetRect().center()));
}

} // namespace nv
