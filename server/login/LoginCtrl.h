#pragma once

#include "engine/ui/ScrollRect.h"
#include "server/net/NetworkMng.h"
#include "server/login/AccountPageCtrl.h"

namespace nv {

class AccountRegisterCtrl;

// The sign-in page: checks mail and password, signs in on the account server and reports the
// outcome in one message. Opened by the profile page, or from the registration page, whose mode
// it takes over.
//
// Layout (layouts/login.json): root "LoginCtrl" with "ScrollRect", "BackButton", "LaterButton",
// "MailInput", "PasswordInput", "LoginButton" and "ToAccountRegisterButton".
class LoginCtrl : public ComponentT<LoginCtrl, AccountPageCtrl> {
public:
    enum class STATE {
        IDLE = 0,
        ON_LOGIN = 1,
        WAIT_DIALOG = 2,
        LOGIN_SUCCESS = 3,
        LOGIN_ERROR = 4,
        LOGIN_END_TO_NEXT = 5,
    };

    // The account server client.
    nv::NetworkMng* NetorkMng = nullptr;
    nv::AccountRegisterCtrl* AccountRegisterCtrl = nullptr;

    LoginCtrl();

    void SetMode(MODE mode) override;
    STATE GetState() const { return static_cast<STATE>(mPhase); }

    using ScreenCtrl::OpenScreen;
    void OpenScreen() override;

    void PushLoginButton();
    void PushToAccountRegisterButton();

    void Connect(const ScreenServices& services) override;
    void Awake() override;
    void RemapReferences(const CloneMap& map) override;

protected:
    nv::NetworkMng* Server() const override { return NetorkMng; }
};

} // namespace nv
