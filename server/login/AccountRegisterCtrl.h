#pragma once

#include "engine/ui/ScrollRect.h"
#include "server/net/NetworkMng.h"
#include "server/login/AccountPageCtrl.h"

#include <string>

namespace nv {

class Button;
class InputField;
class LoginCtrl;
class Text;

// The account registration page: checks mail, password and name, signs up on the account
// server and reports the outcome in one message. Opened by the top screen at first start and by
// the daily reminder; switches to the sign-in page and back, taking its mode along.
//
// Layout (layouts/account_register.json): root "AccountRegisterCtrl" with "ScrollRect",
// "BackButton", "DescText", "LaterButton", "MailInput", "PasswordInput", "NameInput",
// "RegisterButton" and "ToLoginButton".
class AccountRegisterCtrl : public ComponentT<AccountRegisterCtrl, AccountPageCtrl> {
public:
    enum class STATE {
        IDLE = 0,
        ON_REGISTER = 1,
        WAIT_DIALOG = 2,
        REGISTER_SUCCESS = 3,
        REGISTER_ERROR = 4,
        REGISTER_END_TO_NEXT = 5,
    };

    static constexpr int PASSWORD_MIN = 8;
    static constexpr int PASSWORD_MAX = 16;
    static constexpr int NAME_MIN = 1;
    // NAME_MAX itself is a POSIX macro (<limits.h>) and cannot be a member name.
    static constexpr int NAME_LENGTH_MAX = 32;

    nv::NetworkMng* NetworkMng = nullptr;
    nv::LoginCtrl* LoginCtrl = nullptr;
    Text* DescText = nullptr;
    InputField* NameInput = nullptr;
    Button* RegisterButton = nullptr;

    AccountRegisterCtrl();

    void SetMode(MODE mode) override;
    STATE GetState() const { return static_cast<STATE>(mPhase); }

    using ScreenCtrl::OpenScreen;
    void OpenScreen() override;

    void PushRegisterButton();
    void PushToLoginButton();

    void Connect(const ScreenServices& services) override;
    void Awake() override;
    void RemapReferences(const CloneMap& map) override;

protected:
    nv::NetworkMng* Server() const override { return NetworkMng; }

private:
    std::string mName;
};

} // namespace nv
