#pragma once

#include "engine/core/Component.h"
#include "engine/math/Geometry.h"

namespace nv {

class Scrollbar;

// Puts a scroll bar back to its start (value 1, the top of a vertical list) three frames after
// the last change of this object's size, once: a list that is filled over several frames ends
// up showing its beginning.
class ScrollbarReset : public ComponentT<ScrollbarReset> {
public:
    static constexpr int RESET_FRAMES = 3;

    nv::Scrollbar* Scrollbar = nullptr;

    int GetCounter() const { return mIsNeedResetCounter; }

    void Start() override;
    void Update(float dt) override;
    void LateUpdate(float dt) override;
    void RemapReferences(const CloneMap& map) override;

private:
    int mIsNeedResetCounter = -1;
    Vector2 mLastSize;
};

} // namespace nv
