/*
 * Checks the registration form, sends it through the base page's request flow and hands over to
 * the sign-in page on demand. Connect supplies the server client, Awake binds the fields and
 * applies the mode, and OpenScreen empties the form at each opening. PushRegisterButton only
 * starts a request; the base's Update follows it to the end and shows the messages named in
 * REGISTER_PAGE.
 */
#include "server/login/AccountRegisterCtrl.h"

#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"
#include "platform/Format.h"
#include "platform/util/Util.h"
#include "storage/savedata/SaveData.h"
#include "server/login/LoginCtrl.h"
#include "ui/screen/ScreenHost.h"
#include "ui/localization/StringTable.h"

namespace nv {

namespace {

    const AccountPageCtrl::Page REGISTER_PAGE { "AccountRegisterCtrl", "registration", "registering", "success_register", AccountPage::RegisterErrorMessage, false };

} // namespace

AccountRegisterCtrl::AccountRegisterCtrl()
    : ComponentT(REGISTER_PAGE)
{
    // GetState casts the base's phase to STATE by number, for example 3 from SUCCESS to
    // REGISTER_SUCCESS. Reordering either enum stops the build here instead of yielding wrong
    // states.
    static_assert(IsPhaseOrder(STATE::IDLE, STATE::ON_REGISTER, STATE::WAIT_DIALOG, STATE::REGISTER_SUCCESS, STATE::REGISTER_ERROR,
        STATE::REGISTER_END_TO_NEXT));
}

void AccountRegisterCtrl::Connect(const ScreenServices& services)
{
    AccountPageCtrl::Connect(services);
    NetworkMng = &services.Require<nv::NetworkMng>(*this);
}

void AccountRegisterCtrl::Awake()
{
    // The nv:: is needed: inside the class the plain name means the member, not the type.
    LoginCtrl = BindInScene<nv::LoginCtrl>("LoginCtrl");
    BindPage(PASSWORD_MAX);
    DescText = Bind<Text>("DescText");
    NameInput = Bind<InputField>("NameInput");
    RegisterButton = Bind<Button>("RegisterButton");
    Button* toLogin = Bind<Button>("ToLoginButton");

    // The name's limit is the page's own, whatever the layout says.
    NameInput->SetCharacterLimit(NAME_LENGTH_MAX);

    RegisterButton->OnClick = [this] { PushRegisterButton(); };
    toLogin->OnClick = [this] { PushToLoginButton(); };
    // Comes last because it works on the bound buttons and text; it also applies a mode that was
    // set before they existed.
    SetMode(mMode);
}

void AccountRegisterCtrl::SetMode(MODE mode)
{
    mMode = mode;
    ShowModeButtons();
    if (DescText)
        DescText->SetText(StringTable::GetString(mode == MODE::EVERY_DAY ? "necessary_register2" : "necessary_register"));
}

void AccountRegisterCtrl::OpenScreen()
{
    AccountPage::Clear(NameInput);
    ClearInputs();
    // The description is looked up again: the table may have been loaded after SetMode.
    SetMode(mMode);
    ResetPage();
}

void AccountRegisterCtrl::PushRegisterButton()
{
    if (!IsIdle())
        return;
    // The first failed check decides the one message shown. Lengths count code points, not bytes:
    // a seven-letter password with one two-byte letter has 8 bytes but is still too short. The
    // upper limits are left to the input fields.
    std::string problem;
    if (MailInput->GetText().empty())
        problem = StringTable::GetString("input_mail");
    else if (PasswordInput->GetText().empty())
        problem = StringTable::GetString("input_pwd");
    else if (Utf8::CountCodePoints(PasswordInput->GetText()) < static_cast<size_t>(PASSWORD_MIN))
        problem = Format(StringTable::GetString("pwd_length_confirm"), PASSWORD_MIN);
    else if (Utf8::CountCodePoints(NameInput->GetText()) < static_cast<size_t>(NAME_MIN))
        problem = StringTable::GetString("input_full_name");
    SendRequest(problem, [this] {
        // Runs inside SendRequest, after mMailAddr and mPassword have been filled.
        mName = NameInput->GetText();
        // The remembered band's address as stored, letter case and all; anything but a whole
        // address is sent as none.
        const auto device = SaveData::LoadPrevConnectDevice();
        const std::string macAddr = Util::IsMacAddrValid(device[0]) ? *device[0] : std::string();
        NetworkMng->Register(mMailAddr, mPassword, mName, macAddr);
    });
}

void AccountRegisterCtrl::PushToLoginButton()
{
    // The sign-in page is raised and given this page's mode before it opens, so it is not drawn
    // beneath this one and shows the same back and later buttons.
    AccountPage::BringAbove(LoginCtrl->Owner(), Owner());
    LoginCtrl->SetMode(mMode);
    Main->OpenNext(LoginCtrl);
}

void AccountRegisterCtrl::RemapReferences(const CloneMap& map)
{
    // Bound again by name in Awake.
    AccountPageCtrl::RemapReferences(map);
    // The server client is kept; only what Awake binds is cleared.
    LoginCtrl = nullptr;
    DescText = nullptr;
    NameInput = nullptr;
    RegisterButton = nullptr;
}

} // namespace nv
