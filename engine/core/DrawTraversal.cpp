/*
 * Walks an object tree depth-first, parents before children, and either draws it or records what
 * is visible. Each object lets its components change the inherited state, may open a cached layer,
 * draws itself, then hands a narrowed clip to its children. State is passed down by value, so one
 * branch cannot affect its siblings. Layers and clips opened on the draw list are closed in
 * reverse order before the visit ends.
 */
#include "engine/core/DrawTraversal.h"

#include "engine/core/Canvas.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/render/DrawContext.h"

#include <algorithm>

namespace nv {

namespace {
    Rect Intersect(Rect a, Rect b)
    {
        float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
        float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
        // Rectangles that do not meet get size 0 instead of a negative one: x spans 0 to 10 and 20
        // to 30 give x0 = 20, x1 = 10 and width max(0, -10) = 0.
        return { x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0) };
    }

    bool Usable(const Component& c) { return c.Enabled() && !c.IsPendingDestroy(); }

    // Keeps one failing hook from ending the walk: the error is logged and the next component gets
    // its turn.
    template <class F> void Guarded(const char* phase, const Component& c, F&& f)
    {
        try {
            f();
        } catch (const std::exception& e) {
            FrameLoop::LogException(phase, c, e.what());
        } catch (...) {
            FrameLoop::LogException(phase, c, "unknown exception");
        }
    }

    bool Contains(Rect outer, Rect inner)
    {
        return outer.x <= inner.x && outer.y <= inner.y && outer.xMax() >= inner.xMax() && outer.yMax() >= inner.yMax();
    }

    // Whether `object`, drawn with `state` inherited, paints all of `area` opaque with its own
    // components before its children draw over it.
    bool CoversOpaquely(GameObject& object, DrawState state, Rect area)
    {
        if (!object.ActiveInHierarchy() || object.IsPendingDestroy())
            return false;
        const auto& components = object.Components();
        // `state` is this function's own copy, so the changes made for the test do not leak out.
        // Walk calls ModifyDrawState again when it really visits the child.
        for (const auto& c : components)
            if (Usable(*c))
                Guarded("ModifyDrawState", *c, [&] { c->ModifyDrawState(state); });
        // Below full opacity the earlier siblings would show through.
        if (state.opacity < 1)
            return false;
        bool covers = false;
        // One component has to contain the whole area alone; two that cover half each do not
        // count.
        for (const auto& c : components)
            if (Usable(*c) && !covers)
                Guarded("OpaqueCover", *c, [&] {
                    if (const std::optional<Rect> r = c->OpaqueCover(state))
                        covers = Contains(*r, area);
                });
        return covers;
    }

    // The first child worth drawing: the last one that hides all of the visible area, or 0.
    // Everything is clipped to the canvas, so the area is the canvas within the clip.
    std::size_t FirstUnhiddenChild(const std::vector<std::unique_ptr<GameObject>>& children, const DrawState& state)
    {
        Rect area { 0, 0, Canvas::WIDTH, Canvas::HEIGHT };
        if (state.clip)
            area = Intersect(area, *state.clip);
        // Goes from the last child down to index 1. With three children where the middle one
        // covers, index 2 fails, index 1 is returned and child 0 is skipped. Child 0 needs no
        // test, as it has nothing before it to hide.
        for (std::size_t i = children.size(); i-- > 1;)
            if (CoversOpaquely(*children[i], state, area))
                return i;
        return 0;
    }

    // With `context` the walk draws; with `out` it appends each object reached, along with its
    // state. Layers, Draw calls and clip pushes depend on `context`, while the state and clip
    // arithmetic is the same for both.
    void Walk(GameObject& object, DrawState state, DrawContext* context, std::vector<VisibleObject>* out)
    {
        if (!object.ActiveInHierarchy() || object.IsPendingDestroy())
            return;
        const auto& components = object.Components();
        for (const auto& c : components)
            if (Usable(*c))
                Guarded("ModifyDrawState", *c, [&] { c->ModifyDrawState(state); });
        // Leaving here is possible without cleanup because no layer or clip has been opened yet.
        if (state.opacity <= 0)
            return;
        if (out)
            out->push_back({ &object, state });
        bool layered = false;
        float layerOpacity = 1;
        if (context)
            for (const auto& c : components)
                if (Usable(*c) && !layered)
                    Guarded("CachedLayerDisplacement", *c, [&] {
                        if (const std::optional<Vector2> d = c->CachedLayerDisplacement()) {
                            layerOpacity = c->CachedLayerOpacity();
                            // This return leaves the lambda, not Walk; the opacity test after the
                            // loop then ends the visit.
                            if (layerOpacity <= 0)
                                return;
                            // Inside another layer the fade is drawn into each command instead.
                            if (!context->list.BeginLayer(&object, *d, layerOpacity))
                                state.opacity *= layerOpacity;
                            // Set whatever BeginLayer answered, so EndLayer is called in both
                            // cases, and no later component opens a second layer for this object.
                            layered = true;
                        }
                    });
        if (layerOpacity <= 0)
            return; // faded out: nothing to draw
        if (context)
            for (const auto& c : components)
                if (Usable(*c))
                    Guarded("Draw", *c, [&] { c->Draw(*context, state); });

        // The object's clips apply to its children, so they go into a copy; its own Draw above ran
        // with the inherited clip.
        DrawState inner = state;
        int pushed = 0;
        for (const auto& c : components) {
            if (!Usable(*c))
                continue;
            std::optional<Rect> clip;
            Guarded("ClipChildren", *c, [&] { clip = c->ClipChildren(); });
            if (!clip)
                continue;
            // The state carries the running intersection, while the draw list is given each
            // component's own rectangle.
            inner.clip = inner.clip ? Intersect(*inner.clip, *clip) : *clip;
            if (context)
                context->list.PushClip(*clip);
            ++pushed;
        }
        // An empty clip skips the children but does not return, since the clips and the layer
        // still have to be closed below.
        bool empty = inner.clip && (inner.clip->width <= 0 || inner.clip->height <= 0);
        if (!empty) {
            const auto& children = object.Children();
            // Only drawing skips hidden pages: the visible list still holds them for input.
            const std::size_t first = context ? FirstUnhiddenChild(children, inner) : 0;
            for (std::size_t i = first; i < children.size(); ++i)
                Walk(*children[i], inner, context, out);
        }
        // One pop for each push, done before EndLayer because the layer was opened first.
        if (context)
            for (int i = 0; i < pushed; ++i)
                context->list.PopClip();
        if (layered)
            context->list.EndLayer();
    }
} // namespace

void DrawTree(GameObject& root, DrawContext& context, const DrawState& initial)
{
    Walk(root, initial, &context, nullptr);
}

void DrawScenes(SceneManager& scenes, DrawContext& context)
{
    DrawTree(scenes.ActiveScene().Root(), context);
    DrawTree(scenes.PersistentScene().Root(), context);
}

std::vector<VisibleObject> CollectVisible(GameObject& root, const DrawState& initial)
{
    std::vector<VisibleObject> out;
    Walk(root, initial, nullptr, &out);
    return out;
}

std::vector<VisibleObject> CollectVisible(SceneManager& scenes)
{
    std::vector<VisibleObject> out;
    // Both walks append to the same list, which puts the persistent objects last, matching the
    // order in which DrawScenes paints them.
    Walk(scenes.ActiveScene().Root(), {}, nullptr, &out);
    Walk(scenes.PersistentScene().Root(), {}, nullptr, &out);
    return out;
}

} // namespace nv
