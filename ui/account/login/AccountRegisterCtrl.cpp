/*
 * Runs the registration form as a small state machine. PushRegisterButton checks the fields and
 * starts the request; Update then polls NetworkMng for the answer, hides the progress message,
 * waits for its animation and shows the outcome. mState decides whether a register press counts
 * and what Update looks at. Awake has to bind the controls before the page is opened, though
 * SetMode may come earlier. A failure leads back to the form, while a success closes the page once
 * its message is dismissed.
 */
#include "ui/account/login/AccountRegisterCtrl.h"

#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"
#include "platform/DebugLog.h"
#include "platform/Format.h"
#include "server/util/Util.h"
#include "storage/savedata/SaveData.h"
#include "ui/account/login/LoginCtrl.h"
#include "ui/dialogs/MessageDialogCtrl.h"
#include "ui/frame/Main.h"
#include "ui/frame/UtilScreen.h"
#include "ui/localization/StringTable.h"

#include <algorithm>

namespace nv {

void AccountRegisterCtrl::Awake()
{
    // Several members carry the name of their own type and hide it inside the class, hence the
    // nv:: in the template arguments.
    Main = BindInScene<nv::Main>("Main");
    NetworkMng = BindInScene<nv::NetworkMng>("NetworkMng");
    LoginCtrl = BindInScene<nv::LoginCtrl>("LoginCtrl");
    ScrollRect = Bind<nv::ScrollRect>("ScrollRect");
    BackButton = Bind<Button>("BackButton");
    DescText = Bind<Text>("DescText");
    LaterButton = Bind<Button>("LaterButton");
    MailInput = Bind<InputField>("MailInput");
    PasswordInput = Bind<InputField>("PasswordInput");
    NameInput = Bind<InputField>("NameInput");
    RegisterButton = Bind<Button>("RegisterButton");
    Button* toLogin = Bind<Button>("ToLoginButton");

    // The limits and the masking are the page's own, whatever the layout says.
    PasswordInput->SetContentType(InputField::CONTENT_TYPE::PASSWORD);
    PasswordInput->SetCharacterLimit(PASSWORD_MAX);
    NameInput->SetCharacterLimit(NAME_LENGTH_MAX);

    BackButton->OnClick = [this] { PushBackButton(); };
    LaterButton->OnClick = [this] { PushLaterButton(); };
    RegisterButton->OnClick = [this] { PushRegisterButton(); };
    toLogin->OnClick = [this] { PushToLoginButton(); };
    // Applies a mode that was stored before the controls were bound.
    SetMode(mMode);
}

// Works before Awake as well: the mode is stored, and controls still null are skipped until Awake
// calls this again.
void AccountRegisterCtrl::SetMode(MODE mode)
{
    mMode = mode;
    if (BackButton)
        BackButton->Owner().SetActive(AccountPage::IsBackButtonShown(mode));
    if (LaterButton)
        LaterButton->Owner().SetActive(AccountPage::IsLaterButtonShown(mode));
    if (DescText)
        DescText->SetText(StringTable::GetString(mode == MODE::EVERY_DAY ? "necessary_register2" : "necessary_register"));
}

void AccountRegisterCtrl::OpenScreen()
{
    AccountPage::Clear(MailInput);
    AccountPage::Clear(PasswordInput);
    AccountPage::Clear(NameInput);
    ForgetSecrets();
    PasswordInput->SetPlaceholder(StringTable::GetString("hint_password"));
    // The description is looked up again: the table may have been loaded after SetMode.
    SetMode(mMode);
    Util::ScrollReset(ScrollRect);
    mState = STATE::IDLE;
}

void AccountRegisterCtrl::CloseScreen()
{
    // Nothing typed outlives the page's time in front.
    AccountPage::Clear(PasswordInput);
    ForgetSecrets();
}

void AccountRegisterCtrl::ForgetSecrets()
{
    // clear() alone resets the length and leaves the characters in the buffer, so they are
    // overwritten first. This concerns only the page's own copy; the text in PasswordInput is
    // cleared by OpenScreen and CloseScreen.
    std::fill(mPassword.begin(), mPassword.end(), '\0');
    mPassword.clear();
}

void AccountRegisterCtrl::ShowOKOnly(const std::string& message)
{
    if (MessageDialogCtrl* dialog = AccountPage::MessageDialog(Main, Owner()))
        dialog->ShowOKOnly(message);
    else
        DebugLog::Error("AccountRegisterCtrl: no message dialog for: " + message);
}

void AccountRegisterCtrl::PushRegisterButton()
{
    // A second press while a request or a message is pending must not start another registration.
    if (mState != STATE::IDLE)
        return;
    // The first check that fails supplies the message. Lengths are counted in code points, not
    // bytes: seven two-byte characters make 14 bytes but are still refused as shorter than 8.
    std::string message;
    if (MailInput->GetText().empty())
        message = StringTable::GetString("input_mail");
    else if (PasswordInput->GetText().empty())
        message = StringTable::GetString("input_pwd");
    else if (Utf8::CountCodePoints(PasswordInput->GetText()) < static_cast<size_t>(PASSWORD_MIN))
        message = Format(StringTable::GetString("pwd_length_confirm"), PASSWORD_MIN);
    else if (Utf8::CountCodePoints(NameInput->GetText()) < static_cast<size_t>(NAME_MIN))
        message = StringTable::GetString("input_full_name");
    if (!message.empty()) {
        ShowOKOnly(message);
        // Update returns to IDLE once the message is answered, or at its next call if there was no
        // dialog to show it.
        mState = STATE::WAIT_DIALOG;
        return;
    }

    // Fetched before anything is sent, because the progress and the outcome are both shown through
    // it. Without one the state stays IDLE and the button can be pressed again.
    MessageDialogCtrl* dialog = AccountPage::MessageDialog(Main, Owner());
    if (!dialog) {
        DebugLog::Error("AccountRegisterCtrl: no message dialog; the registration is not sent");
        return;
    }
    mMailAddr = MailInput->GetText();
    mPassword = PasswordInput->GetText();
    mName = NameInput->GetText();
    // The remembered band's address as stored, letter case and all; anything but a whole address
    // is sent as none.
    const auto device = SaveData::LoadPrevConnectDevice();
    // The entry is dereferenced only after IsMacAddrValid has accepted it.
    const std::string macAddr = Util::IsMacAddrValid(device[0]) ? *device[0] : std::string();
    NetworkMng->Register(mMailAddr, mPassword, mName, macAddr);
    dialog->ShowMessageOnly(StringTable::GetString("registering"));
    mState = STATE::ON_REGISTER;
}

void AccountRegisterCtrl::PushToLoginButton()
{
    // The sign-in page is placed above this one and given the mode before it opens, so it appears
    // with the matching buttons.
    AccountPage::BringAbove(LoginCtrl->Owner(), Owner());
    LoginCtrl->SetMode(mMode);
    Main->OpenNext(LoginCtrl);
}

void AccountRegisterCtrl::PushLaterButton() { Main->CloseCurrentScreen(); }

void AccountRegisterCtrl::PushBackButton() { Main->CloseCurrentScreen(); }

void AccountRegisterCtrl::Update(float dt)
{
    (void)dt;
    // Looked up at each update and possibly null. The waiting states treat a missing dialog as
    // already finished, so the page cannot get stuck in them.
    MessageDialogCtrl* dialog = AccountPage::MessageDialog(Main, Owner());
    switch (mState) {
    case STATE::IDLE:
        // In a mode that hides the back button, the Android back key does nothing here either.
        if (Util::IsPushAndroidBackButton() && BackButton->Owner().ActiveSelf())
            PushBackButton();
        break;
    case STATE::ON_REGISTER: {
        const nv::NetworkMng::RESULT result = NetworkMng->GetResult();
        // NONE means there is no answer yet; the state stays and the next update asks again.
        if (result == nv::NetworkMng::RESULT::NONE)
            break;
        // The outcome is copied now because its message is built in a later update, after the
        // progress dialog has gone.
        mRegisterResult = result;
        mResponseCode = NetworkMng->GetResponseCode();
        mServerError = NetworkMng->GetServerError();
        ForgetSecrets();
        if (dialog)
            dialog->Hide();
        mState = result == nv::NetworkMng::RESULT::SUCCESS ? STATE::REGISTER_SUCCESS : STATE::REGISTER_ERROR;
        break;
    }
    case STATE::WAIT_DIALOG:
        if (!dialog || dialog->GetResult() != MessageDialogCtrl::RESULT::NONE)
            mState = STATE::IDLE;
        break;
    case STATE::REGISTER_SUCCESS:
        // The same dialog object is used again, so its closing animation has to end before the new
        // message is shown.
        if (!dialog || dialog->IsAnimEnd()) {
            ShowOKOnly(StringTable::GetString("success_register"));
            mState = STATE::REGISTER_END_TO_NEXT;
        }
        break;
    case STATE::REGISTER_ERROR:
        if (!dialog || dialog->IsAnimEnd()) {
            ShowOKOnly(AccountPage::RegisterErrorMessage(mRegisterResult, mServerError, mResponseCode));
            // Shares the exit of the input checks: after the answer the form is idle again with
            // its fields untouched, ready for another try.
            mState = STATE::WAIT_DIALOG;
        }
        break;
    case STATE::REGISTER_END_TO_NEXT:
        if (!dialog || dialog->GetResult() != MessageDialogCtrl::RESULT::NONE) {
            // Records that the account came from registration; LoginCtrl sets the same flag to
            // true. The state is reset before closing so that the page is not left in its final
            // step.
            AccountPage::SetIsFromLogin(false);
            mState = STATE::IDLE;
            Main->CloseCurrentScreen();
        }
        break;
    }
}

void AccountRegisterCtrl::RemapReferences(const CloneMap& map)
{
    // Bound again by name in Awake.
    (void)map;
    // No pointer taken over from another object may be used before Awake binds this one's own;
    // SetMode tolerates the nulls meanwhile.
    Main = nullptr;
    NetworkMng = nullptr;
    LoginCtrl = nullptr;
    ScrollRect = nullptr;
    BackButton = nullptr;
    DescText = nullptr;
    LaterButton = nullptr;
    MailInput = nullptr;
    PasswordInput = nullptr;
    NameInput = nullptr;
    RegisterButton = nullptr;
}

} // namespace nv
