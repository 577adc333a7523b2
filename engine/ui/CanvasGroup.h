#pragma once

#include "engine/core/Component.h"
#include "engine/core/DrawTraversal.h"

namespace nv {

class GameObject;

// Opacity and interaction for a whole subtree: the alpha multiplies down the tree, a
// non-interactable group disables the selectables inside, and a group that does not block
// raycasts lets the pointer through to what lies beneath.
class CanvasGroup : public ComponentT<CanvasGroup> {
public:
    float GetAlpha() const { return mAlpha; }
    void SetAlpha(float alpha) { mAlpha = alpha < 0 ? 0 : (alpha > 1 ? 1 : alpha); }
    bool IsInteractable() const { return mInteractable; }
    void SetInteractable(bool interactable) { mInteractable = interactable; }
    bool GetBlocksRaycasts() const { return mBlocksRaycasts; }
    void SetBlocksRaycasts(bool blocks) { mBlocksRaycasts = blocks; }
    // Starts afresh instead of multiplying the groups above.
    bool GetIgnoreParentGroups() const { return mIgnoreParentGroups; }
    void SetIgnoreParentGroups(bool ignore) { mIgnoreParentGroups = ignore; }

    void ModifyDrawState(DrawState& state) const override
    {
        state.opacity = mIgnoreParentGroups ? mAlpha : state.opacity * mAlpha;
    }

    // Walking up from `object` (itself included) through enabled groups, until one that ignores
    // its parents.
    static bool AllowsInteraction(const GameObject& object);
    static bool AllowsRaycasts(const GameObject& object);
    static float EffectiveAlpha(const GameObject& object);

private:
    float mAlpha = 1;
    bool mInteractable = true;
    bool mBlocksRaycasts = true;
    bool mIgnoreParentGroups = false;
};

// Clips the drawing of its children to its rectangle (the bounds of its world corners), and the
// pointer: a press outside it does not reach them.
class RectMask : public ComponentT<RectMask> {
public:
    std::optional<Rect> ClipChildren() const override;
};

} // namespace nv
