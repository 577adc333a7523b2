#include "engine/core/DrawTraversal.h"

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
        return { x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0) };
    }

    bool Usable(const Component& c) { return c.Enabled() && !c.IsPendingDestroy(); }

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

    void Walk(GameObject& object, DrawState state, DrawContext* context, std::vector<VisibleObject>* out)
    {
        if (!object.ActiveInHierarchy() || object.IsPendingDestroy())
            return;
        const auto& components = object.Components();
        for (const auto& c : components)
            if (Usable(*c))
                Guarded("ModifyDrawState", *c, [&] { c->ModifyDrawState(state); });
        if (state.opacity <= 0)
            return;
        if (out)
            out->push_back({ &object, state });
        bool layered = false;
        if (context)
            for (const auto& c : components)
                if (Usable(*c) && !layered)
                    Guarded("CachedLayerDisplacement", *c, [&] {
                        if (const std::optional<Vector2> d = c->CachedLayerDisplacement()) {
                            context->list.BeginLayer(&object, *d);
                            layered = true;
                        }
                    });
        if (context)
            for (const auto& c : components)
                if (Usable(*c))
                    Guarded("Draw", *c, [&] { c->Draw(*context, state); });

        DrawState inner = state;
        int pushed = 0;
        for (const auto& c : components) {
            if (!Usable(*c))
                continue;
            std::optional<Rect> clip;
            Guarded("ClipChildren", *c, [&] { clip = c->ClipChildren(); });
            if (!clip)
                continue;
            inner.clip = inner.clip ? Intersect(*inner.clip, *clip) : *clip;
            if (context)
                context->list.PushClip(*clip);
            ++pushed;
        }
        bool empty = inner.clip && (inner.clip->width <= 0 || inner.clip->height <= 0);
        if (!empty) {
            const auto& children = object.Children();
            for (std::size_t i = 0; i < children.size(); ++i)
                Walk(*children[i], inner, context, out);
        }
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
    Walk(scenes.ActiveScene().Root(), {}, nullptr, &out);
    Walk(scenes.PersistentScene().Root(), {}, nullptr, &out);
    return out;
}

} // namespace nv
