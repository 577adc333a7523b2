#pragma once

#include "ui/screen/AccountMode.h"
#include "ui/screen/ScreenCtrl.h"
#include "ui/screen/ScreenServices.h"

namespace nv {

class ScreenHost;
class NetworkMng;
class Text;

// The first-run page where the user sets sex, birthday, height, weight and the daily step goal.
// Right after a sign-in it first fetches the profile the server holds; the finish button marks
// the first-run setting done. Nothing is sent to the band from here.
//
// Layout: "SexText", "BirthDayText", "HeightText", "WeightText", "StepAimText"; the buttons
// "SexChangeButton", "BirthdayEditButton", "HeightEditButton", "WeightEditButton",
// "StepAimEditButton" and "BackButton" (the finish button). The frame and the account client come
// from the scene's root.
class InitialSettingCtrl : public ComponentT<InitialSettingCtrl, ScreenCtrl>, public ConnectsToServices {
public:
    using ScreenCtrl::CloseScreen;
    using ScreenCtrl::OpenScreen;

    enum class STATE {
        IDLE = 0,
        GET_INITIAL_PROFILE = 1,
        WAIT_BIRTHDAY_SET_DIALOG = 2,
        WAIT_HEIGHT_SET_DIALOG = 3,
        WAIT_WEIGHT_SET_DIALOG = 4,
        WAIT_STEP_AIM_DIALOG = 5,
        WAIT_INVALID_VALUE_MESSAGE = 6,
    };

    // Whether the next time this page comes to the front it fetches the server's profile. True at
    // process start; the sign-in page sets it true after a sign-in, the registration page false
    // after a registration. The flag itself lives with those pages.
    static bool IsFromLogin() { return AccountFlow::IsFromLogin(); }
    static void SetIsFromLogin(bool tf) { AccountFlow::SetIsFromLogin(tf); }

    // The frame, handed over by the scene's root.
    ScreenHost* Main = nullptr;
    nv::NetworkMng* NetworkMng = nullptr;
    Text* SexText = nullptr;
    Text* BirthDayText = nullptr;
    Text* HeightText = nullptr;
    Text* WeightText = nullptr;
    Text* StepAimText = nullptr;

    void PushSexChangeButton();
    void PushBirthdayEdit();
    void PushHeightEdit();
    void PushWeightEdit();
    void PushStepAimEdit();
    // The finish button: the first-run setting is done.
    void PushBack();

    STATE GetState() const { return mState; }

    void OpenScreen() override;
    void CloseScreen() override;
    void Connect(const ScreenServices& services) override;
    void Awake() override;
    void Update(float dt) override;
    void RemapReferences(const CloneMap& map) override;

private:
    void UpdateProfileTexts();
    void UpdateStepAimText();
    void StepGetInitialProfile();
    void StepBirthdayDialog();
    void StepValueDialog();

    STATE mState = STATE::IDLE;
};

} // namespace nv
