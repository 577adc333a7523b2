/*
 * Bounds how many TLS connections an address may hold on a cpp-httplib server and how long a
 * handshake or request may take. OpenSSL callbacks enter a connection in mConnections when its
 * handshake starts, mark it established and count a request's bytes; the free hook removes it.
 * Between RequestRead and RequestAnswered a connection is left alone. Otherwise it may be ended at
 * admission against the shared address table, by MakeRoom when the pool would queue, or by the
 * Watch thread at a deadline. mMutex guards the map, its entries and the counters.
 */
#include "tools/account-server/ConnectionGuard.h"

#include "tools/account-server/AddressTable.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <deque>
#include <tuple>

namespace nv::account {
namespace {

// The context's slot for its guard.
int ContextIndex()
{
    static const int index = SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
    return index;
}

// The peer's address as cpp-httplib writes it into a request, and its port.
std::pair<std::string, int> PeerAddress(int socket)
{
    sockaddr_storage peer {};
    socklen_t size = sizeof peer;
    // A peer that is already gone gives an empty address and port 0; AdmitLocked lets such a
    // connection pass uncounted.
    if (getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &size) != 0)
        return {};
    char text[INET6_ADDRSTRLEN] = {};
    const bool six = peer.ss_family == AF_INET6;
    const void* address = six ? static_cast<const void*>(&reinterpret_cast<const sockaddr_in6*>(&peer)->sin6_addr)
                              : static_cast<const void*>(&reinterpret_cast<const sockaddr_in*>(&peer)->sin_addr);
    const int port = ntohs(six ? reinterpret_cast<const sockaddr_in6*>(&peer)->sin6_port
                               : reinterpret_cast<const sockaddr_in*>(&peer)->sin_port);
    return { inet_ntop(peer.ss_family, address, text, sizeof text) ? text : "", port };
}

// cpp-httplib serves a connection on one pool thread from its handshake to its close: the
// connection this thread serves, and its address at the handshake.
thread_local const SSL* tConnection = nullptr;
thread_local std::string tAddress;

} // namespace

// The connection's slot for its guard, set when its handshake starts; the free hook tells the
// guard that the connection is gone.
int ConnectionGuard::ConnectionIndex()
{
    static const int index
        = CRYPTO_get_ex_new_index(CRYPTO_EX_INDEX_SSL, 0, nullptr, nullptr, nullptr, &ConnectionGuard::OnFree);
    return index;
}

// A fixed pool like cpp-httplib's own, which also tells the guard when a connection would queue.
class ConnectionGuard::Pool : public httplib::TaskQueue {
public:
    Pool(ConnectionGuard& guard, size_t threads) : mGuard(guard)
    {
        // Started in the body, once every member is set: Work uses mBusy and mStopping, which are
        // declared after mThreads.
        for (size_t i = 0; i < threads; ++i)
            mThreads.emplace_back([this] { Work(); });
    }
    ~Pool() override { shutdown(); }

    void enqueue(std::function<void()> fn) override
    {
        bool wouldQueue = false;
        {
            std::lock_guard lock(mMutex);
            mJobs.push_back(std::move(fn));
            // Compares waiting jobs with free threads: with 8 threads and 6 busy, two waiting jobs
            // fit and a third would queue. Work takes a job and raises mBusy under the same lock,
            // so the numbers agree.
            wouldQueue = mJobs.size() > mThreads.size() - mBusy;
        }
        mWake.notify_one();
        if (wouldQueue)
            mGuard.MakeRoom();
    }

