#pragma once

#include "ui/screen/ScreenCtrl.h"
#include "ui/screen/ScreenServices.h"

#include <string>

namespace nv {

class Button;
class GameObject;
class InputField;
class LocalAccountData;
class NetworkMng;
class ScreenHost;
class Text;

// The page that asks for the account's password before a change of password or the account's
// deletion, reached from the profile page. A new password revokes every credential of the
// account and the fresh one is stored; a deletion removes the account on the server and then
// the account's data from the phone, as a logout does. Either ends in one OK message and
// closes the page; a refusal shows its message and the page waits again.
//
// Layout: "TitleText", "DescText", "PasswordInput", "NewPasswordGroup" (its label and
// "NewPasswordInput"), "SubmitButton" with "SubmitButtonText", "BackButton".
class AccountPasswordCtrl : public ComponentT<AccountPasswordCtrl, ScreenCtrl>, public ConnectsToServices {
public:
    using ScreenCtrl::CloseScreen;
    using ScreenCtrl::OpenScreen;

    enum class MODE { CHANGE_PASSWORD = 0, DELETE_ACCOUNT = 1 };
    enum class STATE { IDLE = 0, SENT = 1, WAIT_DIALOG = 2, SUCCESS = 3, FAILURE = 4, END_TO_CLOSE = 5 };

    static constexpr int PASSWORD_MIN = 8;
    static constexpr int PASSWORD_MAX = 16;

    ScreenHost* Main = nullptr;
    nv::NetworkMng* NetworkMng = nullptr;
    nv::LocalAccountData* LocalAccountData = nullptr;
    Text* TitleText = nullptr;
    Text* DescText = nullptr;
    Text* SubmitButtonText = nullptr;
    InputField* PasswordInput = nullptr;
    InputField* NewPasswordInput = nullptr;
    GameObject* NewPasswordGroup = nullptr;

    // Before the page is opened.
    void SetMode(MODE mode);
    MODE GetMode() const { return mMode; }
    STATE GetState() const { return mState; }

    void PushSubmitButton();
    void PushBackButton();

    void Connect(const ScreenServices& services) override;
    void Awake() override;
    void OpenScreen() override;
    void CloseScreen() override;
    void Update(float dt) override;
    void RemapReferences(const CloneMap& map) override;

private:
    void ShowTexts();
    void ClearInputs();
    // An OK-only message; the page waits for it in `next`.
    void ShowOKOnly(const std::string& message, STATE next);

    MODE mMode = MODE::CHANGE_PASSWORD;
    STATE mState = STATE::IDLE;
    int mServerError = 0;
    int64_t mResponseCode = 0;
    int mResult = 0;
};

} // namespace nv
