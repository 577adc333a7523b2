#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "platform/Format.h"
#include "platform/prefs/PreferencesStore.h"
#include "platform/util/Util.h"
#include "tests/ui/firstrun/FirstRunFixture.h"
#include "server/login/AccountRegisterCtrl.h"
#include "server/login/LoginCtrl.h"
#include "server/profile/InitialSettingCtrl.h"
#include "server/profile/PrivacyPolicyCtrl.h"
#include "server/profile/ProfileSettingCtrl.h"
#include "storage/savedata/AccountCredential.h"
#include "ui/dialogs/MessageDialogCtrl.h"
#include "ui/top/TopCtrl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace nv {
namespace {

using MODE = AccountPage::MODE;

const char* const FIRST_RUN_PAGES[] = { "PrivacyPolicyCtrl", "InitialSettingCtrl", "AccountRegisterCtrl" };
// Pages of the scene that no row of the start-up decision opens.
const char* const OTHER_PAGES[] = { "LoginCtrl", "ProfileSettingCtrl", "InfoTextCtrl", "LicenseTextCtrl", "DeviceSelectCtrl" };

// One row of the start-up decision, as the stored preferences give it.
struct StartRow {
    const char* name;
    bool privacyAccepted;
    bool setupDone;
    bool hasAccount;   // a mail address is stored: no registration needed
    bool reminderDue;  // a day has passed since the last daily reminder
    std::vector<std::string> stack; // root first, the front page last
    std::optional<MODE> mode;       // of the registration page when it is on the stack
    bool reminderUsed;              // the row asks for the daily reminder and gets it
};

void PrintTo(const StartRow& row, std::ostream* os) { *os << row.name; }

class FirstRunStartTest : public test::FirstRunFixture, public ::testing::WithParamInterface<StartRow> {
protected:
    static constexpr int64_t REMINDED_AN_HOUR_AGO = NOW_UNIX - 3600;
};

TEST_P(FirstRunStartTest, OpensTheRowsPagesInOrderWithTheSummaryActiveBeneath)
{
    const StartRow& row = GetParam();
    SaveData::SetPrivacyPolicyEnd(row.privacyAccepted);
    SaveData::SetInitialSetupEnd(row.setupDone);
    if (row.hasAccount) {
        SaveData::GetProfile()->mailAddr = "before@example.com";
        SaveData::SaveProfile();
    }
    const int checkTime = row.reminderDue ? 0 : static_cast<int>(REMINDED_AN_HOUR_AGO);
    SaveData::SetAccountCheckTime(checkTime);

    StartMainScene();

    EXPECT_EQ(StackNames(), row.stack);
    auto* top = main->GetTopCtrl();
    EXPECT_EQ(stack->GetScreens().front(), top);
    EXPECT_TRUE(top->Owner().ActiveInHierarchy()) << "the summary stays active beneath the first-run pages";
    EXPECT_EQ(top->IsInit(), row.stack.size() == 1) << "the summary's own refresh runs only when it is the first page";
    EXPECT_EQ(top->GetNowDate(), Clock::Today());
    // Only the front page of the first-run pages is shown; those beneath wait hidden, the others too.
    for (const char* page : FIRST_RUN_PAGES)
        EXPECT_EQ(Shown(page), page == row.stack.back()) << page;
    for (const char* page : OTHER_PAGES)
        EXPECT_FALSE(Shown(page)) << page;

    auto* reg = FindComponent<AccountRegisterCtrl>("AccountRegisterCtrl");
    ASSERT_NE(reg, nullptr);
    if (row.mode) {
        EXPECT_EQ(reg->GetMode(), *row.mode);
        EXPECT_EQ(reg->BackButton->Owner().ActiveSelf(), *row.mode != MODE::INITIAL);
        EXPECT_EQ(reg->LaterButton->Owner().ActiveSelf(), *row.mode == MODE::EVERY_DAY);
    }
    EXPECT_EQ(SaveData::GetAccountCheckTime(), row.reminderUsed ? static_cast<int>(NOW_UNIX) : checkTime)
        << "the daily reminder is used up only where the row asks for it";

    // The initial setting in front fetches the server's profile, as after a sign-in: the flag
    // starts true in a new process.
    if (row.stack.back() == "InitialSettingCtrl") {
        EXPECT_EQ(FindComponent<InitialSettingCtrl>("InitialSettingCtrl")->GetState(),
            InitialSettingCtrl::STATE::GET_INITIAL_PROFILE);
    }
}

const StartRow START_ROWS[] = {
    { "PolicySetupReminder", true, true, false, true, { "TopCtrl", "AccountRegisterCtrl" }, MODE::EVERY_DAY, true },
    { "PolicySetupNoReminder", true, true, false, false, { "TopCtrl" }, std::nullopt, false },
    { "PolicySetupAccount", true, true, true, true, { "TopCtrl" }, std::nullopt, false },
    { "PolicyAccount", true, false, true, true, { "TopCtrl", "InitialSettingCtrl" }, std::nullopt, false },
    { "PolicyNoAccount", true, false, false, true, { "TopCtrl", "InitialSettingCtrl", "AccountRegisterCtrl" },
        MODE::INITIAL, false },
    { "SetupNoReminder", false, true, false, false, { "TopCtrl", "PrivacyPolicyCtrl" }, std::nullopt, false },
    { "SetupReminder", false, true, false, true, { "TopCtrl", "AccountRegisterCtrl", "PrivacyPolicyCtrl" },
        MODE::EVERY_DAY, true },
    { "Account", false, false, true, true, { "TopCtrl", "InitialSettingCtrl", "PrivacyPolicyCtrl" }, std::nullopt,
        false },
    { "NothingStored", false, false, false, true,
        { "TopCtrl", "InitialSettingCtrl", "AccountRegisterCtrl", "PrivacyPolicyCtrl" }, MODE::INITIAL, false },
};

INSTANTIATE_TEST_SUITE_P(Rows, FirstRunStartTest, ::testing::ValuesIn(START_ROWS),
    [](const ::testing::TestParamInfo<StartRow>& param) { return std::string(param.param.name); });

std::string ReadFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class FirstRunWalkTest : public test::FirstRunFixture { };

// A first start from an empty data folder: the privacy policy, the registration on the reference
// server, the initial setting, then the summary; what was set survives a restart and the
// credential is stored only encrypted.
TEST_F(FirstRunWalkTest, PrivacyPolicyRegistrationAndInitialSettingLeadToTheTopScreen)
{
    const std::string mail = "hanako@example.com";
    const std::string password = "s3cret-pass";
    StartMainScene();
    ASSERT_EQ(StackNames().back(), "PrivacyPolicyCtrl");

    Click("PrivacyPolicyCtrl/OKButton");
    Settle();
    EXPECT_TRUE(SaveData::IsPrivacyPolicyEnd());
    auto* reg = FindComponent<AccountRegisterCtrl>("AccountRegisterCtrl");
    ASSERT_EQ(stack->GetFrontScreen(), reg);
    EXPECT_TRUE(Shown("AccountRegisterCtrl"));
    EXPECT_FALSE(Shown("PrivacyPolicyCtrl"));
    EXPECT_FALSE(Shown("InitialSettingCtrl")) << "still waiting beneath";
    EXPECT_EQ(reg->GetMode(), MODE::INITIAL);
    EXPECT_FALSE(reg->BackButton->Owner().ActiveSelf());
    EXPECT_FALSE(reg->LaterButton->Owner().ActiveSelf());
    EXPECT_EQ(reg->DescText->GetText(), S("necessary_register"));

    Type("AccountRegisterCtrl/ScrollRect/Content/MailInput", mail);
    Type("AccountRegisterCtrl/ScrollRect/Content/PasswordInput", password);
    Type("AccountRegisterCtrl/ScrollRect/Content/NameInput", "Hanako");
    Click("AccountRegisterCtrl/ScrollRect/Content/RegisterButton");
    Settle();
    auto* message = main->GetMessageDialogCtrl();
    ASSERT_TRUE(message->Owner().ActiveSelf());
    ASSERT_EQ(message->MessageText->GetText(), S("success_register"));
    Click("MessageDialogCtrl/Dialog/OKButton");
    Settle();

    // The registration closes onto the initial setting, which fetches nothing after a sign-up.
    auto* initial = FindComponent<InitialSettingCtrl>("InitialSettingCtrl");
    ASSERT_EQ(stack->GetFrontScreen(), initial);
    EXPECT_FALSE(Shown("AccountRegisterCtrl"));
    EXPECT_EQ(initial->GetState(), InitialSettingCtrl::STATE::IDLE);
    EXPECT_FALSE(message->Owner().ActiveSelf());
    EXPECT_FALSE(SaveData::IsInitialSetupEnd());

    Click("InitialSettingCtrl/ProfileCard_NVC_TOP_BG0/SexChangeButton");
    Settle();
    EXPECT_EQ(initial->SexText->GetText(), S("woman"));
    Click("InitialSettingCtrl/ProfileCard_NVC_TOP_BG0/StepAimEditButton");
    Settle();
    EXPECT_EQ(FindComponent<Text>("ValueDialogCtrl/Dialog/CaptionText")->GetText(), S("target_steps"));
    Click("ValueDialogCtrl/Dialog/OKButton"); // the offered value, the stored goal
    Settle();
    EXPECT_EQ(initial->GetState(), InitialSettingCtrl::STATE::IDLE);
    EXPECT_EQ(initial->StepAimText->GetText(), "10,000");

    Click("InitialSettingCtrl/BackButton");
    Settle();
    EXPECT_TRUE(SaveData::IsInitialSetupEnd());
    EXPECT_EQ(StackNames(), std::vector<std::string> { "TopCtrl" });
    EXPECT_TRUE(Shown("TopCtrl"));
    EXPECT_TRUE(main->GetTopCtrl()->IsInit()) << "the summary's own refresh ran when it came to the front";
    for (const char* page : FIRST_RUN_PAGES)
        EXPECT_FALSE(Shown(page)) << page;

    const std::string credential = main->GetAccountCredential()->Get();
    ASSERT_FALSE(credential.empty());
    UnloadScene();
    SaveData::Unload();

    // Stored: the identity, the profile and the first-run flags; the credential only as cipher text.
    const std::filesystem::path file = DataDir() / SaveData::PREFERENCES_FILE;
    {
        PreferencesStore stored(file);
        const std::string cipher = stored.GetString("CREDENTIAL");
        ASSERT_FALSE(cipher.empty());
        EXPECT_NE(cipher, credential);
        EXPECT_EQ(Util::Decrypt(cipher), credential);
    }
    const std::string raw = ReadFile(file);
    EXPECT_EQ(raw.find(credential), std::string::npos);
    EXPECT_EQ(raw.find(password), std::string::npos);
    for (const std::string& line : Log())
        EXPECT_EQ(line.find(password), std::string::npos) << line;

    const auto profile = SaveData::GetProfile();
    EXPECT_EQ(profile->mailAddr, mail);
    EXPECT_EQ(profile->name, "Hanako");
    EXPECT_EQ(AccountCredential().Get(), credential);
    EXPECT_FALSE(profile->isMan);
    EXPECT_EQ(profile->stepAim, 10000);
    EXPECT_TRUE(SaveData::IsPrivacyPolicyEnd());
    EXPECT_TRUE(SaveData::IsInitialSetupEnd());

    // The next start goes straight to the summary.
    StartMainScene();
    EXPECT_EQ(StackNames(), std::vector<std::string> { "TopCtrl" });
}

// Switching to the sign-in page at first start keeps the INITIAL mode; after the sign-in the
// initial setting takes the profile the server holds for the account.
TEST_F(FirstRunWalkTest, SignInInsteadOfRegistrationBringsTheServersProfile)
{
    {
        // An account made on another phone.
        NetworkMng* network = nullptr;
        AccountCredential credential;
        loop.Scenes().Register("Client", [&network, &credential](GameObject& root) {
            network = &root.AddChild("NetworkMng").AddComponent<NetworkMng>();
            network->CredentialRef = &credential;
        });
        loop.Scenes().LoadSceneNow("Client");
        network->Register("taro@example.com", "password1", "Taro", "");
        for (int i = 0; i < 100 && network->GetResult() == NetworkMng::RESULT::NONE; ++i)
            Frame();
        ASSERT_EQ(network->GetResult(), NetworkMng::RESULT::SUCCESS);
        UnloadScene();
        SaveData::Unload();
        std::filesystem::remove(DataDir() / SaveData::PREFERENCES_FILE);
    }

    StartMainScene();
    Click("PrivacyPolicyCtrl/OKButton");
    Settle();
    Click("AccountRegisterCtrl/ScrollRect/Content/ToLoginButton");
    Settle();
    auto* login = FindComponent<LoginCtrl>("LoginCtrl");
    ASSERT_EQ(stack->GetFrontScreen(), login);
    EXPECT_EQ(login->GetMode(), MODE::INITIAL);
    EXPECT_FALSE(login->BackButton->Owner().ActiveSelf());
    Type("LoginCtrl/ScrollRect/Content/MailInput", "taro@example.com");
    Type("LoginCtrl/ScrollRect/Content/PasswordInput", "password1");
    Click("LoginCtrl/ScrollRect/Content/LoginButton");
    Settle();
    ASSERT_EQ(main->GetMessageDialogCtrl()->MessageText->GetText(), S("login_success"));
    Click("MessageDialogCtrl/Dialog/OKButton");
    Settle();

    auto* initial = FindComponent<InitialSettingCtrl>("InitialSettingCtrl");
    ASSERT_EQ(stack->GetFrontScreen(), initial);
    EXPECT_EQ(initial->GetState(), InitialSettingCtrl::STATE::IDLE) << "the profile was fetched";
    EXPECT_EQ(SaveData::GetProfile()->name, "Taro");
    EXPECT_EQ(SaveData::GetProfile()->mailAddr, "taro@example.com");
    // The account holds no profile (made as the README's curl does): its zeros are no values, and
    // the page offers a new user's defaults, which also go to the band.
    const SaveData::Profile fresh;
    const auto profile = SaveData::GetProfile();
    EXPECT_EQ(profile->height, fresh.height);
    EXPECT_EQ(profile->weightTenths, fresh.weightTenths);
    EXPECT_EQ(profile->stepAim, fresh.stepAim);
    EXPECT_EQ(profile->birthDayYear, fresh.birthDayYear);
    EXPECT_EQ(profile->birthDayMonth, fresh.birthDayMonth);
    EXPECT_EQ(profile->isMan, fresh.isMan);
    Click("InitialSettingCtrl/BackButton");
    Settle();
    EXPECT_EQ(StackNames(), std::vector<std::string> { "TopCtrl" });
}

} // namespace
} // namespace nv
