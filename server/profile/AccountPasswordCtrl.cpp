/*
 * Checks the typed passwords, sends the password change or the deletion through the account client
 * and turns the answer into one message. Update drives a state machine: a submit moves from IDLE
 * to SENT, the polled result is copied, and SUCCESS or FAILURE waits for the progress message's
 * animation to end before the next text goes to the same dialog. Input refused on the phone skips
 * SENT and goes straight to WAIT_DIALOG. Connect has to run before Awake, and both buttons act
 * only in IDLE.
 */
#include "server/profile/AccountPasswordCtrl.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"
#include "platform/Format.h"
#include "server/net/NetworkMng.h"
#include "server/profile/LocalAccountData.h"
#include "ui/dialogs/MessageDialogCtrl.h"
#include "ui/localization/StringTable.h"
#include "ui/screen/ScreenHost.h"
#include "ui/screen/UtilScreen.h"

namespace nv {
namespace {

// Picks one text for a failed request. Several flags can be set at once, so the order of the tests
// decides: 1026 (2 + 1024) gives the text for the current password, not the one for the new
// password's length.
std::string ErrorMessage(NetworkMng::RESULT result, int serverError, int64_t responseCode)
{
    switch (result) {
    case NetworkMng::RESULT::ERROR_SERVER:
        if ((serverError & NetworkMng::PASSWORD_INVALID) != 0)
            return StringTable::GetString("pwd_incorrect");
        if ((serverError & NetworkMng::NEW_PASSWORD_INVALID) != 0)
            return Format(StringTable::GetString("pwd_length_confirm"), AccountPasswordCtrl::PASSWORD_MIN);
        // The mask is 8 + 512 = 520, so either flag alone is enough to pick this text.
        if ((serverError & (NetworkMng::MAIL_ADDRESS_INVALID | NetworkMng::CREDENTIAL_INVALID)) != 0)
            return StringTable::GetString("err_info_relogin");
        return Format(StringTable::GetString("err_other"), NetworkMng::ConvertToServerErrorString(serverError));
    case NetworkMng::RESULT::ERROR_HTTP:
        return Format(StringTable::GetString("err_http"), responseCode);
    case NetworkMng::RESULT::ERROR_NETWORK:
        return StringTable::GetString("err_network");
    case NetworkMng::RESULT::NONE:
    case NetworkMng::RESULT::SUCCESS:
    case NetworkMng::RESULT::ERROR_UNEXPECTED:
        break;
    }
    return StringTable::GetString("err_unexpected");
}

void Clear(InputField* field)
{
    if (!field)
        return;
    field->Unfocus();
    field->SetTextWithoutNotify("");
}

} // namespace

void AccountPasswordCtrl::Connect(const ScreenServices& services)
{
    Main = &services.Host();
    // The client is required, while LocalAccountData may be absent, which Update allows for. The
    // nv:: prefix is needed because each member has the same name as its class.
    NetworkMng = &services.Require<nv::NetworkMng>(*this);
    LocalAccountData = services.Find<nv::LocalAccountData>();
}

void AccountPasswordCtrl::Awake()
{
    RequireConnected(*this, Main, "screen host");
    TitleText = Bind<Text>("TitleText");
    DescText = Bind<Text>("DescText");
    SubmitButtonText = Bind<Text>("SubmitButtonText");
    PasswordInput = Bind<InputField>("PasswordInput");
    NewPasswordInput = Bind<InputField>("NewPasswordInput");
    NewPasswordGroup = Bind<GameObject>("NewPasswordGroup");
    // The upper limit of 16 is kept by the fields themselves; PushSubmitButton tests only the
    // minimum.
    for (InputField* field : { PasswordInput, NewPasswordInput }) {
        field->SetContentType(InputField::CONTENT_TYPE::PASSWORD);
        field->SetCharacterLimit(PASSWORD_MAX);
    }
    Bind<Button>("SubmitButton")->OnClick = [this] { PushSubmitButton(); };
    Bind<Button>("BackButton")->OnClick = [this] { PushBackButton(); };
    ShowTexts();
}

void AccountPasswordCtrl::SetMode(MODE mode)
{
    mMode = mode;
    // TitleText is null until Awake has bound the page, so an earlier call only records the mode
    // and Awake shows the texts at its end.
    if (TitleText)
        ShowTexts();
}

void AccountPasswordCtrl::ShowTexts()
{
    const bool change = mMode == MODE::CHANGE_PASSWORD;
    TitleText->SetText(StringTable::GetString(change ? "change_password" : "delete_account"));
    DescText->SetText(StringTable::GetString(change ? "change_password_desc" : "delete_account_desc"));
    SubmitButtonText->SetText(StringTable::GetString(change ? "change_password" : "delete_account"));
    NewPasswordGroup->SetActive(change);
}

void AccountPasswordCtrl::ClearInputs()
{
    Clear(PasswordInput);
    Clear(NewPasswordInput);
    NewPasswordInput->SetPlaceholder(StringTable::GetString("hint_password"));
}

void AccountPasswordCtrl::OpenScreen()
{
    ClearInputs();
    ShowTexts();
    mState = STATE::IDLE;
}

void AccountPasswordCtrl::CloseScreen()
{
    // Nothing typed outlives the page's time in front.
    ClearInputs();
}

void AccountPasswordCtrl::ShowOKOnly(const std::string& message, STATE next)
{
    Main->MessageDialog().ShowOKOnly(message);
    mState = next;
}

void AccountPasswordCtrl::PushSubmitButton()
{
    if (mState != STATE::IDLE)
        return;
    // Copied out first, because ClearInputs empties both fields further down.
    const std::string password = PasswordInput->GetText();
    const std::string newPassword = NewPasswordInput->GetText();
    const bool change = mMode == MODE::CHANGE_PASSWORD;
    std::string problem;
    // The first rule that fails gives the message. A deletion needs only a non-empty current
    // password. The new one is counted in code points, not bytes: four two-byte characters make 8
    // bytes but count as 4, and are refused.
    if (password.empty() || (change && newPassword.empty()))
        problem = StringTable::GetString("input_pwd");
    else if (change && Utf8::CountCodePoints(newPassword) < static_cast<size_t>(PASSWORD_MIN))
        problem = Format(StringTable::GetString("pwd_length_confirm"), PASSWORD_MIN);
    else if (change && newPassword == password)
        problem = StringTable::GetString("new_pwd_same");
    if (!problem.empty()) {
        ShowOKOnly(problem, STATE::WAIT_DIALOG);
        return;
    }
    if (change)
        NetworkMng->ChangePassword(password, newPassword);
    else
        NetworkMng->DeleteAccount(password);
    // The passwords leave the screen as soon as the request has them, so after a failure the user
    // types them again.
    ClearInputs();
    Main->MessageDialog().ShowMessageOnly(StringTable::GetString(change ? "changing_password" : "deleting_account"));
    mState = STATE::SENT;
}

void AccountPasswordCtrl::PushBackButton()
{
    if (mState != STATE::IDLE)
        return;
    Main->CloseCurrentScreen();
}

void AccountPasswordCtrl::Update(float dt)
{
    (void)dt;
    MessageDialogCtrl& dialog = Main->MessageDialog();
    switch (mState) {
    case STATE::IDLE:
        if (Util::IsPushAndroidBackButton() && !Util::IsDialogOpen())
            PushBackButton();
        break;
    case STATE::SENT: {
        const auto result = NetworkMng->GetResult();
        // NONE means the request is still running; the page looks again in the next frame.
        if (result == nv::NetworkMng::RESULT::NONE)
            break;
        // Copied because the message is shown in a later frame, and the client's fields describe
        // whichever request ran last. The result is kept as an int since the header only
        // forward-declares NetworkMng and cannot name its enum.
        mResult = static_cast<int>(result);
        mServerError = NetworkMng->GetServerError();
        mResponseCode = NetworkMng->GetResponseCode();
        dialog.Hide();
        // Runs once per request, as the state leaves SENT in this same step. mMode is read again
        // here, so it must not change while a request is under way.
        if (result == nv::NetworkMng::RESULT::SUCCESS && mMode == MODE::DELETE_ACCOUNT) {
            // The account is gone on the server: the phone is logged out as by the logout.
            if (LocalAccountData)
                LocalAccountData->RemoveAll();
            else
                SaveData::ForgetAccount();
        }
        mState = result == nv::NetworkMng::RESULT::SUCCESS ? STATE::SUCCESS : STATE::FAILURE;
        break;
    }
    case STATE::WAIT_DIALOG:
        if (dialog.GetResult() != MessageDialogCtrl::RESULT::NONE)
            mState = STATE::IDLE;
        break;
    case STATE::SUCCESS:
        // The progress message was hidden in SENT and shares this dialog, so the closing text
        // waits until its animation is over.
        if (dialog.IsAnimEnd())
            ShowOKOnly(StringTable::GetString(mMode == MODE::CHANGE_PASSWORD ? "password_changed" : "account_deleted"),
                STATE::END_TO_CLOSE);
        break;
    case STATE::FAILURE:
        if (dialog.IsAnimEnd()) {
            ShowOKOnly(ErrorMessage(static_cast<nv::NetworkMng::RESULT>(mResult), mServerError, mResponseCode),
                STATE::WAIT_DIALOG);
        }
        break;
    case STATE::END_TO_CLOSE:
        // Unlike WAIT_DIALOG, the answer also closes the page. IDLE is set first, so the page is
        // ready for its next opening.
        if (dialog.GetResult() != MessageDialogCtrl::RESULT::NONE) {
            mState = STATE::IDLE;
            Main->CloseCurrentScreen();
        }
        break;
    }
}

void AccountPasswordCtrl::RemapReferences(const CloneMap& map)
{
    // Bound again by name in Awake.
    (void)map;
    // With TitleText null again, SetMode on a clone leaves the texts alone until its own Awake.
    TitleText = nullptr;
    DescText = nullptr;
    SubmitButtonText = nullptr;
    PasswordInput = nullptr;
    NewPasswordInput = nullptr;
    NewPasswordGroup = nullptr;
}

} // namespace nv
