#pragma once

#include "engine/core/Component.h"

namespace nv {

// Lets the renderer draw its object's subtree once into a texture and composite it at an offset
// while the object moves as a whole (a sliding page, a dialog's box, scrolled content). It is on
// only while the object moves and for a frame after it stops; at rest the subtree is drawn
// directly, so a resting picture is exactly the one drawn without the cache.
class CachedLayer : public ComponentT<CachedLayer> {
public:
    // Frames a layer stays on after its object last moved.
    static constexpr int LINGER_FRAMES = 2;

    // Adds one to `object` unless it has one.
    static CachedLayer& On(GameObject& object);

    bool IsMoving() const { return mMovingFrames > 0; }

    void LateUpdate(float dt) override;
    void OnDisable() override { mMovingFrames = 0; mHasLast = false; }
    std::optional<Vector2> CachedLayerDisplacement() const override;

private:
    Vector2 mLast;      // drawing-space top-left at the last late update
    Vector2 mReference; // where it was when the layer came on
    bool mHasLast = false;
    int mMovingFrames = 0;
};

} // namespace nv
