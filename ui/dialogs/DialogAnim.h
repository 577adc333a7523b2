#pragma once

#include "engine/core/Component.h"

namespace nv {

class Image;
class InputDispatcher;
class RectTransform;

// The open and close motion every dialog shares: the box rises SLIDE_LENGTH units into place
// while the full-screen background darkens, and sinks back out while it clears. UI input is off
// while either runs, so a button cannot be pressed twice within one animation, and the dialog
// flag of the screens is set from the start of the opening to the end of the closing.
//
// Layout: on the dialog's root object, with "BG" (the dimming image) and "Dialog" (the box)
// among its descendants.
class DialogAnim : public ComponentT<DialogAnim> {
public:
    enum class STATE { IDLE = 0, OPEN = 1, CLOSE = 2 };

    static constexpr float SLIDE_LENGTH = 150.0f;
    static constexpr float ANIM_SEC = 0.09f;
    static constexpr float MAX_BG_ALPHA = 139.0f;

    // The dispatcher switched off during the animations; by default the screens' one.
    InputDispatcher* Input = nullptr;
    Image* BG = nullptr;
    RectTransform* Dialog = nullptr;

    void StartOpen();
    // The dialog flag stays set until the closing has ended.
    void StartClose();
    bool IsEnd() const { return mState == STATE::IDLE; }
    // The dimming keeps its colour and takes alpha x MAX_BG_ALPHA / 255 as its opacity.
    void SetBGAlpha(float alpha);

    STATE GetState() const { return mState; }
    float GetAnimRate() const { return mAnimRate; }
    // The box's resting vertical position (valid once the dialog has been shown).
    float GetBasePos() const { return mBasePos; }

    void Awake() override;
    void Start() override;
    void Update(float dt) override;
    void OnDisable() override;

private:
    void TakeBasePos();
    void AnimStep(float dt);
    void SetInputEnabled(bool enabled) const;
    void PlaceDialog(float rate) const;

    float mAnimRate = 0;
    float mBasePos = 0;
    bool mHasBasePos = false;
    STATE mState = STATE::IDLE;
};

} // namespace nv
