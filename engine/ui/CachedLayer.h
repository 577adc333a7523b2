#pragma once

#include "engine/core/Component.h"

namespace nv {

// Lets the renderer draw its object's subtree once into a texture and composite it at an offset
// and opacity while the object moves or fades as a whole (a sliding page, a dialog's box,
// scrolled content, the toast). It is on only while the object moves or fades and for a frame
// after it stops; at rest the subtree is drawn directly, so a resting picture is exactly the one
// drawn without the cache.
class CachedLayer : public ComponentT<CachedLayer> {
public:
    // Frames a layer stays on after its object last moved.
    static constexpr int LINGER_FRAMES = 2;
    // Canvas units a STILL layer's object must move in a frame to count as moving, and the
    // frames it stays on after that: a finger that pauses during a drag keeps the cache.
    static constexpr float STILL_STEP = 0.05f;
    static constexpr int STILL_LINGER_FRAMES = 30;

    // SHOWN: a page or dialog that comes on starts its motion then. STILL: being shown is no
    // motion (content that only moves when scrolled).
    enum class START { SHOWN, STILL };

    // Adds one to `object` unless it has one.
    static CachedLayer& On(GameObject& object, START start = START::SHOWN);

    bool IsMoving() const { return mMovingFrames > 0; }
    // The whole subtree's opacity, applied once to the composite; below 1 the layer is on.
    float GetOpacity() const { return mOpacity; }
    void SetOpacity(float opacity) { mOpacity = opacity < 0 ? 0 : (opacity > 1 ? 1 : opacity); }

    void LateUpdate(float dt) override;
    void OnDisable() override { mMovingFrames = 0; mHasLast = false; }
    std::optional<Vector2> CachedLayerDisplacement() const override;
    float CachedLayerOpacity() const override { return mOpacity; }

private:
    bool Moved(Vector2 now) const;

    Vector2 mLast;      // drawing-space top-left at the last late update
    Vector2 mReference; // where it was when the layer came on
    bool mHasLast = false;
    int mMovingFrames = 0;
    START mStart = START::SHOWN;
    float mOpacity = 1;
};

} // namespace nv
