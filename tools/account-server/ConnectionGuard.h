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

class AddressTable;

// Keeps idle and slow clients from holding the server's worker threads. cpp-httplib serves each
// connection on one pool thread from accept to close, and its read time-out counts from the
// last byte, so a client that sends one byte every few seconds could hold a thread for ever.
// The guard watches every connection through the TLS context and
// - ends a handshake that has not finished within the handshake time-out,
// - ends a request (headers and body) that has not been read within the request time-out,
//   which grows by a second for every `minBytesPerSecond` bytes received up to the longest
//   request time, so that a large upload on a slow link passes and a trickle does not,
// - lets one client address hold at most a few connections across every worker process of the
//   server, counted in an AddressTable they share (its oldest unfinished handshake in this
//   process makes room for a newer connection, else the newer one is refused),
// - when every thread is busy and a connection waits, ends a connection of the address that
//   holds the most in the whole server (an unfinished handshake first, never one whose request is
//   being answered); only when no address holds more than one does it end the oldest handshake
//   that has stalled. Only this process's threads can be freed, so it chooses among its own.
class ConnectionGuard {
public:
    struct Limits {
        size_t threads = 32;
        size_t perAddress = 8;
        std::chrono::milliseconds handshakeTimeout { 5000 };
        std::chrono::milliseconds requestTimeout { 10000 };
        size_t minBytesPerSecond = 16 * 1024;
        std::chrono::milliseconds longestRequest { 60000 };
        // When no address holds more than one connection, only a handshake that has gone on
        // this long is ended to make room: clients that are merely many wait for a thread
        // rather than cut each other's handshakes.
        std::chrono::milliseconds stalledHandshake { 1000 };
    };

    // Hooks into `context`; must outlive every connection made with it. Counts this process's
    // connections as `worker` of `table`, which must outlive the guard.
    ConnectionGuard(SSL_CTX* context, Limits limits, AddressTable& table, size_t worker);
    ~ConnectionGuard();
    ConnectionGuard(const ConnectionGuard&) = delete;
    ConnectionGuard& operator=(const ConnectionGuard&) = delete;

    // The pool the server runs its connections on (for Server::new_task_queue).
    httplib::TaskQueue* NewTaskQueue();

    // Connections ended before their handshake finished, for logs and tests.
    size_t EndedHandshakes() const;
    // Connections ended because a request was not read in time.
    size_t EndedRequests() const;

    // The request of the connection this thread serves has been read and is being answered; no
    // deadline holds until it has been answered. `address`:`port` find it on another thread.
    void RequestRead(const std::string& address, int port);
    // Its answer has been written; the next request's deadline starts with its first byte.
    void RequestAnswered(const std::string& address, int port);
    // The client address of the connection this thread serves, as it was at its handshake (a
    // client that has since closed has none in the request any more); empty if none.
    std::string AddressOfThisThread() const;

private:
    class Pool;
    struct Connection {
        int socket = -1;
        std::string address;
        int port = 0;
        std::chrono::steady_clock::time_point start;
        bool established = false;
        bool ended = false;
        // Between requests (or before the first), nothing is owed: cpp-httplib's keep-alive
        // time-out ends a connection that stays quiet.
        bool idle = true;
        bool answering = false;
        // Held in the shared table.
        bool counted = false;
        std::chrono::steady_clock::time_point requestStart;
        size_t received = 0;
    };

    static int ConnectionIndex();
    static void OnInfo(const SSL* ssl, int where, int ret);
    static void OnMessage(int writing, int version, int contentType, const void* buffer, size_t length, SSL* ssl,
        void* arg);
    void Received(const SSL* ssl, size_t bytes);
    Connection* FindLocked(const std::string& address, int port);
    // Counts `connection` in the table, making room from its address's oldest unfinished
    // handshake here when the address is at its limit; false when it may not stay.
    bool AdmitLocked(Connection& connection, const SSL* ssl);
    void UncountLocked(Connection& connection);
    std::chrono::steady_clock::time_point DeadlineOf(const Connection& connection) const;
    static void OnFree(void* parent, void* ptr, CRYPTO_EX_DATA* data, int index, long argl, void* argp);
    void HandshakeStarted(SSL* ssl);
    void HandshakeDone(const SSL* ssl);
    void Forget(const SSL* ssl);
    // Makes room for a connection that would wait for a thread; false when nothing may go.
    bool MakeRoom();
    // Of those begun at least `minAge` ago.
    bool EndOldestLocked(const std::string& address, const SSL* except,
        std::chrono::milliseconds minAge = std::chrono::milliseconds(0));
    void End(Connection& connection);
    void Watch();

    Limits mLimits;
    AddressTable& mTable;
    size_t mWorker;
    mutable std::mutex mMutex;
    std::condition_variable mWake;
    bool mStopping = false;
    // Keyed by the TLS object, which lives from before the handshake until just before cpp-httplib
    // closes the socket; an entry therefore never names a socket number that was reused.
    std::map<const SSL*, Connection> mConnections;
    size_t mEnded = 0;
    size_t mEndedRequests = 0;
    std::thread mWatcher;
};

} // namespace nv::account
