#pragma once

#include "tools/account-server/AccountService.h"
#include "tools/account-server/AccountStore.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace httplib {
class SSLServer;
}

namespace nv::account {

class AddressTable;
class ConnectionGuard;

struct ServerOptions {
    static constexpr int DEFAULT_PORT = 8443;
    // Loopback only unless told otherwise.
    std::string host = "127.0.0.1";
    // 0 picks a free port.
    int port = DEFAULT_PORT;
    // An SQLite file ("sqlite:PATH" or a bare path) or a PostgreSQL URI (AccountStore::Open).
    std::string dbFile = "norvane-account-server.db";
    std::string certFile;
    std::string keyFile;
    // Connections served at once (each kept-alive connection holds one thread while open).
    int threads = 32;
    // Of those, how many one client address may hold.
    int connectionsPerAddress = 8;
    // A client that has not finished its TLS handshake by then is disconnected.
    std::chrono::milliseconds handshakeTimeout { 5000 };
    // A request's headers and body must arrive within this time, one second more for every
    // `minBytesPerSecond` bytes received, up to `longestRequest`.
    std::chrono::milliseconds requestTimeout { 10000 };
    int minBytesPerSecond = 16 * 1024;
    std::chrono::milliseconds longestRequest { 60000 };
    // Processes answering on the port (see main); each has `threads` threads.
    int workers = 1;
    ServiceOptions service;
};

// The outcome of reading the command line.
struct CommandLine {
    std::optional<ServerOptions> options; // none on an error or --help
    bool help = false;
    std::string error;

    static constexpr const char* CLIENT_KEY_ENV = "NORVANE_CLIENT_KEY";
    // A hundred years: beyond it the lifetime in seconds would not be a useful bound.
    static constexpr int MAX_CREDENTIAL_DAYS = 36500;
    static constexpr int MAX_WORKERS = 256;
    static std::string Usage();
    // `getEnv` reads the environment (tests pass their own).
    static CommandLine Parse(const std::vector<std::string>& args,
        const std::function<std::optional<std::string>(const char*)>& getEnv);
};

// The account service over HTTPS (cpp-httplib with OpenSSL).
class AccountServer {
public:
    // Loads the certificate; throws std::runtime_error on failure. The database is opened by
    // Start() or Run() once the port is bound, so that a server that cannot listen leaves no file.
    explicit AccountServer(ServerOptions options);
    ~AccountServer();
    AccountServer(const AccountServer&) = delete;
    AccountServer& operator=(const AccountServer&) = delete;

    // Binds, opens the database and answers on a background thread; returns the bound port.
    int Start();
    // The two halves of Start(), for worker processes that share one bound port: Listen()
    // binds it (and answers the port), Serve() then opens the database and answers.
    int Listen();
    void Serve();
    // Opens the database (once; Serve() does it too) and closes it again, so that a server
    // checks and migrates it before it starts any worker.
    void OpenStore();
    void CloseStore();
    // Binds and answers on this thread until Stop() (from a signal handler's helper thread).
    void Run();
    void Stop();
    // In a worker process, before Serve(): this process counts its connections as worker
    // `index` (0 to workers - 1) in the table all workers share.
    void BecomeWorker(size_t index) { mWorker = index; }
    // In the parent: worker `index` has ended, and its connections with it.
    void WorkerEnded(size_t index);
    int Port() const { return mPort; }

    // Once started.
    AccountStore& Store() { return *mStore; }
    // Once serving.
    ConnectionGuard& Guard() { return *mGuard; }
    AccountService& Service() { return *mService; }

    static constexpr int LISTEN_BACKLOG = 128;

    // One line per request: method, path, status. Bodies are never passed.
    std::function<void(std::string_view)> OnLog;

private:
    void Bind();
    void MakeGuard();

    ServerOptions mOptions;
    // Mapped before any worker is forked, so that all of them share it.
    std::unique_ptr<AddressTable> mAddresses;
    size_t mWorker = 0;
    std::unique_ptr<AccountStore> mStore;
    std::unique_ptr<AccountService> mService;
    // Declared before the server: the server's connections report to it until they are freed.
    std::unique_ptr<ConnectionGuard> mGuard;
    std::unique_ptr<httplib::SSLServer> mHttp;
    std::thread mThread;
    int mPort = 0;
    int mListenSocket = -1;
};

} // namespace nv::account
