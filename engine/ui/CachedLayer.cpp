#include "engine/ui/CachedLayer.h"

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"

#include <cmath>

namespace nv {

CachedLayer& CachedLayer::On(GameObject& object, START start)
{
    CachedLayer* layer = object.GetComponent<CachedLayer>();
    if (!layer) {
        layer = &object.AddComponent<CachedLayer>();
        layer->mStart = start;
    }
    return *layer;
}

void CachedLayer::LateUpdate(float dt)
{
    (void)dt;
    const Rect r = GetRectTransform().DrawRect();
    const Vector2 now { r.x, r.y };
    if (!mHasLast) {
        // Just shown: a page or dialog that comes on starts its motion now.
        mReference = now;
        mMovingFrames = mStart == START::SHOWN ? LINGER_FRAMES : 0;
    } else if (Moved(now)) {
        if (mMovingFrames == 0)
            mReference = mLast;
        mMovingFrames = mStart == START::SHOWN ? LINGER_FRAMES : STILL_LINGER_FRAMES;
    } else if (mMovingFrames > 0) {
        --mMovingFrames;
    }
    mLast = now;
    mHasLast = true;
    // The renderer drops the layer only once it has lingered; that takes frames, not a sleep.
    if (mMovingFrames > 0)
        KeepLoopAwake();
}

bool CachedLayer::Moved(Vector2 now) const
{
    if (mStart == START::SHOWN)
        return !(now.x == mLast.x && now.y == mLast.y);
    // An elastic edge creeps to rest by ever smaller steps for seconds; steps that small move no
    // pixel and leave the content drawn directly.
    return std::abs(now.x - mLast.x) >= STILL_STEP || std::abs(now.y - mLast.y) >= STILL_STEP;
}

std::optional<Vector2> CachedLayer::CachedLayerDisplacement() const
{
    if (mMovingFrames == 0) {
        // Fading in place: the content stays where it is cached.
        if (mOpacity < 1)
            return Vector2 {};
        return std::nullopt;
    }
    const Rect r = GetRectTransform().DrawRect();
    return Vector2 { r.x - mReference.x, r.y - mReference.y };
}

} // namespace nv
