/*
 * Drives the sign-in form through the same kind of state machine as the registration page.
 * PushLoginButton validates the input and hands it to the network client, and Update carries the
 * attempt from polling through the closing of the progress message to the final message. Each step
 * is taken in a separate update, so nothing here blocks. The two pages hold pointers to each other
 * and pass the mode across when the user switches between them.
 */
#include "ui/account/login/LoginCtrl.h"

#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "platform/DebugLog.h"
#include "ui/account/login/AccountRegisterCtrl.h"
#include "ui/dialogs/MessageDialogCtrl.h"
#include "ui/frame/Main.h"
#include "ui/frame/UtilScreen.h"
#include "ui/localization/StringTable.h"

#include <algorithm>

namespace nv {

void LoginCtrl::Awake()
{
    Main = BindInScene<nv::Main>("Main");
    NetorkMng = BindInScene<nv::NetworkMng>("NetworkMng");
    // Found in the scene rather than under this page, as the registration page is a screen of its
    // own.
    AccountRegisterCtrl = BindInScene<nv::AccountRegisterCtrl>("AccountRegisterCtrl");
    BackButton = Bind<Button>("BackButton");
    LaterButton = Bind<Button>("LaterButton");
    ScrollRect = Bind<nv::ScrollRect>("ScrollRect");
    MailInput = Bind<InputField>("MailInput");
    PasswordInput = Bind<InputField>("PasswordInput");
    Button* login = Bind<Button>("LoginButton");
    Button* toRegister = Bind<Button>("ToAccountRegisterButton");

    // Accounts are made with at most this many characters, and the field is masked whatever the
    // layout says.
    PasswordInput->SetContentType(InputField::CONTENT_TYPE::PASSWORD);
    // Before "::" only types and namespaces are looked up, so this names the class and not the
    // pointer member of the same name.
    PasswordInput->SetCharacterLimit(AccountRegisterCtrl::PASSWORD_MAX);

    BackButton->OnClick = [this] { PushBackButton(); };
    LaterButton->OnClick = [this] { PushLaterButton(); };
    login->OnClick = [this] { PushLoginButton(); };
    toRegister->OnClick = [this] { PushToAccountRegisterButton(); };
    // Buttons bound just now take on the mode, which may have been set while they were still null.
    SetMode(mMode);
}

void LoginCtrl::SetMode(MODE mode)
{
    mMode = mode;
    if (BackButton)
        BackButton->Owner().SetActive(AccountPage::IsBackButtonShown(mode));
    if (LaterButton)
        LaterButton->Owner().SetActive(AccountPage::IsLaterButtonShown(mode));
}

void LoginCtrl::OpenScreen()
{
    AccountPage::Clear(MailInput);
    AccountPage::Clear(PasswordInput);
    // Also covers a password left from an attempt that never reached its answer.
    ForgetSecrets();
    PasswordInput->SetPlaceholder(StringTable::GetString("hint_password"));
    Util::ScrollReset(ScrollRect);
    mState = STATE::IDLE;
}

void LoginCtrl::CloseScreen()
{
    // Nothing typed outlives the page's time in front.
    AccountPage::Clear(PasswordInput);
    ForgetSecrets();
}

void LoginCtrl::ForgetSecrets()
{
    // Zeroed before the length is reset, as clear() would leave the old characters in the string's
    // storage.
    std::fill(mPassword.begin(), mPassword.end(), '\0');
    mPassword.clear();
}

void LoginCtrl::ShowOKOnly(const std::string& message)
{
    if (MessageDialogCtrl* dialog = AccountPage::MessageDialog(Main, Owner()))
        dialog->ShowOKOnly(message);
    else
        DebugLog::Error("LoginCtrl: no message dialog for: " + message);
}

void LoginCtrl::PushLoginButton()
{
    // Presses during a running sign-in or an open message are dropped.
    if (mState != STATE::IDLE)
        return;
    if (MailInput->GetText().empty()) {
        ShowOKOnly(StringTable::GetString("input_mail"));
        mState = STATE::WAIT_DIALOG;
        return;
    }
    // Only emptiness is checked. The minimum length of the registration page is not applied, so a
    // five-character password is sent and the server decides.
    if (PasswordInput->GetText().empty()) {
        ShowOKOnly(StringTable::GetString("input_pwd"));
        mState = STATE::WAIT_DIALOG;
        return;
    }
    MessageDialogCtrl* dialog = AccountPage::MessageDialog(Main, Owner());
    // With no dialog to report through, nothing is copied or sent and the page stays idle.
    if (!dialog) {
        DebugLog::Error("LoginCtrl: no message dialog; the sign-in is not sent");
        return;
    }
    mMailAddr = MailInput->GetText();
    mPassword = PasswordInput->GetText();
    NetorkMng->Login(mMailAddr, mPassword);
    dialog->ShowMessageOnly(StringTable::GetString("logging_in"));
    // From here Update watches the request; the password copy is kept until the result arrives.
    mState = STATE::ON_LOGIN;
}

void LoginCtrl::PushToAccountRegisterButton()
{
    AccountPage::BringAbove(AccountRegisterCtrl->Owner(), Owner());
    // Set before opening, so the other page shows the right description and buttons from the
    // start.
    AccountRegisterCtrl->SetMode(mMode);
    Main->OpenNext(AccountRegisterCtrl);
}

void LoginCtrl::PushLaterButton() { Main->CloseCurrentScreen(); }

void LoginCtrl::PushBackButton() { Main->CloseCurrentScreen(); }

void LoginCtrl::Update(float dt)
{
    (void)dt;
    MessageDialogCtrl* dialog = AccountPage::MessageDialog(Main, Owner());
    switch (mState) {
    case STATE::IDLE:
        // The key acts only where the on-screen back button is visible, so it cannot leave a page
        // whose mode offers no way back.
        if (Util::IsPushAndroidBackButton() && BackButton->Owner().ActiveSelf())
            PushBackButton();
        break;
    case STATE::ON_LOGIN: {
        const nv::NetworkMng::RESULT result = NetorkMng->GetResult();
        // Still running: leave the state alone and poll again at the next update.
        if (result == nv::NetworkMng::RESULT::NONE)
            break;
        mRegisterResult = result;
        mResponseCode = NetorkMng->GetResponseCode();
        mServerError = NetorkMng->GetServerError();
        // Success or failure, the request is over and the copy has no further use; a retry reads
        // the field again.
        ForgetSecrets();
        if (dialog)
            dialog->Hide();
        // Only the state changes here. The message waits for a later update, because the dialog
        // has just been told to hide.
        mState = result == nv::NetworkMng::RESULT::SUCCESS ? STATE::LOGIN_SUCCESS : STATE::LOGIN_ERROR;
        break;
    }
    case STATE::WAIT_DIALOG:
        if (!dialog || dialog->GetResult() != MessageDialogCtrl::RESULT::NONE)
            mState = STATE::IDLE;
        break;
    case STATE::LOGIN_SUCCESS:
        // Showing the result earlier would collide with the progress message that is still
        // animating out.
        if (!dialog || dialog->IsAnimEnd()) {
            ShowOKOnly(StringTable::GetString("login_success"));
            mState = STATE::LOGIN_END_TO_NEXT;
        }
        break;
    case STATE::LOGIN_ERROR:
        if (!dialog || dialog->IsAnimEnd()) {
            ShowOKOnly(AccountPage::LoginErrorMessage(mRegisterResult, mServerError, mResponseCode));
            // Once the message is answered the form becomes idle, with the typed mail and password
            // still in place.
            mState = STATE::WAIT_DIALOG;
        }
        break;
    case STATE::LOGIN_END_TO_NEXT:
        // The page closes only after the success message has been answered, or straight away when
        // there is no dialog.
        if (!dialog || dialog->GetResult() != MessageDialogCtrl::RESULT::NONE) {
            // Must be set before the screen closes, so that whatever runs next already sees that
            // the user signed in rather than registered.
            AccountPage::SetIsFromLogin(true);
            mState = STATE::IDLE;
            Main->CloseCurrentScreen();
        }
        break;
    }
}

void LoginCtrl::RemapReferences(const CloneMap& map)
{
    // Bound again by name in Awake.
    (void)map;
    // Cleared so that a stale pointer cannot reach another page's controls before Awake runs.
    Main = nullptr;
    NetorkMng = nullptr;
    AccountRegisterCtrl = nullptr;
    BackButton = nullptr;
    LaterButton = nullptr;
    ScrollRect = nullptr;
    MailInput = nullptr;
    PasswordInput = nullptr;
}

} // namespace nv
