#pragma once

#include "devtools/account/AccountDevCtrl.h"
#include "devtools/account/AccountDevScene.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputDispatcher.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/DebugLog.h"
#include "platform/DeploymentSettings.h"
#include "platform/http/HttpClient.h"
#include "server/net/NetworkMng.h"
#include "storage/savedata/AccountCredential.h"
#include "storage/savedata/SaveData.h"
#include "tests/support/server/NetSceneTest.h"
#include "tests/support/server/ReferenceServer.h"
#include "tests/support/server/SharedClient.h"
#include "tests/ui/frame/FrameTestSupport.h"
#include "tools/account-server/AccountServer.h"
#include "server/login/AccountRegisterCtrl.h"
#include "server/login/LoginCtrl.h"
#include "ui/dialogs/MessageDialogCtrl.h"
#include "ui/frame/Main.h"
#include "ui/screen/ScreenStack.h"
#include "ui/localization/StringTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace nv::test {

// The development scene "account" (root page, both account pages, the message dialog, the
// account client) against the reference server on a loopback port, in a fresh data folder.
// Frames are stepped with an explicit dt; between frames the test waits for the sockets until
// every running transfer has ended, so a request is answered between two frames whatever the
// machine's speed.
class AccountPageFixture : public NetSceneTest {
protected:
    static constexpr float DT = 1.0F / 60;

    static void SetUpTestSuite() { sCerts = TrustedCertificates(); }

    void SetUp() override
    {
        SetZone("UTC");
        Clock::SetUnix(1700000000);
        mServer = std::make_unique<ReferenceServer>();
        UseServer("https://127.0.0.1:" + std::to_string(mServer->Port()));

        DebugLog::SetSink([this](LogLevel, std::string_view line) {
            std::lock_guard lock(mMutex);
            mLog.emplace_back(line);
        });
        PrepareProfile();
        RegisterAccountDevScene(loop.Scenes());
        loop.Scenes().Register("Empty", [](GameObject&) { });
        loop.Scenes().LoadSceneNow(ACCOUNT_DEV_SCENE);
        Frame();
        for (int i = 0; i < 3; ++i)
            Frame();

        stack = Find("Main")->GetComponent<ScreenStack>();
        reg = Find("AccountRegisterCtrl")->GetComponent<AccountRegisterCtrl>();
        login = Find("LoginCtrl")->GetComponent<LoginCtrl>();
        dialog = Find("MessageDialogCtrl")->GetComponent<MessageDialogCtrl>();
        launcher = Find("AccountDev")->GetComponent<AccountDevCtrl>();
        network = Find("NetworkMng")->GetComponent<NetworkMng>();
    }

    void TearDown() override
    {
        loop.Scenes().LoadSceneNow("Empty");
        RestoreLogSink();
        HttpClient::ResetShared(HttpSettings());
        mServer.reset();
        AccountPage::SetIsFromLogin(true);
    }

    // With an account on the phone the top screen opens no first-run page at start.
    virtual void PrepareProfile()
    {
        SaveData::GetProfile()->mailAddr = "before@example.com";
        SaveData::SaveProfile();
    }

    // Points the client at `baseUrl`, trusting the throwaway authority.
    void UseServer(const std::string& baseUrl)
    {
        SharedClient::Use(baseUrl, sCerts.caFile);
    }

    void Frame() { SceneHarness::Frame(DT); }
    void Frames(int n) { Step(n, DT); }
    // Enough frames for a slide, a request and a dialog's motion to end.
    void Settle() { Frames(30); }

    bool Shown(const std::string& path) { return IsActive(path); }
    void Click(const std::string& path) { Tap(path); }
    // Types as a keyboard would into an emptied field: focus by a click, then the characters.
    void Type(InputField* field, const std::string& text)
    {
        ASSERT_NE(field, nullptr);
        field->SetText("");
        Tap(field->Owner());
        ASSERT_EQ(input.GetFocus(), field) << field->Owner().Path() << " took no focus";
        input.TextInput(text);
        Frame();
    }
    void PressBack() { Back(); }

    void OpenRegister(AccountPage::MODE mode)
    {
        launcher->OpenRegister(mode);
        Settle();
        ASSERT_EQ(stack->GetFrontScreen(), reg);
    }
    void OpenLogin(AccountPage::MODE mode)
    {
        launcher->OpenLogin(mode);
        Settle();
        ASSERT_EQ(stack->GetFrontScreen(), login);
    }

    std::string DialogText() { return dialog->MessageText->GetText(); }
    bool DialogShown() { return dialog->Owner().ActiveSelf(); }
    void PressOK() { Click("MessageDialogCtrl/Dialog/OKButton"); Settle(); }

    // Fills the registration page and presses its button; the answer is in when this returns.
    void Register(const std::string& mail, const std::string& password, const std::string& name)
    {
        Type(reg->MailInput, mail);
        Type(reg->PasswordInput, password);
        Type(reg->NameInput, name);
        Click("AccountRegisterCtrl/ScrollRect/Content/RegisterButton");
        Settle();
    }
    void Login(const std::string& mail, const std::string& password)
    {
        Type(login->MailInput, mail);
        Type(login->PasswordInput, password);
        Click("LoginCtrl/ScrollRect/Content/LoginButton");
        Settle();
    }

    std::vector<std::string> Log()
    {
        std::lock_guard lock(mMutex);
        return mLog;
    }

    static std::string S(const char* key) { return StringTable::GetString(key); }

    static inline TestCertificates sCerts;

    ScreenStack* stack = nullptr;
    AccountRegisterCtrl* reg = nullptr;
    LoginCtrl* login = nullptr;
    MessageDialogCtrl* dialog = nullptr;
    AccountDevCtrl* launcher = nullptr;
    NetworkMng* network = nullptr;
    // The credential the scene's root hands the account client.
    AccountCredential& Credential() { return *Find("Main")->GetComponent<Main>()->GetAccountCredential(); }

    std::unique_ptr<ReferenceServer> mServer;

private:
    std::mutex mMutex;
    std::vector<std::string> mLog;
};

} // namespace nv::test
