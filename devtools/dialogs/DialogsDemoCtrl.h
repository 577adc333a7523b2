#pragma once

#include "engine/core/Component.h"

#include <string>

namespace nv {

class Button;
class DayDialogCtrl;
class MessageDialogCtrl;
class Text;
class TextEditDialogCtrl;
class TimeDialogCtrl;
class ToastCtrl;
class ValueDialogCtrl;
class WeightDialogCtrl;

// Opens each dialog the way the pages do (Show, then poll the result from its own frame step)
// and writes what came back to "ResultText": "<dialog>: <OK|CANCEL|NONE>[ <value>]". It stands in
// for Main as well: it hides the dialogs at start and counts down the dialog flag's tail, shown
// in "DialogFlagText".
class DialogsDemoCtrl : public ComponentT<DialogsDemoCtrl> {
public:
    enum class STATE {
        IDLE = 0,
        WAIT_MESSAGE,
        WAIT_MESSAGE_ONLY,
        WAIT_DAY,
        WAIT_TIME,
        WAIT_VALUE,
        WAIT_TEXT_EDIT,
        WAIT_WEIGHT,
    };

    // How long the progress message stays before the demo hides it.
    static constexpr float MESSAGE_ONLY_SEC = 2.0f;
    // The simulated scale: a new reading this often, the body composition after the last one,
    // then the dialog closes.
    static constexpr float WEIGHT_STEP_SEC = 0.5f;

    nv::MessageDialogCtrl* MessageDialogCtrl = nullptr;
    nv::DayDialogCtrl* DayDialogCtrl = nullptr;
    nv::TimeDialogCtrl* TimeDialogCtrl = nullptr;
    nv::ValueDialogCtrl* ValueDialogCtrl = nullptr;
    nv::TextEditDialogCtrl* TextEditDialogCtrl = nullptr;
    nv::WeightDialogCtrl* WeightDialogCtrl = nullptr;
    nv::ToastCtrl* ToastCtrl = nullptr;
    Text* ResultText = nullptr;
    Text* DialogFlagText = nullptr;

    void PushOpenMessageDialogButton();
    void PushOpenMessageOKOnlyButton();
    void PushOpenMessageOnlyButton();
    void PushOpenDayDialogButton();
    void PushOpenTimeDialogButton();
    void PushOpenValueDialogButton();
    void PushOpenStepValueDialogButton();
    void PushOpenTextEditDialogButton();
    void PushOpenWeightDialogButton();
    void PushShowToastButton();

    STATE GetState() const { return mState; }

    void Awake() override;
    void Update(float dt) override;

private:
    void OnButton(const char* name, void (DialogsDemoCtrl::*push)());
    // Only one dialog at a time, as on the pages; a press while one is up is ignored.
    bool CanOpen() const { return mState == STATE::IDLE; }
    void Wait(STATE state, const std::string& dialog);
    void Done(const std::string& result);
    void StepWeight(float dt);

    STATE mState = STATE::IDLE;
    float mTimer = 0;
    int mWeightStep = 0;
    std::string mWeightText;
};

} // namespace nv
