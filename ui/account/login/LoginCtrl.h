#pragma once

#include "server/net/NetworkMng.h"
#include "ui/account/login/AccountPage.h"
#include "engine/ui/ScrollRect.h"
#include "ui/frame/ScreenCtrl.h"

#include <cstdint>
#include <string>

namespace nv {

class AccountRegisterCtrl;
class Button;
class InputField;
class Main;

// The sign-in page: checks mail and password, signs in on the account server and reports the
// outcome in one message. Opened by the profile page, or from the registration page, whose mode
// it takes over.
//
// Layout (layouts/login.json): root "LoginCtrl" with "ScrollRect", "BackButton", "LaterButton",
// "MailInput", "PasswordInput", "LoginButton" and "ToAccountRegisterButton".
class LoginCtrl : public ComponentT<LoginCtrl, ScreenCtrl> {
public:
    using MODE = AccountPage::MODE;
    enum class STATE {
        IDLE = 0,
        ON_LOGIN = 1,
        WAIT_DIALOG = 2,
        LOGIN_SUCCESS = 3,
        LOGIN_ERROR = 4,
        LOGIN_END_TO_NEXT = 5,
    };

    nv::Main* Main = nullptr;
    // The account server client.
    nv::NetworkMng* NetorkMng = nullptr;
    nv::AccountRegisterCtrl* AccountRegisterCtrl = nullptr;
    Button* BackButton = nullptr;
    Button* LaterButton = nullptr;
    nv::ScrollRect* ScrollRect = nullptr;
    InputField* MailInput = nullptr;
    InputField* PasswordInput = nullptr;

    void SetMode(MODE mode);
    MODE GetMode() const { return mMode; }
    STATE GetState() const { return mState; }

    using ScreenCtrl::CloseScreen;
    using ScreenCtrl::OpenScreen;
    void OpenScreen() override;
    void CloseScreen() override;

    void PushLoginButton();
    void PushToAccountRegisterButton();
    void PushLaterButton();
    void PushBackButton();

    void Awake() override;
    void Update(float dt) override;
    void RemapReferences(const CloneMap& map) override;

private:
    void ShowOKOnly(const std::string& message);
    void ForgetSecrets();

    STATE mState = STATE::IDLE;
    nv::NetworkMng::RESULT mRegisterResult = nv::NetworkMng::RESULT::NONE;
    int mServerError = 0;
    int64_t mResponseCode = 0;
    std::string mMailAddr;
    std::string mPassword;
    MODE mMode = MODE::INITIAL;
};

} // namespace nv
