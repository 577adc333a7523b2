#pragma once

#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/DebugLog.h"
#include "platform/DeploymentSettings.h"
#include "platform/http/HttpClient.h"
#include "server/net/DataUploader.h"
#include "server/net/NetworkMng.h"
#include "storage/savedata/AccountCredential.h"
#include "storage/savedata/SaveData.h"
#include "tests/support/ProcessState.h"
#include "tests/support/TempDataDir.h"
#include "tests/support/server/ReferenceServer.h"
#include "tests/support/server/SharedClient.h"
#include "tests/support/server/TlsServer.h"
#include "tools/account-server/AccountServer.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace nv::test {

// An HTTPS server whose answers a test scripts per path; "hang" answers never come.
using ScriptedServer = TlsServer;

// The reference server, a scripted server, a data folder, the shared HTTP client pointed at
// the throwaway authority, and a scene holding NetworkMng and DataUploader.
class NetFixture : public ::testing::Test {
protected:
    static constexpr const char* KEY_CIPHER_NOTE = "the shipped client key";

    static void SetUpTestSuite()
    {
        sCerts = TrustedCertificates();
        sOtherCerts = OtherAuthorityCertificates();
    }

    void SetUp() override
    {
        ProcessState::SetZone("UTC");
        Clock::SetUnix(1700000000);
        ReferenceServer::Options options;
        options.onLog = [this](std::string_view line) {
            {
                std::lock_guard lock(mMutex);
                mServerLog.emplace_back(line);
            }
            mServerLogged.notify_all();
        };
        mServer = std::make_unique<ReferenceServer>(options);
        mScripted = std::make_unique<ScriptedServer>(sCerts);
        UseServer(RealUrl(), sCerts.caFile);

        DebugLog::SetSink([this](LogLevel, std::string_view line) {
            std::lock_guard lock(mMutex);
            mLog.emplace_back(line);
        });

        mLoop.Scenes().Register("Main", [this](GameObject& root) {
            mNetwork = &root.AddChild("NetworkMng").AddComponent<NetworkMng>();
            mUploader = &root.AddChild("DataUploader").AddComponent<DataUploader>();
            mNetwork->CredentialRef = &mCredential;
            mUploader->CredentialRef = &mCredential;
        });
        mLoop.Scenes().Register("Empty", [](GameObject&) { });
        mLoop.Scenes().LoadSceneNow("Main");
        mLoop.Step(1.0F / 60);
    }

    void TearDown() override
    {
        // Ends the components and their routines before the servers and the client go.
        mLoop.Scenes().LoadSceneNow("Empty");
        mState.RestoreLogSink();
        HttpClient::ResetShared(HttpSettings());
        mScripted.reset();
        mServer.reset();
    }

    std::string RealUrl() const { return "https://127.0.0.1:" + std::to_string(mServer->Port()); }

    static void UseServer(const std::string& baseUrl, const std::string& caFile, double timeoutSec = 5)
    {
        SharedClient::Use(baseUrl, caFile, timeoutSec);
    }

    // Steps frames until `done` holds, waiting on the sockets between frames.
    void StepUntil(const std::function<bool()>& done)
    {
        for (int frame = 0; frame < 3000 && !done(); ++frame) {
            HttpClient::Shared().Update(5);
            // The upload's batches go out on a thread of their own, which frames do not drive.
            if (mUploader && !mUploader->IsUploadingEnd() && HttpClient::Shared().ActiveCount() == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            mLoop.Step(1.0F / 60);
        }
        ASSERT_TRUE(done()) << "gave up waiting";
    }

    void WaitNetwork()
    {
        StepUntil([this] { return mNetwork->GetResult() != NetworkMng::RESULT::NONE; });
        EXPECT_EQ(mNetwork->GetState(), NetworkMng::STATE::IDLE);
    }

    // Signs up on the reference server through NetworkMng.
    void SignUp(const std::string& mail = "taro@example.com", const std::string& password = "password1")
    {
        mNetwork->Register(mail, password, "Taro", "");
        WaitNetwork();
        ASSERT_EQ(mNetwork->GetResult(), NetworkMng::RESULT::SUCCESS);
    }

    std::vector<std::string> Log()
    {
        std::lock_guard lock(mMutex);
        return mLog;
    }
    void ClearLog()
    {
        std::lock_guard lock(mMutex);
        mLog.clear();
    }
    // The server logs a request after its answer has gone out, so the client may finish first: wait
    // (boundedly) for the expected count before reading it.
    int ServerCount(const std::string& line, int expected)
    {
        std::unique_lock lock(mMutex);
        auto count = [&] { return static_cast<int>(std::count(mServerLog.begin(), mServerLog.end(), line)); };
        mServerLogged.wait_for(lock, std::chrono::seconds(5), [&] { return count() >= expected; });
        return count();
    }

    static inline TestCertificates sCerts;
    static inline TestCertificates sOtherCerts;

    ProcessState mState;
    TempDataDir mData { TempDataDir::MODE::USE_AS_DATA_DIR };
    SharedClient mClient;
    std::unique_ptr<ReferenceServer> mServer;
    std::unique_ptr<ScriptedServer> mScripted;
    FrameLoop mLoop;
    // The scene's one credential, as the composition root hands it.
    AccountCredential mCredential;
    NetworkMng* mNetwork = nullptr;
    DataUploader* mUploader = nullptr;
    std::mutex mMutex;
    std::vector<std::string> mLog;
    std::vector<std::string> mServerLog;
    std::condition_variable mServerLogged;
};

} // namespace nv::test
