/*
 * Opens the account pages from three buttons and refreshes a small status card in each Update. A
 * button sets the page's mode and then hands the page to the main frame. Update reads the screen
 * stack to show or hide the card, and the saved profile for the account line.
 */
#include "devtools/account/AccountDevCtrl.h"

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "storage/savedata/SaveData.h"
#include "server/login/AccountRegisterCtrl.h"
#include "server/login/LoginCtrl.h"
#include "ui/frame/Main.h"
#include "ui/screen/ScreenStack.h"

namespace nv {

void AccountDevCtrl::Awake()
{
    Main = BindInScene<nv::Main>("Main");
    AccountRegisterCtrl = BindInScene<nv::AccountRegisterCtrl>("AccountRegisterCtrl");
    LoginCtrl = BindInScene<nv::LoginCtrl>("LoginCtrl");
    AccountText = Bind<Text>("AccountText");
    AccountDevPanel = Bind<GameObject>("AccountDevPanel");
    Bind<Button>("OpenInitialButton")->OnClick = [this] { OpenRegister(AccountPage::MODE::INITIAL); };
    Bind<Button>("OpenEveryDayButton")->OnClick = [this] { OpenRegister(AccountPage::MODE::EVERY_DAY); };
    Bind<Button>("OpenByProfileButton")->OnClick = [this] { OpenLogin(AccountPage::MODE::BY_PROFILE); };
}

void AccountDevCtrl::OpenRegister(AccountPage::MODE mode)
{
    // The mode is set before the page opens, so the page already has it when it comes up.
    AccountRegisterCtrl->SetMode(mode);
    Main->Open(AccountRegisterCtrl);
}

void AccountDevCtrl::OpenLogin(AccountPage::MODE mode)
{
    LoginCtrl->SetMode(mode);
    Main->Open(LoginCtrl);
}

void AccountDevCtrl::Update(float dt)
{
    (void)dt;
    const ScreenStack* stack = Main->GetScreenStack();
    // One screen in an idle stack means the root page is in front. The card is hidden during
    // transitions too, and while there is no stack yet.
    AccountDevPanel->SetActive(stack && stack->GetScreens().size() == 1 && stack->GetState() == ScreenStack::STATE::IDLE);
    const auto profile = SaveData::GetProfile();
    // An empty mail address stands for no account and shows as a dash.
    const std::string line = profile->mailAddr.empty() ? std::string("-") : profile->mailAddr + " / " + profile->name;
    if (AccountText->GetText() != line)
        AccountText->SetText(line);
}

void AccountDevCtrl::RemapReferences(const CloneMap& map)
{
    (void)map;
    Main = nullptr;
    AccountRegisterCtrl = nullptr;
    LoginCtrl = nullptr;
    AccountText = nullptr;
    AccountDevPanel = nullptr;
}

} // namespace nv
