#pragma once

#include "engine/core/Component.h"

namespace nv {

class Button;

// Makes the button on the same object fire again and again while it is held: the first repeat
// after a second, then every 0.15 s. The ordinary click on release still comes.
class RepeatButtonOption : public ComponentT<RepeatButtonOption> {
public:
    static constexpr float REPEAT_START_TIME = 1.0f;
    static constexpr float REPEAT_INTERVAL_TIME = 0.15f;

    RepeatButtonOption() = default;
    RepeatButtonOption(const RepeatButtonOption& other);

    void PointerDown();
    void PointerUp();
    bool IsPushed() const { return mIsPushed; }

    void Start() override;
    void Update(float dt) override;
    void OnDisable() override;

private:
    bool mIsPushed = false;
    bool mIsPreRepeat = true;
    float mTimer = 0;
    Button* mTargetButton = nullptr;
};

} // namespace nv
