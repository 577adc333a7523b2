/*
 * Shows the stored profile, lets the user edit it one value at a time and refuses to finish while
 * a value is invalid. A button opens a dialog and sets the matching WAIT state; Update then polls
 * that dialog each frame, and the answer is written to SaveData before the texts are drawn from it
 * again. After a sign-in, OpenScreen starts the profile request first, and its answer takes the
 * same path. Edits and the finish button work only in IDLE, so one dialog or request is handled at
 * a time.
 */
#include "server/profile/InitialSettingCtrl.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "server/net/NetworkMng.h"
#include "storage/savedata/SaveData.h"
#include "server/profile/ProfileTexts.h"
#include "server/profile/PageDialogs.h"
#include "ui/screen/ScreenHost.h"
#include "ui/screen/UtilScreen.h"
#include "ui/localization/StringTable.h"

namespace nv {

void InitialSettingCtrl::Connect(const ScreenServices& services)
{
    Main = &services.Host();
    NetworkMng = &services.Require<nv::NetworkMng>(*this);
}

void InitialSettingCtrl::Awake()
{
    RequireConnected(*this, Main, "screen host");
    SexText = Bind<Text>("SexText");
    BirthDayText = Bind<Text>("BirthDayText");
    HeightText = Bind<Text>("HeightText");
    WeightText = Bind<Text>("WeightText");
    StepAimText = Bind<Text>("StepAimText");

    // Ties a button, found by name, to a member function. The inner lambda copies the handler
    // pointer, because the parameter is gone by the time the button is pressed.
    const auto wire = [this](const char* name, void (InitialSettingCtrl::*handler)()) {
        Bind<Button>(name)->OnClick = [this, handler] { (this->*handler)(); };
    };
    wire("SexChangeButton", &InitialSettingCtrl::PushSexChangeButton);
    wire("BirthdayEditButton", &InitialSettingCtrl::PushBirthdayEdit);
    wire("HeightEditButton", &InitialSettingCtrl::PushHeightEdit);
    wire("WeightEditButton", &InitialSettingCtrl::PushWeightEdit);
    wire("StepAimEditButton", &InitialSettingCtrl::PushStepAimEdit);
    wire("BackButton", &InitialSettingCtrl::PushBack);
}

void InitialSettingCtrl::OpenScreen()
{
    // The stored values are shown before any request, so the page has content while the fetch runs
    // and keeps it if the fetch fails.
    UpdateProfileTexts();
    UpdateStepAimText();
    mState = STATE::IDLE;
    if (!IsFromLogin())
        return;
    // A refused start (another request still running) would leave us reading that request's
    // result as if it were the profile, so the page simply stays usable.
    if (!NetworkMng->StartLoadProfile())
        return;
    // The message is optional: without a dialog the fetch still runs and the state still changes.
    if (auto* message = PageDialogs::Message(*Main))
        message->ShowMessageOnly(StringTable::GetString("getting_profile_data"));
    mState = STATE::GET_INITIAL_PROFILE;
}

void InitialSettingCtrl::CloseScreen()
{
    // Leaving while the profile is still on its way: the progress message must not stay behind.
    if (mState == STATE::GET_INITIAL_PROFILE) {
        if (auto* message = PageDialogs::Message(*Main))
            message->Hide();
        // The request itself is not cancelled. In IDLE the page no longer polls for it, so an
        // answer that comes after leaving is not written to the profile here.
        mState = STATE::IDLE;
    }
}

void InitialSettingCtrl::Update(float dt)
{
    (void)dt;
    switch (mState) {
    case STATE::IDLE:
        // The back key leaves the app instead of closing the page, so the first-run setting cannot
        // be skipped with it. An open dialog keeps the key from acting here.
        if (Util::IsPushAndroidBackButton() && !Util::IsDialogOpen())
            Util::AndroidAppExit();
        break;
    case STATE::GET_INITIAL_PROFILE:
        StepGetInitialProfile();
        break;
    case STATE::WAIT_BIRTHDAY_SET_DIALOG:
        StepBirthdayDialog();
        break;
    // Height, weight and step goal share one value dialog; the state alone tells which of them is
    // being edited.
    case STATE::WAIT_HEIGHT_SET_DIALOG:
    case STATE::WAIT_WEIGHT_SET_DIALOG:
    case STATE::WAIT_STEP_AIM_DIALOG:
        StepValueDialog();
        break;
    case STATE::WAIT_INVALID_VALUE_MESSAGE:
        // The handler is empty because the message carries no value; only the fact that it was
        // answered matters.
        if (PageDialogs::Answered(PageDialogs::Message(*Main), [](MessageDialogCtrl&) { }))
            mState = STATE::IDLE;
        break;
    }
}

void InitialSettingCtrl::StepGetInitialProfile()
{
    const NetworkMng::RESULT result = NetworkMng->GetResult();
    if (result == NetworkMng::RESULT::NONE)
        return;
    if (auto* message = PageDialogs::Message(*Main))
        message->Hide();
    // A failure leaves the stored profile as it is and says nothing: the user fills it in here.
    if (result == NetworkMng::RESULT::SUCCESS) {
        // The answer is merged into the stored profile rather than replacing it, then saved and
        // drawn.
        auto profile = SaveData::GetProfile();
        NetworkMng->GetProfileInfo().ToSaveDataProfile(*profile);
        SaveData::SaveProfile();
        UpdateProfileTexts();
        UpdateStepAimText();
    }
    mState = STATE::IDLE;
}

void InitialSettingCtrl::StepBirthdayDialog()
{
    if (PageDialogs::Answered(PageDialogs::Day(*Main), [this](DayDialogCtrl& dialog) {
            PageDialogs::SaveBirthday(dialog);
            UpdateProfileTexts();
        }))
        mState = STATE::IDLE;
}

void InitialSettingCtrl::StepValueDialog()
{
    // The handler reads mState to choose the field, so the state may return to IDLE only after
    // Answered has come back. Resetting it earlier would send a height or weight into the step
    // goal branch.
    if (PageDialogs::Answered(PageDialogs::Value(*Main), [this](ValueDialogCtrl& dialog) {
            auto profile = SaveData::GetProfile();
            const int value = dialog.GetValue();
            if (mState == STATE::WAIT_HEIGHT_SET_DIALOG)
                profile->height = PageDialogs::HeightOf(dialog);
            else if (mState == STATE::WAIT_WEIGHT_SET_DIALOG)
                profile->weightTenths = PageDialogs::WeightTenthsOf(dialog);
            else
                profile->stepAim = ProfileTexts::ClampStepAim(value);
            SaveData::SaveProfile();
            if (mState == STATE::WAIT_STEP_AIM_DIALOG)
                UpdateStepAimText();
            else
                UpdateProfileTexts();
        }))
        mState = STATE::IDLE;
}

void InitialSettingCtrl::PushSexChangeButton()
{
    if (mState != STATE::IDLE)
        return;
    PageDialogs::ToggleSex();
    UpdateProfileTexts();
}

void InitialSettingCtrl::PushBirthdayEdit()
{
    // Without a dialog the page stays in IDLE; entering the WAIT state with nothing to answer
    // would block the other buttons.
    DayDialogCtrl* dialog = PageDialogs::Day(*Main);
    if (mState != STATE::IDLE || !dialog)
        return;
    PageDialogs::ShowBirthday(*dialog);
    mState = STATE::WAIT_BIRTHDAY_SET_DIALOG;
}

void InitialSettingCtrl::PushHeightEdit()
{
    ValueDialogCtrl* dialog = PageDialogs::Value(*Main);
    if (mState != STATE::IDLE || !dialog)
        return;
    PageDialogs::ShowHeight(*dialog);
    mState = STATE::WAIT_HEIGHT_SET_DIALOG;
}

void InitialSettingCtrl::PushWeightEdit()
{
    ValueDialogCtrl* dialog = PageDialogs::Value(*Main);
    if (mState != STATE::IDLE || !dialog)
        return;
    PageDialogs::ShowWeight(*dialog);
    mState = STATE::WAIT_WEIGHT_SET_DIALOG;
}

void InitialSettingCtrl::PushStepAimEdit()
{
    ValueDialogCtrl* dialog = PageDialogs::Value(*Main);
    if (mState != STATE::IDLE || !dialog)
        return;
    // The maximum goes in before the minimum; both are ints, so the compiler would not notice a
    // swap.
    dialog->Show(StringTable::GetString("target_steps"), SaveData::GetProfile()->stepAim, ProfileTexts::STEP_AIM_MAX,
        ProfileTexts::STEP_AIM_MIN, ProfileTexts::STEP_AIM_STEP, "");
    mState = STATE::WAIT_STEP_AIM_DIALOG;
}

void InitialSettingCtrl::PushBack()
{
    if (mState != STATE::IDLE)
        return;
    // A value the dialogs would never give (a 0 from the server) is not finished.
    if (PageDialogs::RefuseInvalidProfile(*Main, true)) {
        mState = STATE::WAIT_INVALID_VALUE_MESSAGE;
        return;
    }
    // The first-run setting is marked done before the page closes, and only on this path.
    SaveData::SetInitialSetupEnd(true);
    Main->CloseCurrentScreen();
}

// Reads from SaveData and not from the dialogs, so callers must write a new value there before
// calling.
void InitialSettingCtrl::UpdateProfileTexts()
{
    const auto profile = SaveData::GetProfile();
    SexText->SetText(ProfileTexts::Sex(*profile));
    BirthDayText->SetText(ProfileTexts::Birthday(*profile));
    HeightText->SetText(ProfileTexts::Height(*profile));
    WeightText->SetText(ProfileTexts::Weight(*profile));
}

void InitialSettingCtrl::UpdateStepAimText()
{
    StepAimText->SetText(ProfileTexts::StepAim(*SaveData::GetProfile()));
}

void InitialSettingCtrl::RemapReferences(const CloneMap& map)
{
    // Points the copy's texts at its own objects through the clone map. Main and NetworkMng are
    // not remapped, as they come from Connect and not from the page's layout.
    SexText = map.Map(SexText);
    BirthDayText = map.Map(BirthDayText);
    HeightText = map.Map(HeightText);
    WeightText = map.Map(WeightText);
    StepAimText = map.Map(StepAimText);
}

} // namespace nv
