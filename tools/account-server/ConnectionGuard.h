#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

namespace nv::account {

// Keeps idle and slow clients from holding the server's worker threads. cpp-httplib serves each
// connection on one pool thread from accept to close, and waits for the TLS handshake on that
// thread, so a client that connects and sends nothing used to hold a thread for the whole read
// time-out. The guard watches every handshake through the TLS context and
// - ends a handshake that has not finished within the handshake time-out,
// - lets one client address hold at most a share of the threads (its oldest unfinished
//   handshake makes room for a newer connection, else the newer one is refused),
// - when every thread is busy and a connection waits, ends the oldest unfinished handshake, so
//   that a connection that starts TLS at once never queues behind idle ones.
class ConnectionGuard {
public:
    struct Limits {
        size_t threads = 32;
        size_t perAddress = 16;
        std::chrono::milliseconds handshakeTimeout { 5000 };
    };

    // Hooks into `context`; must outlive every connection made with it.
    ConnectionGuard(SSL_CTX* context, Limits limits);
    ~ConnectionGuard();
    ConnectionGuard(const ConnectionGuard&) = delete;
    ConnectionGuard& operator=(const ConnectionGuard&) = delete;

    // The pool the server runs its connections on (for Server::new_task_queue).
    httplib::TaskQueue* NewTaskQueue();

    // Connections ended before their handshake finished, for logs and tests.
    size_t EndedHandshakes() const;

private:
    class Pool;
    struct Connection {
        int socket = -1;
        std::string address;
        std::chrono::steady_clock::time_point start;
        bool established = false;
        bool ended = false;
    };

    static int ConnectionIndex();
    static void OnInfo(const SSL* ssl, int where, int ret);
    static void OnFree(void* parent, void* ptr, CRYPTO_EX_DATA* data, int index, long argl, void* argp);
    void HandshakeStarted(SSL* ssl);
    void HandshakeDone(const SSL* ssl);
    void Forget(const SSL* ssl);
    // Ends the oldest unfinished handshake (of `address` when not empty); false when none is left.
    bool EndOldestHandshake(const std::string& address);
    bool EndOldestLocked(const std::string& address, const SSL* except);
    void End(Connection& connection);
    void Watch();

    Limits mLimits;
    mutable std::mutex mMutex;
    std::condition_variable mWake;
    bool mStopping = false;
    // Keyed by the TLS object, which lives from before the handshake until just before cpp-httplib
    // closes the socket; an entry therefore never names a socket number that was reused.
    std::map<const SSL*, Connection> mConnections;
    size_t mEnded = 0;
    std::thread mWatcher;
};

} // namespace nv::account
