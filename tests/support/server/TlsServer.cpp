/*
 * Runs an HTTPS server on a thread of its own and answers PUT requests from a map of handlers that
 * a test may change meanwhile. mMutex guards the map and the release flag. Hanging handlers sleep
 * on mReleased until the destructor wakes them.
 */
#include "tests/support/server/TlsServer.h"

#include <stdexcept>

namespace nv::test {

TlsServer::TlsServer(const TestCertificates& certs, const Routes& routes)
    : mServer(certs.certFile.c_str(), certs.keyFile.c_str())
{
    if (!mServer.is_valid())
        throw std::runtime_error("cannot load the test certificate " + certs.certFile);
    // Routes given first win over the scripted answers.
    if (routes)
        routes(*this, mServer);
    mServer.Put(".*", [this](const httplib::Request& req, httplib::Response& res) {
        Handler handler;
        {
            // The handler is copied under the lock and called without it: a hanging one locks the
            // same mutex, and a slow one would hold up On.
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
    // Binding happens before the thread starts, so the port is known when the constructor returns.
    mPort = mServer.bind_to_any_port("127.0.0.1");
    if (mPort <= 0)
        throw std::runtime_error("cannot bind a loopback port");
    mThread = std::thread([this] { mServer.listen_after_bind(); });
    // stop() before the listening loop begins would be lost.
    while (!mServer.is_running())
        std::this_thread::yield();
}

TlsServer::~TlsServer()
{
    {
        // Hanging handlers are released before the stop and join, which would otherwise wait for
        // them forever.
        std::lock_guard lock(mMutex);
        mRelease = true;
    }
    mReleased.notify_all();
    mServer.stop();
    mThread.join();
}

void TlsServer::On(const std::string& path, Handler handler)
{
    std::lock_guard lock(mMutex);
    // A later answer for the same path replaces the earlier one.
    mHandlers[path] = std::move(handler);
}

void TlsServer::Answer(const std::string& path, int status, std::string body)
{
    On(path, [status, body](const httplib::Request&, httplib::Response& res) {
        res.status = status;
        if (!body.empty())
            res.set_content(body, "application/json");
    });
}

void TlsServer::Hang(const std::string& path)
{
    On(path, [this](const httplib::Request&, httplib::Response&) { WaitForRelease(); });
}

void TlsServer::WaitForRelease()
{
    std::unique_lock lock(mMutex);
    mReleased.wait(lock, [this] { return mRelease; });
}

} // namespace nv::test
