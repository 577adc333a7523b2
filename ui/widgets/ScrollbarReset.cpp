#include "ui/widgets/ScrollbarReset.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Scrollbar.h"

namespace nv {

void ScrollbarReset::Start()
{
    mLastSize = GetRectTransform().Size();
}

void ScrollbarReset::Update(float dt)
{
    (void)dt;
    if (mIsNeedResetCounter > 0) {
        --mIsNeedResetCounter;
        if (mIsNeedResetCounter == 0 && Scrollbar)
            Scrollbar->SetValue(1);
    }
}

// Sizes are compared after every Update of the frame, so a change made in this frame's steps
// counts from this frame.
void ScrollbarReset::LateUpdate(float dt)
{
    (void)dt;
    const Vector2 size = GetRectTransform().Size();
    if (size != mLastSize) {
        mLastSize = size;
        mIsNeedResetCounter = RESET_FRAMES;
    }
}

void ScrollbarReset::RemapReferences(const CloneMap& map)
{
    Scrollbar = map.Map(Scrollbar);
}

} // namespace nv
