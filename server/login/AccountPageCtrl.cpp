/*
 * Steps an account page's request through mPhase, one check per Update. SendRequest leaves idle
 * either for the server's answer or, when the input is refused, for the user to dismiss a message;
 * Update then polls the server client and the shared message dialog until the page is idle again
 * or closes. Connect must run before BindPage, and BindPage before the input fields are used. The
 * derived page supplies its client through Server() and its texts and outcome flag through mPage.
 */
#include "server/login/AccountPageCtrl.h"

#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "platform/DebugLog.h"
#include "ui/dialogs/MessageDialogCtrl.h"
#include "ui/screen/ScreenHost.h"
#include "ui/screen/UtilScreen.h"
#include "ui/localization/StringTable.h"

#include <algorithm>

namespace nv {

void AccountPageCtrl::Connect(const ScreenServices& services) { Main = &services.Host(); }

void AccountPageCtrl::BindPage(int passwordMax)
{
    // Server() returns the derived page's own pointer, so that page's Connect must have filled it
    // by now.
    RequireConnected(*this, Main, "screen host");
    RequireConnected(*this, Server(), "account client");
    BackButton = Bind<Button>("BackButton");
    LaterButton = Bind<Button>("LaterButton");
    ScrollRect = Bind<nv::ScrollRect>("ScrollRect");
    MailInput = Bind<InputField>("MailInput");
    PasswordInput = Bind<InputField>("PasswordInput");

    PasswordInput->SetContentType(InputField::CONTENT_TYPE::PASSWORD);
    PasswordInput->SetCharacterLimit(passwordMax);

    BackButton->OnClick = [this] { PushBackButton(); };
    LaterButton->OnClick = [this] { PushLaterButton(); };
}

void AccountPageCtrl::ShowModeButtons()
{
    // The mode can be set before the buttons are bound; then only mMode is kept, and the SetMode
    // call in the page's Awake applies it.
    if (BackButton)
        BackButton->Owner().SetActive(AccountPage::IsBackButtonShown(mMode));
    if (LaterButton)
        LaterButton->Owner().SetActive(AccountPage::IsLaterButtonShown(mMode));
}

void AccountPageCtrl::ClearInputs()
{
    AccountPage::Clear(MailInput);
    AccountPage::Clear(PasswordInput);
    ForgetSecrets();
    PasswordInput->SetPlaceholder(StringTable::GetString("hint_password"));
}

void AccountPageCtrl::ResetPage()
{
    Util::ScrollReset(ScrollRect);
    mPhase = PHASE::IDLE;
}

void AccountPageCtrl::CloseScreen()
{
    // Nothing typed outlives the page's time in front.
    AccountPage::Clear(PasswordInput);
    ForgetSecrets();
}

void AccountPageCtrl::ForgetSecrets()
{
    // clear() alone sets the length to zero and leaves the characters in the buffer, so they are
    // overwritten first.
    std::fill(mPassword.begin(), mPassword.end(), '\0');
    mPassword.clear();
}

void AccountPageCtrl::ShowOKOnly(const std::string& message)
{
    Main->MessageDialog().ShowOKOnly(message);
}

void AccountPageCtrl::SendRequest(const std::string& problem, const std::function<void()>& send)
{
    if (!problem.empty()) {
        ShowOKOnly(problem);
        mPhase = PHASE::WAIT_DIALOG;
        return;
    }
    // Stored before send() runs, because the pages' callbacks read these members. Refused input
    // never gets here, and its text stays in the fields for correction.
    mMailAddr = MailInput->GetText();
    mPassword = PasswordInput->GetText();
    send();
    Main->MessageDialog().ShowMessageOnly(StringTable::GetString(mPage.progressKey));
    mPhase = PHASE::SENT;
}

void AccountPageCtrl::PushLaterButton() { Main->CloseCurrentScreen(); }

void AccountPageCtrl::PushBackButton() { Main->CloseCurrentScreen(); }

void AccountPageCtrl::Update(float dt)
{
    (void)dt;
    MessageDialogCtrl& dialog = Main->MessageDialog();
    switch (mPhase) {
    case PHASE::IDLE:
        // The device's back key follows the visible button: in INITIAL mode the button is hidden,
        // so the key does not close the page.
        if (Util::IsPushAndroidBackButton() && BackButton->Owner().ActiveSelf())
            PushBackButton();
        break;
    case PHASE::SENT: {
        nv::NetworkMng* server = Server();
        const nv::NetworkMng::RESULT result = server->GetResult();
        if (result == nv::NetworkMng::RESULT::NONE)
            break;
        // The outcome is copied now because the message is built in a later Update, from these
        // members.
        mRequestResult = result;
        mResponseCode = server->GetResponseCode();
        mServerError = server->GetServerError();
        ForgetSecrets();
        dialog.Hide();
        mPhase = result == nv::NetworkMng::RESULT::SUCCESS ? PHASE::SUCCESS : PHASE::FAILURE;
        break;
    }
    case PHASE::WAIT_DIALOG:
        if (dialog.GetResult() != MessageDialogCtrl::RESULT::NONE)
            mPhase = PHASE::IDLE;
        break;
    case PHASE::SUCCESS:
        // The progress message was hidden on leaving SENT; the same dialog is used again only once
        // its animation has ended.
        if (dialog.IsAnimEnd()) {
            ShowOKOnly(StringTable::GetString(mPage.successKey));
            mPhase = PHASE::END_TO_NEXT;
        }
        break;
    case PHASE::FAILURE:
        if (dialog.IsAnimEnd()) {
            ShowOKOnly(mPage.errorMessage(mRequestResult, mServerError, mResponseCode));
            mPhase = PHASE::WAIT_DIALOG;
        }
        break;
    case PHASE::END_TO_NEXT:
        if (dialog.GetResult() != MessageDialogCtrl::RESULT::NONE) {
            // Stored before the page closes, so the outcome is in place for whatever comes to the
            // front.
            AccountPage::SetIsFromLogin(mPage.isLogin);
            mPhase = PHASE::IDLE;
            Main->CloseCurrentScreen();
        }
        break;
    }
}

void AccountPageCtrl::RemapReferences(const CloneMap& map)
{
    // Bound again by name in Awake; the frame and the services stay the scene's.
    (void)map;
    BackButton = nullptr;
    LaterButton = nullptr;
    ScrollRect = nullptr;
    MailInput = nullptr;
    PasswordInput = nullptr;
}

} // namespace nv
