#pragma once

#include "engine/core/Component.h"
#include "server/login/AccountPage.h"

namespace nv {

class AccountRegisterCtrl;
class LoginCtrl;
class Main;
class Text;

// The development scene's launcher: opens the registration page in INITIAL or EVERY_DAY mode and
// the sign-in page in BY_PROFILE mode, as the top screen and the profile page would, and shows
// the account the profile holds. Its card "AccountDevPanel" is shown while the root page is in
// front; its buttons are "OpenInitialButton", "OpenEveryDayButton" and "OpenByProfileButton", the
// account line "AccountText".
class AccountDevCtrl : public ComponentT<AccountDevCtrl> {
public:
    nv::Main* Main = nullptr;
    nv::AccountRegisterCtrl* AccountRegisterCtrl = nullptr;
    nv::LoginCtrl* LoginCtrl = nullptr;
    Text* AccountText = nullptr;
    GameObject* AccountDevPanel = nullptr;

    void OpenRegister(AccountPage::MODE mode);
    void OpenLogin(AccountPage::MODE mode);

    void Awake() override;
    void Update(float dt) override;
    void RemapReferences(const CloneMap& map) override;
};

} // namespace nv
