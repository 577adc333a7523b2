#pragma once

#include "tests/support/server/TestCertificates.h"

#include <httplib.h>

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace nv::test {

// An HTTPS server on an ephemeral loopback port whose answers a test chooses: fixed routes given
// at construction, and PUT answers scripted per path while it runs. A "hang" answer never comes
// until the server is destroyed.
class TlsServer {
public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;
    using Routes = std::function<void(TlsServer&, httplib::SSLServer&)>;

    explicit TlsServer(const TestCertificates& certs = TrustedCertificates(), const Routes& routes = {});
    ~TlsServer();
    TlsServer(const TlsServer&) = delete;
    TlsServer& operator=(const TlsServer&) = delete;

    void On(const std::string& path, Handler handler);
    void Answer(const std::string& path, int status, std::string body);
    void Hang(const std::string& path);
    // Blocks a handler until the server goes.
    void WaitForRelease();

    int Port() const { return mPort; }
    std::string BaseUrl() const { return "https://127.0.0.1:" + std::to_string(mPort); }
    std::string Url(const std::string& path) const { return BaseUrl() + path; }

private:
    httplib::SSLServer mServer;
    std::thread mThread;
    int mPort = 0;
    std::mutex mMutex;
    std::condition_variable mReleased;
    bool mRelease = false;
    std::map<std::string, Handler> mHandlers;
};

} // namespace nv::test
