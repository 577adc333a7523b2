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
#include "storage/savedata/SaveData.h"
#include "tests/platform/http/TestTls.h"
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
class ScriptedServer {
public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    explicit ScriptedServer(const TestCertificates& certs) : mServer(certs.certFile.c_str(), certs.keyFile.c_str())
    {
        mServer.Put(".*", [this](const httplib::Request& req, httplib::Response& res) {
            Handler handler;
            {
                std::lock_guard lock(mMutex);
                auto it = mHandlers.find(req.path);
                if (it != mHandlers.end())
                    handler = it->second;
            }
            if (handler)
                handler(req, res);
            else
                res.status = 404;
        });
        mPort = mServer.bind_to_any_port("127.0.0.1");
        mThread = std::thread([this] { mServer.listen_after_bind(); });
        // stop() before the listening loop begins would be lost.
        while (!mServer.is_running())
            std::this_thread::yield();
    }
    ~ScriptedServer()
    {
        {
            std::lock_guard lock(mMutex);
            mRelease = true;
        }
        mReleased.notify_all();
        mServer.stop();
        mThread.join();
    }

    void On(const std::string& path, Handler handler)
    {
        std::lock_guard lock(mMutex);
        mHandlers[path] = std::move(handler);
    }
    void Answer(const std::string& path, int status, std::string body)
    {
        On(path, [status, body](const httplib::Request&, httplib::Response& res) {
            res.status = status;
            if (!body.empty())
                res.set_content(body, "application/json");
        });
    }
    void Hang(const std::string& path)
    {
        On(path, [this](const httplib::Request&, httplib::Response&) {
            std::unique_lock lock(mMutex);
            mReleased.wait(lock, [this] { return mRelease; });
        });
    }
    std::string BaseUrl() const { return "https://127.0.0.1:" + std::to_string(mPort); }

private:
    httplib::SSLServer mServer;
    std::thread mThread;
    int mPort = 0;
    std::mutex mMutex;
    std::condition_variable mReleased;
    bool mRelease = false;
    std::map<std::string, Handler> mHandlers;
};

// The reference server, a scripted server, a data folder, the shared HTTP client pointed at
// the throwaway authority, and a scene holding NetworkMng and DataUploader.
class NetFixture : public ::testing::Test {
protected:
    static constexpr const char* KEY_CIPHER_NOTE = "the shipped client key";

    static void SetUpTestSuite()
    {
        setenv("TZ", "UTC", 1);
        TimeZone::Reload();
        sDir = new TempDir();
        sCerts = MakeTestCertificates(sDir->Path() / "tls");
        sOtherCerts = MakeTestCertificates(sDir->Path() / "other-tls");
    }
    static void TearDownTestSuite() { delete sDir; }

    void SetUp() override
    {
        Clock::SetUnix(1700000000);
        AppPaths::SetDataDir(mData.Path());
        SaveData::Unload();
        mOriginalSettings = DeploymentSettings::Get();

        account::ServerOptions options;
        options.port = 0;
        options.dbFile = (mData.Path() / "server.db").string();
        options.certFile = sCerts.certFile;
        options.keyFile = sCerts.keyFile;
        options.service.clientKey = NetworkMng::GetClientKey();
        options.service.pbkdf2Iterations = 1000;
        mServer = std::make_unique<account::AccountServer>(options);
        mServer->OnLog = [this](std::string_view line) {
            {
                std::lock_guard lock(mMutex);
                mServerLog.emplace_back(line);
            }
            mServerLogged.notify_all();
        };
        mServer->Start();
        mScripted = std::make_unique<ScriptedServer>(sCerts);
        UseServer(RealUrl(), sCerts.caFile);

        DebugLog::SetSink([this](LogLevel, std::string_view line) {
            std::lock_guard lock(mMutex);
            mLog.emplace_back(line);
        });

        mLoop.Scenes().Register("Main", [this](GameObject& root) {
            mNetwork = &root.AddChild("NetworkMng").AddComponent<NetworkMng>();
            mUploader = &root.AddChild("DataUploader").AddComponent<DataUploader>();
        });
        mLoop.Scenes().Register("Empty", [](GameObject&) { });
        mLoop.Scenes().LoadSceneNow("Main");
        mLoop.Step(1.0F / 60);
    }

    void TearDown() override
    {
        // Ends the components and their routines before the servers and the client go.
        mLoop.Scenes().LoadSceneNow("Empty");
        DebugLog::SetSink({});
        HttpClient::ResetShared(HttpSettings());
        DeploymentSettings::Override(mOriginalSettings);
        mScripted.reset();
        mServer.reset();
        SaveData::Unload();
        Clock::UseSystem();
    }

    std::string RealUrl() const { return "https://127.0.0.1:" + std::to_string(mServer->Port()); }

    static void UseServer(const std::string& baseUrl, const std::string& caFile, double timeoutSec = 5)
    {
        DeploymentSettings settings = DeploymentSettings::Get();
        settings.serverBaseUrl = baseUrl;
        settings.caFile = caFile;
        DeploymentSettings::Override(settings);
        HttpSettings http;
        http.caFile = caFile;
        http.timeoutSec = timeoutSec;
        HttpClient::ResetShared(http);
    }

    // Steps frames until `done` holds, waiting on the sockets between frames.
    void StepUntil(const std::function<bool()>& done)
    {
        for (int frame = 0; frame < 3000 && !done(); ++frame) {
            HttpClient::Shared().Update(5);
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

    static inline TempDir* sDir = nullptr;
    static inline TestCertificates sCerts;
    static inline TestCertificates sOtherCerts;

    TempDir mData;
    DeploymentSettings mOriginalSettings;
    std::unique_ptr<account::AccountServer> mServer;
    std::unique_ptr<ScriptedServer> mScripted;
    FrameLoop mLoop;
    NetworkMng* mNetwork = nullptr;
    DataUploader* mUploader = nullptr;
    std::mutex mMutex;
    std::vector<std::string> mLog;
    std::vector<std::string> mServerLog;
    std::condition_variable mServerLogged;
};

} // namespace nv::test
