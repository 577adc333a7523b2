/*
 * Starts a real account server inside the test process: defaults are filled in, the caller's
 * changes go on top, and the port the server reports at its start is kept for the tests.
 */
#include "tests/support/server/ReferenceServer.h"

#include "tests/support/server/TestDatabase.h"

#include "platform/DeploymentSettings.h"
#include "platform/util/Util.h"

namespace nv::test {

ReferenceServer::ReferenceServer() : ReferenceServer(Options {}) { }

ReferenceServer::ReferenceServer(Options options)
{
    const TestCertificates& certs = TrustedCertificates();
    account::ServerOptions server;
    server.port = 0;
    server.dbFile = TestDatabase(mFolder / "server.db");
    server.certFile = certs.certFile;
    server.keyFile = certs.keyFile;
    server.service.clientKey = ApplicationClientKey();
    server.service.pbkdf2Iterations = 1000;
    // Runs after the defaults above, so a test can override each of them.
    if (options.adjust)
        options.adjust(server);
    mServer = std::make_unique<account::AccountServer>(server);
    // Set before Start(), so that lines logged while starting are caught too.
    if (options.onLog)
        mServer->OnLog = std::move(options.onLog);
    mPort = mServer->Start();
}

ReferenceServer::~ReferenceServer() = default;

std::string ReferenceServer::ApplicationClientKey()
{
    return Util::Decrypt(DeploymentSettings::Get().clientKeyCipher);
}

} // namespace nv::test
