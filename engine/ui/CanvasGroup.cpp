/*
 * Works out what the canvas groups on an object and its ancestors add up to. Interaction and
 * raycasts need the consent of every group visited, while alpha is the product, so 0.5 inside 0.8
 * gives 0.4. With no enabled group the answers are true, true and 1.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"

namespace nv {

namespace {

    template <class F> void WalkGroups(const GameObject& object, F&& visit)
    {
        for (const GameObject* o = &object; o; o = o->Parent()) {
            bool stop = false;
            for (CanvasGroup* g : o->GetComponents<CanvasGroup>()) {
                if (!g->Enabled())
                    continue;
                visit(*g);
                // The object's remaining groups still count; only its ancestors are cut off.
                if (g->GetIgnoreParentGroups())
                    stop = true;
            }
            if (stop)
                return;
        }
    }

} // namespace

bool CanvasGroup::AllowsInteraction(const GameObject& object)
{
    bool allowed = true;
    WalkGroups(object, [&](const CanvasGroup& g) { allowed = allowed && g.IsInteractable(); });
    return allowed;
}

bool CanvasGroup::AllowsRaycasts(const GameObject& object)
{
    bool allowed = true;
    WalkGroups(object, [&](const CanvasGroup& g) { allowed = allowed && g.GetBlocksRaycasts(); });
    return allowed;
}

float CanvasGroup::EffectiveAlpha(const GameObject& object)
{
    float alpha = 1;
    WalkGroups(object, [&](const CanvasGroup& g) { alpha *= g.GetAlpha(); });
    return alpha;
}

std::optional<Rect> RectMask::ClipChildren() const { return GetRectTransform().DrawRect(); }

} // namespace nv
