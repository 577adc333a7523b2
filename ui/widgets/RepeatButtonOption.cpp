#include "ui/widgets/RepeatButtonOption.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventTrigger.h"

namespace nv {

RepeatButtonOption::RepeatButtonOption(const RepeatButtonOption& other)
    : ComponentT<RepeatButtonOption>(other)
{
}

void RepeatButtonOption::Start()
{
    EventTrigger* trigger = GetComponent<EventTrigger>();
    if (!trigger)
        trigger = &Owner().AddComponent<EventTrigger>();
    trigger->OnPointerDownEvent = [this](PointerEvent&) { PointerDown(); };
    trigger->OnPointerUpEvent = [this](PointerEvent&) { PointerUp(); };
    mTargetButton = GetComponent<Button>();
}

void RepeatButtonOption::PointerDown()
{
    mTimer = 0;
    mIsPushed = true;
    mIsPreRepeat = true;
}

void RepeatButtonOption::PointerUp()
{
    mIsPushed = false;
}

void RepeatButtonOption::OnDisable()
{
    // A button hidden while held gets no pointer-up; it must not repeat when shown again.
    mIsPushed = false;
}

void RepeatButtonOption::Update(float dt)
{
    if (!mIsPushed)
        return;
    mTimer += dt;
    if (mIsPreRepeat && mTimer >= REPEAT_START_TIME)
        mIsPreRepeat = false;
    if (!mIsPreRepeat && mTimer >= REPEAT_INTERVAL_TIME) {
        // Press() keeps to the button's own rules: a disabled button does not repeat.
        if (mTargetButton)
            mTargetButton->Press();
        mTimer = 0;
    }
}

} // namespace nv
