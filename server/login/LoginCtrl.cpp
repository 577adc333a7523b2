/*
 * Checks the sign-in form and sends it through the base page's request flow, the counterpart of
 * the registration page. Each page holds a pointer to the other and passes on its mode when
 * switching. The base's Update follows the request and shows the messages named in LOGIN_PAGE.
 */
#include "server/login/LoginCtrl.h"

#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "server/login/AccountRegisterCtrl.h"
#include "ui/screen/ScreenHost.h"
#include "ui/localization/StringTable.h"

namespace nv {

namespace {

    const AccountPageCtrl::Page LOGIN_PAGE { "LoginCtrl", "sign-in", "logging_in", "login_success", AccountPage::LoginErrorMessage, true };

} // namespace

LoginCtrl::LoginCtrl()
    : ComponentT(LOGIN_PAGE)
{
    // GetState depends on this order, since it casts the phase to STATE by number.
    static_assert(IsPhaseOrder(STATE::IDLE, STATE::ON_LOGIN, STATE::WAIT_DIALOG, STATE::LOGIN_SUCCESS, STATE::LOGIN_ERROR,
        STATE::LOGIN_END_TO_NEXT));
}

void LoginCtrl::Connect(const ScreenServices& services)
{
    AccountPageCtrl::Connect(services);
    NetorkMng = &services.Require<nv::NetworkMng>(*this);
}

void LoginCtrl::Awake()
{
    AccountRegisterCtrl = BindInScene<nv::AccountRegisterCtrl>("AccountRegisterCtrl");
    // Accounts are made with at most this many characters.
    BindPage(AccountRegisterCtrl::PASSWORD_MAX);
    Button* login = Bind<Button>("LoginButton");
    Button* toRegister = Bind<Button>("ToAccountRegisterButton");
    login->OnClick = [this] { PushLoginButton(); };
    toRegister->OnClick = [this] { PushToAccountRegisterButton(); };
    // Applies a mode that was set before the buttons were bound.
    SetMode(mMode);
}

void LoginCtrl::SetMode(MODE mode)
{
    mMode = mode;
    ShowModeButtons();
}

void LoginCtrl::OpenScreen()
{
    ClearInputs();
    ResetPage();
}

void LoginCtrl::PushLoginButton()
{
    if (!IsIdle())
        return;
    // Only empty fields are refused here; whether the mail and password are right is for the
    // server to say.
    std::string problem;
    if (MailInput->GetText().empty())
        problem = StringTable::GetString("input_mail");
    else if (PasswordInput->GetText().empty())
        problem = StringTable::GetString("input_pwd");
    SendRequest(problem, [this] { NetorkMng->Login(mMailAddr, mPassword); });
}

void LoginCtrl::PushToAccountRegisterButton()
{
    // Raise, set the mode, then open: the registration page's description and buttons depend on
    // the mode.
    AccountPage::BringAbove(AccountRegisterCtrl->Owner(), Owner());
    AccountRegisterCtrl->SetMode(mMode);
    Main->OpenNext(AccountRegisterCtrl);
}

void LoginCtrl::RemapReferences(const CloneMap& map)
{
    // Bound again by name in Awake.
    AccountPageCtrl::RemapReferences(map);
    AccountRegisterCtrl = nullptr;
}

} // namespace nv
