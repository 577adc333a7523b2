/*
 * Opens the pages of a development scene from launcher buttons and keeps a line of stored state up
 * to date. Each click goes through OpenPage, which finds the page in the scene by name and hands
 * it to Main. The buttons are used as soon as they are bound, so they must exist before Awake
 * runs.
 */
#include "devtools/profile/ProfileDevCtrl.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "storage/savedata/SaveData.h"
#include "server/profile/InitialSettingCtrl.h"
#include "ui/frame/Main.h"
#include "ui/screen/ScreenCtrl.h"

#include <string>

namespace nv {

void ProfileDevCtrl::Awake()
{
    mMain = BindInScene<nv::Main>("Main");
    mStatusText = Bind<Text>("ProfileDevStatusText");
    Bind<Button>("OpenInitialFromLoginButton")->OnClick = [this] { OpenInitialSetting(true); };
    Bind<Button>("OpenInitialFromRegisterButton")->OnClick = [this] { OpenInitialSetting(false); };
    Bind<Button>("OpenProfileButton")->OnClick = [this] { OpenPage("ProfileSettingCtrl"); };
    Bind<Button>("OpenPrivacyButton")->OnClick = [this] { OpenPage("PrivacyPolicyCtrl"); };
    Bind<Button>("OpenInformationButton")->OnClick = [this] { OpenPage("InfoTextCtrl"); };
    Bind<Button>("OpenLicenseButton")->OnClick = [this] { OpenPage("LicenseTextCtrl"); };
}

void ProfileDevCtrl::Update(float dt)
{
    (void)dt;
    // Read again on each update, so what a page stores shows up here without any notification.
    const auto profile = SaveData::GetProfile();
    std::string status = std::string("policy ") + (SaveData::IsPrivacyPolicyEnd() ? "accepted" : "open") + " / setup "
        + (SaveData::IsInitialSetupEnd() ? "done" : "open") + " / "
        + (profile->mailAddr.empty() ? std::string("no account") : profile->mailAddr);
    mStatusText->SetText(std::move(status));
}

void ProfileDevCtrl::OpenInitialSetting(bool fromLogin)
{
    // Set before the page opens, so that the page can already see which way it was reached.
    InitialSettingCtrl::SetIsFromLogin(fromLogin);
    OpenPage("InitialSettingCtrl");
}

void ProfileDevCtrl::OpenPage(const char* name)
{
    mMain->Open(BindInScene<ScreenCtrl>(name));
}

} // namespace nv
