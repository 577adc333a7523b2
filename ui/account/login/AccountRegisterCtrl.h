#pragma once

#include "server/net/NetworkMng.h"
#include "ui/account/login/AccountPage.h"
#include "engine/ui/ScrollRect.h"
#include "ui/frame/ScreenCtrl.h"

#include <cstdint>
#include <string>

namespace nv {

class Button;
class InputField;
class LoginCtrl;
class Main;
class Text;

// The account registration page: checks mail, password and name, signs up on the account
// server and reports the outcome in one message. Opened by the top screen at first start and by
// the daily reminder; switches to the sign-in page and back, taking its mode along.
//
// Layout (layouts/account_register.json): root "AccountRegisterCtrl" with "ScrollRect",
// "BackButton", "DescText", "LaterButton", "MailInput", "PasswordInput", "NameInput",
// "RegisterButton" and "ToLoginButton".
class AccountRegisterCtrl : public ComponentT<AccountRegisterCtrl, ScreenCtrl> {
public:
    using MODE = AccountPage::MODE;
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

    nv::Main* Main = nullptr;
    nv::NetworkMng* NetworkMng = nullptr;
    nv::LoginCtrl* LoginCtrl = nullptr;
    nv::ScrollRect* ScrollRect = nullptr;
    Button* BackButton = nullptr;
    Text* DescText = nullptr;
    Button* LaterButton = nullptr;
    InputField* MailInput = nullptr;
    InputField* PasswordInput = nullptr;
    InputField* NameInput = nullptr;
    Button* RegisterButton = nullptr;

    void SetMode(MODE mode);
    MODE GetMode() const { return mMode; }
    STATE GetState() const { return mState; }

    using ScreenCtrl::CloseScreen;
    using ScreenCtrl::OpenScreen;
    void OpenScreen() override;
    void CloseScreen() override;

    void PushRegisterButton();
    void PushToLoginButton();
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
    std::string mName;
    MODE mMode = MODE::INITIAL;
};

} // namespace nv