    void shutdown() override
    {
        {
            std::lock_guard lock(mMutex);
            mStopping = true;
        }
        mWake.notify_all();
        for (std::thread& thread : mThreads)
            if (thread.joinable())
                thread.join();
    }

private:
    void Work()
    {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(mMutex);
                mWake.wait(lock, [this] { return mStopping || !mJobs.empty(); });
                // Jobs still waiting at a stop are run first; a thread leaves only when the queue
                // is empty.
                if (mJobs.empty())
                    return;
                job = std::move(mJobs.front());
                mJobs.pop_front();
                ++mBusy;
            }
            job();
            // The next job on this thread is another connection, and a stale pointer could match a
            // new SSL object at the same address.
            tConnection = nullptr;
            tAddress.clear();
            std::lock_guard lock(mMutex);
            --mBusy;
        }
    }

    ConnectionGuard& mGuard;
    std::mutex mMutex;
    std::condition_variable mWake;
    std::deque<std::function<void()>> mJobs;
    std::vector<std::thread> mThreads;
    size_t mBusy = 0;
    bool mStopping = false;
};

ConnectionGuard::ConnectionGuard(SSL_CTX* context, Limits limits, AddressTable& table, size_t worker)
    : mLimits(limits)
    , mTable(table)
    , mWorker(worker)
{
    // The context keeps a bare pointer to this guard, which must therefore outlive every
    // connection made from the context.
    SSL_CTX_set_ex_data(context, ContextIndex(), this);
    SSL_CTX_set_info_callback(context, &ConnectionGuard::OnInfo);
    SSL_CTX_set_msg_callback(context, &ConnectionGuard::OnMessage);
    // A renegotiation would be a second, unguarded handshake on an established connection.
    SSL_CTX_set_options(context, SSL_OP_NO_RENEGOTIATION);
    mWatcher = std::thread([this] { Watch(); });
}

ConnectionGuard::~ConnectionGuard()
{
    {
        std::lock_guard lock(mMutex);
        mStopping = true;
    }
    mWake.notify_all();
    mWatcher.join();
}

// At least one thread, even for a limit of 0, or no job would ever run.
httplib::TaskQueue* ConnectionGuard::NewTaskQueue() { return new Pool(*this, std::max<size_t>(1, mLimits.threads)); }

size_t ConnectionGuard::EndedHandshakes() const
{
    std::lock_guard lock(mMutex);
    return mEnded - mEndedRequests;
}

size_t ConnectionGuard::EndedRequests() const
{
    std::lock_guard lock(mMutex);
    return mEndedRequests;
}

void ConnectionGuard::OnInfo(const SSL* ssl, int where, int /*ret*/)
{
    auto* guard = static_cast<ConnectionGuard*>(SSL_CTX_get_ex_data(SSL_get_SSL_CTX(ssl), ContextIndex()));
    if (!guard)
        return;
    // The start comes at the first SSL_accept, before anything is read from the client.
    if (where & SSL_CB_HANDSHAKE_START)
        guard->HandshakeStarted(const_cast<SSL*>(ssl));
    if (where & SSL_CB_HANDSHAKE_DONE)
        guard->HandshakeDone(ssl);
}

// Every record the client sends passes here with its 5-byte header first: the bytes a request
// has delivered so far, counted without reading it.
void ConnectionGuard::OnMessage(int writing, int, int contentType, const void* buffer, size_t length, SSL* ssl, void*)
{
    if (writing || contentType != SSL3_RT_HEADER || length < 5)
        return;
    auto* guard = static_cast<ConnectionGuard*>(SSL_CTX_get_ex_data(SSL_get_SSL_CTX(ssl), ContextIndex()));
    if (!guard)
        return;
    const auto* header = static_cast<const unsigned char*>(buffer);
    // The last two header bytes are the record's length, high byte first: 0x01 0x02 is 258, so 263
    // bytes with the header.
    guard->Received(ssl, 5 + (static_cast<size_t>(header[3]) << 8 | header[4]));
}

void ConnectionGuard::Received(const SSL* ssl, size_t bytes)
{
    std::lock_guard lock(mMutex);
    const auto it = mConnections.find(ssl);
    if (it == mConnections.end() || !it->second.established || it->second.answering)
        return;
    Connection& c = it->second;
    // The first record after an idle spell starts a new request, with its own clock and byte
    // count.
    if (c.idle) {
        c.idle = false;
        c.requestStart = std::chrono::steady_clock::now();
        c.received = 0;
    }
    c.received += bytes;
}

