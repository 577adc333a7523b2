/*
 * Drives the registration and sign-in pages as a user would, with taps, typed text and the back
 * key, and checks the page stack, the dialog, the page state and the saved profile. A page is
 * opened in a mode that decides how it can be left; its button then either stops at an input check
 * or sends a request to the reference server. Either way the outcome appears in the dialog, and OK
 * returns to the page or closes it. Results are read after Settle, which steps enough frames for
 * slides and requests to end. The message tests call AccountPage directly and need no scene.
 */
#include "tests/server/login/AccountPageFixture.h"

#include "platform/Format.h"
#include "server/login/AccountPage.h"

#include <optional>
#include <string>

namespace nv::test {
namespace {

using MODE = AccountPage::MODE;

// ---- Modes and navigation ---------------------------------------------------------------------

TEST_F(AccountPageFixture, ModesDecideBackAndLaterButtonsAndTheDescription)
{
    // What a mode must show. The buttons are expected to be the same on both pages, while the
    // description is checked on the registration page alone.
    struct Case {
        MODE mode;
        bool back;
        bool later;
        const char* desc;
    };
    // INITIAL offers no way out, BY_PROFILE adds the back button, and EVERY_DAY adds the later
    // button and has its own description.
    for (const Case& c : { Case { MODE::INITIAL, false, false, "necessary_register" },
             Case { MODE::EVERY_DAY, true, true, "necessary_register2" },
             Case { MODE::BY_PROFILE, true, false, "necessary_register" } }) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        // Neither page has been opened here, so a mode has to take effect on a closed page too.
        reg->SetMode(c.mode);
        login->SetMode(c.mode);
        EXPECT_EQ(reg->BackButton->Owner().ActiveSelf(), c.back);
        EXPECT_EQ(reg->LaterButton->Owner().ActiveSelf(), c.later);
        EXPECT_EQ(login->BackButton->Owner().ActiveSelf(), c.back);
        EXPECT_EQ(login->LaterButton->Owner().ActiveSelf(), c.later);
        EXPECT_EQ(reg->DescText->GetText(), S(c.desc));
    }
}

TEST_F(AccountPageFixture, InitialModeIgnoresTheBackKeyOnBothPages)
{
    OpenRegister(MODE::INITIAL);
    EXPECT_FALSE(Shown("AccountRegisterCtrl/Header_NVC_TOP_BG2/BackButton"));
    EXPECT_FALSE(Shown("AccountRegisterCtrl/Header_NVC_TOP_BG2/LaterButton"));
    // The back key follows the back button: with the button hidden, the key must leave the page in
    // front.
    PressBack();
    Settle();
    EXPECT_EQ(stack->GetFrontScreen(), reg);

    Click("AccountRegisterCtrl/ScrollRect/Content/ToLoginButton");
    Settle();
    ASSERT_EQ(stack->GetFrontScreen(), login);
    EXPECT_EQ(login->GetMode(), MODE::INITIAL);
    EXPECT_FALSE(Shown("LoginCtrl/Header_NVC_TOP_BG2/BackButton"));
    EXPECT_FALSE(Shown("LoginCtrl/Header_NVC_TOP_BG2/LaterButton"));
    PressBack();
    Settle();
    EXPECT_EQ(stack->GetFrontScreen(), login);
    // The two screens are the root page and one account page; a third would be the registration
    // page left underneath.
    EXPECT_EQ(stack->GetScreens().size(), 2U) << "switching replaces the page";
}

TEST_F(AccountPageFixture, BackKeyClosesThePageWhenTheBackButtonIsShown)
{
    OpenLogin(MODE::BY_PROFILE);
    PressBack();
    Settle();
    EXPECT_EQ(stack->GetScreens().size(), 1U);
    EXPECT_FALSE(login->Owner().ActiveSelf());

    // EVERY_DAY is needed here, as it is the one mode that shows the later button.
    OpenRegister(MODE::EVERY_DAY);
    Click("AccountRegisterCtrl/Header_NVC_TOP_BG2/LaterButton");
    Settle();
    EXPECT_EQ(stack->GetScreens().size(), 1U);
}

TEST_F(AccountPageFixture, TheModeTravelsBetweenThePagesAndTheTargetDrawsAboveButBelowTheDialog)
{
    OpenRegister(MODE::EVERY_DAY);
    // The sign-in page precedes the registration page in the scene, so it has to move up.
    ASSERT_LT(login->Owner().SiblingIndex(), reg->Owner().SiblingIndex());

    Click("AccountRegisterCtrl/ScrollRect/Content/ToLoginButton");
    Settle();
    ASSERT_EQ(stack->GetFrontScreen(), login);
    EXPECT_EQ(login->GetMode(), MODE::EVERY_DAY);
    EXPECT_TRUE(Shown("LoginCtrl/Header_NVC_TOP_BG2/LaterButton"));
    EXPECT_TRUE(Shown("LoginCtrl/Header_NVC_TOP_BG2/BackButton"));
    EXPECT_FALSE(reg->Owner().ActiveSelf()) << "the replaced page is closed when the slide ends";
    // A higher sibling index draws on top, so the order wanted is old page, new page, dialog.
    EXPECT_GT(login->Owner().SiblingIndex(), reg->Owner().SiblingIndex());
    EXPECT_GT(dialog->Owner().SiblingIndex(), login->Owner().SiblingIndex());

    // The registration page still holds EVERY_DAY from its opening. With a different mode set
    // here, the checks below show that it takes over the mode of the page it is reached from.
    login->SetMode(MODE::BY_PROFILE);
    Click("LoginCtrl/ScrollRect/Content/ToAccountRegisterButton");
    Settle();
    ASSERT_EQ(stack->GetFrontScreen(), reg);
    EXPECT_EQ(reg->GetMode(), MODE::BY_PROFILE);
    EXPECT_FALSE(Shown("AccountRegisterCtrl/Header_NVC_TOP_BG2/LaterButton"));
    EXPECT_EQ(reg->DescText->GetText(), S("necessary_register"));
    EXPECT_GT(reg->Owner().SiblingIndex(), login->Owner().SiblingIndex());
    EXPECT_GT(dialog->Owner().SiblingIndex(), reg->Owner().SiblingIndex());
    EXPECT_EQ(stack->GetScreens().size(), 2U);
}

// ---- Input checks ------------------------------------------------------------------------------

TEST_F(AccountPageFixture, EmptyMailAndPasswordShowOnlyTheMailMessage)
{
    // Both fields are empty, so two checks would fail; the first one to fail ends the run and the
    // second must not open another dialog after OK.
    OpenRegister(MODE::EVERY_DAY);
    Click("AccountRegisterCtrl/ScrollRect/Content/RegisterButton");
    Settle();
    EXPECT_EQ(DialogText(), S("input_mail"));
    EXPECT_EQ(reg->GetState(), AccountRegisterCtrl::STATE::WAIT_DIALOG);
    PressOK();
    EXPECT_FALSE(DialogShown()) << "one message only";
    EXPECT_EQ(reg->GetState(), AccountRegisterCtrl::STATE::IDLE);

    Click("AccountRegisterCtrl/ScrollRect/Content/ToLoginButton");
    Settle();
    Click("LoginCtrl/ScrollRect/Content/LoginButton");
    Settle();
    EXPECT_EQ(DialogText(), S("input_mail"));
    PressOK();
    EXPECT_FALSE(DialogShown());
    EXPECT_EQ(login->GetState(), LoginCtrl::STATE::IDLE);
    // The result is still the one from before any request, which covers the attempts on both
    // pages.
    EXPECT_EQ(network->GetResult(), NetworkMng::RESULT::NONE) << "nothing was sent";
}

TEST_F(AccountPageFixture, RegistrationChecksInOrder)
{
    // One attempt at registering and the message it must stop at.
    struct Case {
        const char* mail;
        const char* password;
        const char* name;
        std::string message;
    };
    const std::string tooShort = Format(S("pwd_length_confirm"), 8);
    // Each case gets one check further: no mail, no password, a password of seven characters, then
    // no name. In the second and third the name is empty as well, which shows that the password is
    // checked first. The last password has exactly eight characters, each of three bytes in UTF-8,
    // and passes the length check.
    for (const Case& c : { Case { "", "password1", "Taro", S("input_mail") },
             Case { "a@example.com", "", "", S("input_pwd") },
             Case { "a@example.com", "1234567", "", tooShort },
             Case { "a@example.com", "パスワード七文字", "", S("input_full_name") } }) {
        SCOPED_TRACE(c.message);
        OpenRegister(MODE::EVERY_DAY);
        Register(c.mail, c.password, c.name);
        EXPECT_EQ(DialogText(), c.message);
        PressOK();
        EXPECT_EQ(reg->GetState(), AccountRegisterCtrl::STATE::IDLE);
        EXPECT_EQ(network->GetResult(), NetworkMng::RESULT::NONE) << "nothing was sent";
        // Leaves the page so that the next case opens it anew from the root page.
        Click("AccountRegisterCtrl/Header_NVC_TOP_BG2/BackButton");
        Settle();
    }
    // If the text in the table lost its placeholder, the comparison above would still hold, as
    // both sides would lack the number. So the digit is looked for on its own.
    EXPECT_NE(tooShort.find('8'), std::string::npos);
}

TEST_F(AccountPageFixture, PasswordIsMaskedAndTakesNoSeventeenthCharacter)
{
    OpenRegister(MODE::EVERY_DAY);
    // Seventeen letters are typed, a to q; sixteen are kept and the q is dropped.
    Type(reg->PasswordInput, "abcdefghijklmnopq");
    EXPECT_EQ(reg->PasswordInput->GetText(), "abcdefghijklmnop");
    EXPECT_EQ(reg->PasswordInput->GetContentType(), InputField::CONTENT_TYPE::PASSWORD);
    // GetText gives the real characters, which the request needs; only the text meant for display
    // has to hide them.
    EXPECT_EQ(reg->PasswordInput->DisplayText().find("abc"), std::string::npos);
    // The name has a limit of its own: 32 of the 40 characters stay.
    Type(reg->NameInput, std::string(40, 'n'));
    EXPECT_EQ(reg->NameInput->GetText(), std::string(32, 'n'));

    Click("AccountRegisterCtrl/ScrollRect/Content/ToLoginButton");
    Settle();
    Type(login->PasswordInput, "abcdefghijklmnopq");
    EXPECT_EQ(login->PasswordInput->GetText(), "abcdefghijklmnop");
    EXPECT_EQ(login->PasswordInput->GetContentType(), InputField::CONTENT_TYPE::PASSWORD);
}

TEST_F(AccountPageFixture, TypedTextIsGoneWhenAPageLeavesOrComesBack)
{
    OpenLogin(MODE::BY_PROFILE);
    Type(login->MailInput, "taro@example.com");
    Type(login->PasswordInput, "password1");
    // The password field still has the focus, so the first press goes to the field and a second
    // one is needed to close the page.
    PressBack(); // ends the editing only
    EXPECT_EQ(stack->GetFrontScreen(), login);
    PressBack();
    Settle();
    EXPECT_EQ(stack->GetScreens().size(), 1U);
    // Checked before the page is opened again, so it is the leaving that clears the password and
    // not the return.
    EXPECT_EQ(login->PasswordInput->GetText(), "") << "dropped as the page left";
    OpenLogin(MODE::BY_PROFILE);
    EXPECT_EQ(login->MailInput->GetText(), "");
    EXPECT_EQ(login->PasswordInput->GetText(), "");

    // Switching pages drops the password of the page left behind.
    Type(login->PasswordInput, "password1");
    Click("LoginCtrl/ScrollRect/Content/ToAccountRegisterButton");
    Settle();
    EXPECT_EQ(login->PasswordInput->GetText(), "");
    // The way back is tried as well, since each page has to drop its own password.
    Type(reg->PasswordInput, "password2");
    Click("AccountRegisterCtrl/ScrollRect/Content/ToLoginButton");
    Settle();
    EXPECT_EQ(reg->PasswordInput->GetText(), "");
    EXPECT_EQ(login->PasswordInput->GetText(), "");
}

// ---- Error messages ----------------------------------------------------------------------------

TEST(AccountPageMessages, SignInFlagsAndResults)
{
    using R = NetworkMng::RESULT;
    // The fixture's S() is out of reach in a plain TEST, so a local one with the same name stands
    // in.
    const auto S = [](const char* key) { return StringTable::GetString(key); };
    // With both flags set the address counts as not registered; the password flag alone means a
    // wrong password. The mail flag therefore has to be looked at first.
    EXPECT_EQ(AccountPage::LoginErrorMessage(R::ERROR_SERVER,
                  NetworkMng::MAIL_ADDRESS_INVALID | NetworkMng::PASSWORD_INVALID, 422),
        S("err_not_registered"));
    EXPECT_EQ(AccountPage::LoginErrorMessage(R::ERROR_SERVER, NetworkMng::PASSWORD_INVALID, 422), S("pwd_incorrect"));
    // A flag without a message of its own ends in the general text, which carries the flag's name.
    EXPECT_EQ(AccountPage::LoginErrorMessage(R::ERROR_SERVER, NetworkMng::CLIENT_KEY_INVALID, 422),
        Format(S("err_other"), "CLIENT_KEY_INVALID"));
    // Registration's own flags mean nothing to the sign-in page.
    EXPECT_EQ(AccountPage::LoginErrorMessage(R::ERROR_SERVER, NetworkMng::MAIL_ADDRESS_ALREADY_EXIST, 422),
        Format(S("err_other"), "MAIL_ADDRESS_ALREADY_EXIST"));
    // The flags matter only for ERROR_SERVER. Here the password flag is set, yet the result
    // decides the message.
    EXPECT_EQ(AccountPage::LoginErrorMessage(R::ERROR_UNEXPECTED, NetworkMng::PASSWORD_INVALID, 200),
        S("err_unexpected"));
    EXPECT_EQ(AccountPage::LoginErrorMessage(R::ERROR_HTTP, 0, 503), Format(S("err_http"), 503));
    EXPECT_EQ(AccountPage::LoginErrorMessage(R::ERROR_NETWORK, 0, 0), S("err_network"));
}

TEST(AccountPageMessages, RegistrationFlagsInTheirOrder)
{
    using R = NetworkMng::RESULT;
    const auto S = [](const char* key) { return StringTable::GetString(key); };
    // All three mail flags at once yield the format message. Taking that flag away leaves length
    // and existing address, and length wins, so the order is format, length, existing.
    const int all = NetworkMng::MAIL_ADDRESS_INVALID_FORMAT | NetworkMng::MAIL_ADDRESS_INVALID_LENGTH
        | NetworkMng::MAIL_ADDRESS_ALREADY_EXIST;
    EXPECT_EQ(AccountPage::RegisterErrorMessage(R::ERROR_SERVER, all, 422), S("err_mail_format"));
    EXPECT_EQ(AccountPage::RegisterErrorMessage(R::ERROR_SERVER, all & ~NetworkMng::MAIL_ADDRESS_INVALID_FORMAT, 422),
        S("err_mail_length"));
    EXPECT_EQ(AccountPage::RegisterErrorMessage(R::ERROR_SERVER, NetworkMng::MAIL_ADDRESS_ALREADY_EXIST, 422),
        S("err_mail_exist"));
    EXPECT_EQ(AccountPage::RegisterErrorMessage(R::ERROR_SERVER, NetworkMng::NAME_INVALID_LENGTH, 422),
        Format(S("err_other"), "NAME_INVALID_LENGTH"));
    // Several flags without a message of their own are named together in one text, separated by
    // commas.
    EXPECT_EQ(AccountPage::RegisterErrorMessage(R::ERROR_SERVER, NetworkMng::PASSWORD_INVALID | NetworkMng::NAME_INVALID, 422),
        Format(S("err_other"), "PASSWORD_INVALID, NAME_INVALID"));
    // The sign-in page's flags mean nothing here.
    EXPECT_EQ(AccountPage::RegisterErrorMessage(R::ERROR_SERVER, NetworkMng::MAIL_ADDRESS_INVALID, 422),
        Format(S("err_other"), "MAIL_ADDRESS_INVALID"));
    EXPECT_EQ(AccountPage::RegisterErrorMessage(R::ERROR_UNEXPECTED, 0, 200), S("err_unexpected"));
    // 204 is a success status in HTTP, but under ERROR_HTTP it is reported by its number like any
    // other.
    EXPECT_EQ(AccountPage::RegisterErrorMessage(R::ERROR_HTTP, 0, 204), Format(S("err_http"), 204));
    EXPECT_EQ(AccountPage::RegisterErrorMessage(R::ERROR_NETWORK, 0, 0), S("err_network"));
}

// ---- Against the reference server --------------------------------------------------------------

TEST_F(AccountPageFixture, RegistrationSucceedsStoresTheAccountAndClosesThePage)
{
    // Set to the opposite of what is expected at the end, so that the check proves registration
    // changed it.
    AccountPage::SetIsFromLogin(true);
    OpenRegister(MODE::EVERY_DAY);
    // Typed step by step because Register() settles at the end and would run past the state in
    // which the request is under way.
    Type(reg->MailInput, "hanako@example.com");
    Type(reg->PasswordInput, "password");
    Type(reg->NameInput, "花子");
    Click("AccountRegisterCtrl/ScrollRect/Content/RegisterButton");
    // The request is under way until the next frame's poll.
    EXPECT_EQ(reg->GetState(), AccountRegisterCtrl::STATE::ON_REGISTER);
    EXPECT_EQ(DialogText(), S("registering"));
    // Without its OK button the dialog cannot be confirmed before the answer is in.
    EXPECT_FALSE(dialog->OKButton->Owner().ActiveSelf());
    Settle();
    EXPECT_EQ(DialogText(), S("success_register"));
    // Success has a state of its own, apart from WAIT_DIALOG: OK now closes the page instead of
    // returning to the input.
    EXPECT_EQ(reg->GetState(), AccountRegisterCtrl::STATE::REGISTER_END_TO_NEXT);
    PressOK();

    EXPECT_EQ(stack->GetScreens().size(), 1U) << "the page closed";
    EXPECT_FALSE(AccountPage::IsFromLogin());
    const auto profile = SaveData::GetProfile();
    EXPECT_EQ(profile->mailAddr, "hanako@example.com");
    EXPECT_EQ(profile->name, "花子");
    EXPECT_FALSE(Credential().Get().empty());
    // The password is the word itself, so the search includes a closing quote: a logged JSON body
    // would have it there, as key or as value.
    for (const std::string& line : Log())
        EXPECT_EQ(line.find("password\""), std::string::npos) << line;

    // Back in front, the page starts empty.
    OpenRegister(MODE::EVERY_DAY);
    EXPECT_EQ(reg->MailInput->GetText(), "");
    EXPECT_EQ(reg->PasswordInput->GetText(), "");
    EXPECT_EQ(reg->NameInput->GetText(), "");
}

TEST_F(AccountPageFixture, RegistrationOfAnExistingAddressIsRefused)
{
    OpenRegister(MODE::INITIAL);
    Register("taro@example.com", "password1", "Taro");
    PressOK();
    // The second attempt means something only if the first one really created the account.
    ASSERT_EQ(SaveData::GetProfile()->mailAddr, "taro@example.com");

    OpenRegister(MODE::INITIAL);
    Register("taro@example.com", "password2", "Jiro");
    EXPECT_EQ(DialogText(), S("err_mail_exist"));
    EXPECT_EQ(reg->GetState(), AccountRegisterCtrl::STATE::WAIT_DIALOG);
    PressOK();
    EXPECT_EQ(reg->GetState(), AccountRegisterCtrl::STATE::IDLE);
    EXPECT_EQ(stack->GetFrontScreen(), reg) << "the page stays for another try";
    // A refused request must leave the saved profile as it was, so the second name is not taken
    // over.
    EXPECT_EQ(SaveData::GetProfile()->name, "Taro");
}

TEST_F(AccountPageFixture, SignInWithAWrongPasswordAndThenTheRightOne)
{
    // The account is made through the registration page first, so that the server knows the
    // address and its password.
    OpenRegister(MODE::BY_PROFILE);
    Register("taro@example.com", "password1", "Taro");
    PressOK();
    // As after a logout: the identity goes, the account stays on the server.
    SaveData::GetProfile()->mailAddr.clear();
    Credential().Clear();
    SaveData::SaveProfile();

    OpenLogin(MODE::BY_PROFILE);
    Login("taro@example.com", "password9");
    EXPECT_EQ(DialogText(), S("pwd_incorrect"));
    PressOK();
    EXPECT_EQ(stack->GetFrontScreen(), login);
    // A refused sign-in stores no address.
    EXPECT_EQ(SaveData::GetProfile()->mailAddr, "");

    Login("nobody@example.com", "password1");
    EXPECT_EQ(DialogText(), S("err_not_registered"));
    PressOK();

    // Again the opposite of the expected value; sign-in has to set the flag that registration
    // clears.
    AccountPage::SetIsFromLogin(false);
    Login("taro@example.com", "password1");
    EXPECT_EQ(DialogText(), S("login_success"));
    PressOK();
    EXPECT_EQ(stack->GetScreens().size(), 1U);
    EXPECT_TRUE(AccountPage::IsFromLogin());
    EXPECT_EQ(SaveData::GetProfile()->mailAddr, "taro@example.com");
    // The log is searched for the right password and for the refused one, as a failed attempt must
    // not reveal what was typed either.
    for (const std::string& line : Log()) {
        EXPECT_EQ(line.find("password1"), std::string::npos) << line;
        EXPECT_EQ(line.find("password9"), std::string::npos) << line;
    }
}

TEST_F(AccountPageFixture, OnlyAWholeRememberedBandAddressIsSent)
{
    // A band address as remembered on the phone, where nullopt means none was saved, and the one
    // expected in the server's account.
    struct Case {
        std::optional<std::string> remembered;
        std::string sent;
    };
    int n = 0;
    // The third address has five pairs instead of six, so nothing is sent for it. The whole one
    // arrives with its mixed upper and lower case unchanged.
    for (const Case& c : { Case { std::nullopt, "" }, Case { "", "" }, Case { "AA:BB:CC:DD:EE", "" },
             Case { "Aa:bB:cc:DD:ee:0F", "Aa:bB:cc:DD:ee:0F" } }) {
        SCOPED_TRACE(c.remembered.value_or("(none)"));
        SaveData::SavePrevConnectDevice(c.remembered, c.remembered ? std::optional<std::string>("Band") : std::nullopt);
        // Every pass needs a new address, user0 to user3, because the server refuses one that is
        // already registered.
        const std::string mail = "user" + std::to_string(n++) + "@example.com";
        OpenRegister(MODE::EVERY_DAY);
        Register(mail, "password1", "User");
        EXPECT_EQ(DialogText(), S("success_register"));
        PressOK();
        // Read from the server's own store, which shows what arrived and not just what the client
        // meant to send.
        const auto account = mServer->Store().FindByMail(mail);
        ASSERT_TRUE(account.has_value());
        EXPECT_EQ(account->macAddr, c.sent);
    }
}

TEST_F(AccountPageFixture, UnreachableServerEndsInTheNetworkMessage)
{
    // Replaces the address that SetUp gave the client, before the page sends anything; the
    // reference server does not answer there.
    UseServer("https://127.0.0.1:1");
    OpenLogin(MODE::BY_PROFILE);
    Login("taro@example.com", "password1");
    EXPECT_EQ(DialogText(), S("err_network"));
    PressOK();
    // After a network error the page is ready for another try.
    EXPECT_EQ(login->GetState(), LoginCtrl::STATE::IDLE);
}

} // namespace
} // namespace nv::test
