#pragma once

#include "tests/support/TempDataDir.h"
#include "tests/support/server/TestCertificates.h"
#include "tools/account-server/AccountServer.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace nv::test {

// The reference account server in-process on an ephemeral loopback port, with the process's
// throwaway certificate, its database in a folder of its own, the application's client key and
// a cheap password hash (the shipped cost makes each request take a second).
class ReferenceServer {
public:
    struct Options {
        // Changes to the server's options before it starts.
        std::function<void(account::ServerOptions&)> adjust;
        // The server's log lines, from its threads.
        std::function<void(std::string_view)> onLog;
    };

    ReferenceServer();
    explicit ReferenceServer(Options options);
    ~ReferenceServer();
    ReferenceServer(const ReferenceServer&) = delete;
    ReferenceServer& operator=(const ReferenceServer&) = delete;

    // The key the application's deployment settings carry, which the server checks.
    static std::string ApplicationClientKey();

    account::AccountServer& Server() { return *mServer; }
    account::AccountStore& Store() { return mServer->Store(); }
    int Port() const { return mPort; }
    std::string BaseUrl() const { return "https://127.0.0.1:" + std::to_string(mPort); }
    const TestCertificates& Certificates() const { return TrustedCertificates(); }
    const std::filesystem::path& Folder() const { return mFolder.Path(); }

private:
    TempDataDir mFolder;
    std::unique_ptr<account::AccountServer> mServer;
    int mPort = 0;
};

} // namespace nv::test
