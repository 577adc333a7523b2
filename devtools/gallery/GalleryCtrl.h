#pragma once

#include "engine/core/Component.h"

namespace nv {

class Button;
class GameObject;
class Image;
class InputField;
class Slider;
class Text;
class Toggle;

// Wires the gallery's controls to its status texts, animates the step ring in, and runs the
// confirmation dialog (the back key cancels it; with no dialog open it sends the application to
// the background, as the top screen does).
class GalleryCtrl : public ComponentT<GalleryCtrl> {
public:
    static constexpr float RING_AMOUNT = 0.72f;
    static constexpr int RING_STEPS = 7200;
    static constexpr float RING_SWEEP_SEC = 0.8f;

    Text* StatusText = nullptr;
    Button* SaveButton = nullptr;
    Button* CancelButton = nullptr;
    Button* DisabledButton = nullptr;
    Toggle* NotifyToggle = nullptr;
    Toggle* HeartToggle = nullptr;
    Slider* GoalSlider = nullptr;
    Text* GoalValueText = nullptr;
    InputField* NicknameField = nullptr;
    Image* StepRing = nullptr;
    Text* StepRingText = nullptr;
    Button* OpenDialogButton = nullptr;
    GameObject* ConfirmDialog = nullptr;
    Button* OKButton = nullptr;
    Button* DialogCancelButton = nullptr;
    Text* DialogResultText = nullptr;

    void Awake() override;
    void Start() override;
    void Update(float dt) override;

    int SaveCount() const { return mSaveCount; }

private:
    Routine SweepRing();
    void CloseDialog(bool ok);

    int mSaveCount = 0;
};

} // namespace nv
