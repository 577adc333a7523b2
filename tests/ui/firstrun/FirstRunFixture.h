#pragma once

#include "band/Norvane.h"
#include "band/scene/NorvaneGenerator.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/InputDispatcher.h"
#include "engine/ui/InputField.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/DebugLog.h"
#include "platform/DeploymentSettings.h"
#include "platform/http/HttpClient.h"
#include "platform/services/AppLanguage.h"
#include "server/net/NetworkMng.h"
#include "storage/savedata/SaveData.h"
#include "tests/support/server/NetSceneTest.h"
#include "tests/support/server/ReferenceServer.h"
#include "tests/support/server/SharedClient.h"
#include "tests/ui/frame/FrameTestSupport.h"
#include "tools/account-server/AccountServer.h"
#include "server/login/AccountPage.h"
#include "ui/frame/FrameScenes.h"
#include "ui/frame/Main.h"
#include "ui/screen/ScreenCtrl.h"
#include "ui/screen/ScreenStack.h"
#include "ui/localization/StringTable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace nv::test {

// The application's main scene, loaded from its layout in a fresh data folder, against the
// reference account server on a loopback port with a throwaway certificate. Frames are stepped
// with an explicit dt and a fixed clock; between frames the fixture waits on the sockets until
// every running transfer has ended, so a request is answered between two frames whatever the
// machine's speed.
class FirstRunFixture : public NetSceneTest {
protected:
    static constexpr float DT = 1.0F / 60;
    static constexpr int64_t NOW_UNIX = 1700000000;

    static void SetUpTestSuite() { sCerts = TrustedCertificates(); }

    void SetUp() override
    {
        SetZone("UTC");
        Clock::SetUnix(NOW_UNIX);
        AccountPage::SetIsFromLogin(true); // as at process start
        AppLanguage::SetOverride("english");
        mServer = std::make_unique<ReferenceServer>();
        SharedClient::Use(mServer->BaseUrl(), sCerts.caFile);

        DebugLog::SetSink([this](LogLevel, std::string_view line) {
            std::lock_guard lock(mMutex);
            mLog.emplace_back(line);
        });
        RegisterFrameScenes(loop.Scenes());
        loop.Scenes().Register("Empty", [](GameObject&) { });
    }

    void TearDown() override
    {
        UnloadScene();
        Norvane::ReleaseInstance();
        RestoreLogSink();
        HttpClient::ResetShared(HttpSettings());
        mServer.reset();
        AccountPage::SetIsFromLogin(true);
    }

    // Loads the main scene and runs its first frame, in which Main decides the first page.
    void StartMainScene()
    {
        loop.Scenes().LoadSceneNow(MAIN_SCENE_NAME);
        Frame();
        main = Find("Main")->GetComponent<Main>();
        stack = main->GetScreenStack();
    }
    // Ends the scene's components and their routines before the server goes.
    void UnloadScene()
    {
        loop.Scenes().LoadSceneNow("Empty");
        NorvaneGenerator::OnApplicationQuit();
        main = nullptr;
        stack = nullptr;
    }

    void Frame() { SceneHarness::Frame(DT); }
    void Frames(int n) { Step(n, DT); }
    // Enough frames for a slide, a request and a dialog's motion to end.
    void Settle() { Frames(30); }

    template <class T> T* FindComponent(const std::string& path) { return Get<T>(path); }
    bool Shown(const std::string& path) { return IsActive(path); }
    void Click(const std::string& path) { Tap(path); }
    // Types as a keyboard would into an emptied field: focus by a click, then the characters.
    void Type(const std::string& path, const std::string& text)
    {
        auto* field = FindComponent<InputField>(path);
        ASSERT_NE(field, nullptr) << path;
        field->SetText("");
        Click(path);
        ASSERT_EQ(input.GetFocus(), field) << path << " took no focus";
        input.TextInput(text);
        Frame();
    }

    // The object names of the pages on the stack, the root first.
    std::vector<std::string> StackNames() const
    {
        std::vector<std::string> names;
        for (const ScreenCtrl* page : stack->GetScreens())
            names.push_back(page->Owner().Name());
        return names;
    }

    std::vector<std::string> Log()
    {
        std::lock_guard lock(mMutex);
        return mLog;
    }

    static std::string S(const char* key) { return StringTable::GetString(key); }

    static inline TestCertificates sCerts;

    Main* main = nullptr;
    ScreenStack* stack = nullptr;
    std::unique_ptr<ReferenceServer> mServer;

    // The application's data folder, empty at start.
    const std::filesystem::path& DataDir() const { return DataFolder(); }

private:
    std::mutex mMutex;
    std::vector<std::string> mLog;
};

} // namespace nv::test