ConnectionGuard::Connection* ConnectionGuard::FindLocked(const std::string& address, int port)
{
    for (auto& [ssl, c] : mConnections)
        if (c.port == port && c.address == address && !c.ended)
            return &c;
    return nullptr;
}

void ConnectionGuard::RequestRead(const std::string& address, int port)
{
    std::lock_guard lock(mMutex);
    // The pointer serves only as a lookup key; without an entry for it, address and port identify
    // the connection.
    const auto it = tConnection ? mConnections.find(tConnection) : mConnections.end();
    if (Connection* c = it != mConnections.end() ? &it->second : FindLocked(address, port))
        c->answering = true;
}

void ConnectionGuard::RequestAnswered(const std::string& address, int port)
{
    std::lock_guard lock(mMutex);
    const auto it = tConnection ? mConnections.find(tConnection) : mConnections.end();
    if (Connection* c = it != mConnections.end() ? &it->second : FindLocked(address, port)) {
        c->answering = false;
        c->idle = true;
    }
}

std::string ConnectionGuard::AddressOfThisThread() const { return tAddress; }

std::chrono::steady_clock::time_point ConnectionGuard::DeadlineOf(const Connection& c) const
{
    // Bytes received buy time: at 1000 bytes per second, 5000 bytes add 5000 ms to requestTimeout,
    // and longestRequest caps the sum.
    const auto earned = std::chrono::milliseconds(c.received * 1000 / std::max<size_t>(1, mLimits.minBytesPerSecond));
    return c.requestStart + std::min(mLimits.requestTimeout + earned, mLimits.longestRequest);
}

void ConnectionGuard::OnFree(void* parent, void* ptr, CRYPTO_EX_DATA*, int, long, void*)
{
    if (ptr)
        static_cast<ConnectionGuard*>(ptr)->Forget(static_cast<const SSL*>(parent));
}

void ConnectionGuard::HandshakeStarted(SSL* ssl)
{
    std::lock_guard lock(mMutex);
    if (mConnections.contains(ssl))
        return;
    SSL_set_ex_data(ssl, ConnectionIndex(), this);
    Connection connection;
    connection.socket = SSL_get_fd(ssl);
    std::tie(connection.address, connection.port) = PeerAddress(connection.socket);
    connection.start = std::chrono::steady_clock::now();
    tConnection = ssl;
    tAddress = connection.address;
    Connection& added = mConnections.emplace(ssl, std::move(connection)).first->second;
    // The connection is in the map before it is admitted, so a refused one is ended like any other
    // and its entry stays until the SSL object is freed.
    if (!AdmitLocked(added, ssl))
        End(added);
}

bool ConnectionGuard::AdmitLocked(Connection& connection, const SSL* ssl)
{
    // No address: the peer is gone already and the handshake fails by itself.
    if (connection.address.empty())
        return true;
    // At the limit, this worker's oldest unfinished handshake from the address gives way. Ending
    // it gives up its place at once, so the second TryAdd can succeed, unless another worker
    // claims the place first.
    if (!mTable.TryAdd(mWorker, connection.address, mLimits.perAddress)
        && (!EndOldestLocked(connection.address, ssl) || !mTable.TryAdd(mWorker, connection.address, mLimits.perAddress)))
        return false;
    connection.counted = true;
    return true;
}

void ConnectionGuard::UncountLocked(Connection& connection)
{
    // End and Forget can both come here for one connection. Without the flag, the second call
    // would free the slot of another connection from the same address.
    if (connection.counted)
        mTable.Remove(mWorker, connection.address);
    connection.counted = false;
}

