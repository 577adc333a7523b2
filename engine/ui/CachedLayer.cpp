#include "engine/ui/CachedLayer.h"

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"

namespace nv {

CachedLayer& CachedLayer::On(GameObject& object)
{
    if (CachedLayer* layer = object.GetComponent<CachedLayer>())
        return *layer;
    return object.AddComponent<CachedLayer>();
}

void CachedLayer::LateUpdate(float dt)
{
    (void)dt;
    const Rect r = GetRectTransform().DrawRect();
    const Vector2 now { r.x, r.y };
    if (!mHasLast) {
        // Just shown: a page or dialog that comes on starts its motion now.
        mReference = now;
        mMovingFrames = LINGER_FRAMES;
    } else if (!(now.x == mLast.x && now.y == mLast.y)) {
        if (mMovingFrames == 0)
            mReference = mLast;
        mMovingFrames = LINGER_FRAMES;
    } else if (mMovingFrames > 0) {
        --mMovingFrames;
    }
    mLast = now;
    mHasLast = true;
}

std::optional<Vector2> CachedLayer::CachedLayerDisplacement() const
{
    if (mMovingFrames == 0)
        return std::nullopt;
    const Rect r = GetRectTransform().DrawRect();
    return Vector2 { r.x - mReference.x, r.y - mReference.y };
}

} // namespace nv