void ConnectionGuard::HandshakeDone(const SSL* ssl)
{
    std::lock_guard lock(mMutex);
    if (auto it = mConnections.find(ssl); it != mConnections.end())
        it->second.established = true;
}

void ConnectionGuard::Forget(const SSL* ssl)
{
    std::lock_guard lock(mMutex);
    if (const auto it = mConnections.find(ssl); it != mConnections.end()) {
        UncountLocked(it->second);
        mConnections.erase(it);
    }
}

bool ConnectionGuard::MakeRoom()
{
    std::lock_guard lock(mMutex);
    // Held by the whole server, so that an address spread over several workers is still the busiest.
    std::map<std::string, size_t> held = mTable.Counts();
    // The address holding the most among those with a connection that may go.
    const std::string* busiest = nullptr;
    size_t most = 0;
    for (const auto& [ssl, c] : mConnections)
        if (!c.ended && !c.answering && held[c.address] > most) {
            most = held[c.address];
            busiest = &c.address;
        }
    // When the busiest address holds fewer than two connections, only a handshake at least
    // stalledHandshake old may go, from any address.
    if (!busiest || most < 2)
        return EndOldestLocked({}, nullptr, mLimits.stalledHandshake);
    if (EndOldestLocked(*busiest, nullptr))
        return true;
    // Its handshakes are done: the connection whose request has gone on longest, an idle one first.
    Connection* chosen = nullptr;
    for (auto& [ssl, c] : mConnections) {
        if (c.ended || c.answering || c.address != *busiest)
            continue;
        // An idle connection is aged by its handshake start, as no request is under way; a busy
        // one by its request's start.
        const auto since = c.idle ? c.start : c.requestStart;
        const auto chosenSince = !chosen ? since : chosen->idle ? chosen->start : chosen->requestStart;
        if (!chosen || (c.idle && !chosen->idle) || (c.idle == chosen->idle && since < chosenSince))
            chosen = &c;
    }
    if (!chosen)
        return false;
    End(*chosen);
    return true;
}

// An empty address matches every connection. `except` spares the one being admitted, which is
// already in the map.
bool ConnectionGuard::EndOldestLocked(const std::string& address, const SSL* except, std::chrono::milliseconds minAge)
{
    const auto startedBefore = std::chrono::steady_clock::now() - minAge;
    Connection* oldest = nullptr;
    for (auto& [ssl, c] : mConnections) {
        if (ssl == except || c.established || c.ended || (!address.empty() && c.address != address)
            || c.start > startedBefore)
            continue;
        if (!oldest || c.start < oldest->start)
            oldest = &c;
    }
    if (!oldest)
        return false;
    End(*oldest);
    return true;
}

// Needs mMutex held. The entry outlives this call, so `ended` keeps it from being chosen and
// counted again.
void ConnectionGuard::End(Connection& connection)
{
    // Wakes the thread that waits in the handshake; cpp-httplib then closes the socket itself.
    shutdown(connection.socket, SHUT_RDWR);
    connection.ended = true;
    UncountLocked(connection);
    ++mEnded;
}

void ConnectionGuard::Watch()
{
    std::unique_lock lock(mMutex);
    while (!mStopping) {
        const auto now = std::chrono::steady_clock::now();
        for (auto& [ssl, c] : mConnections) {
            if (c.ended)
                continue;
            // A handshake has a fixed limit from its start, while a request's deadline moves as
            // bytes arrive and is worked out on each pass.
            if (!c.established && now - c.start >= mLimits.handshakeTimeout) {
                End(c);
            } else if (c.established && !c.idle && !c.answering && now >= DeadlineOf(c)) {
                End(c);
                ++mEndedRequests;
            }
        }
        // Releases mMutex while it waits. A deadline may be noticed about 100 ms late; the
        // destructor's notify cuts the wait short.
        mWake.wait_for(lock, std::chrono::milliseconds(100));
    }
}

} // namespace nv::account
