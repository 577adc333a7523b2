/*
 * Frees worker threads from stalled TLS handshakes by shutting down the sockets they wait on.
 * OpenSSL callbacks report when a handshake starts or finishes and when a connection is freed, and
 * each event updates the connection table under mMutex. A handshake is ended when its address
 * exceeds its share, when a job finds no idle thread in the pool, or when the watcher thread sees
 * its time is up. The entry then stays in the table, marked as ended, until OpenSSL frees the
 * connection.
 */
#include "tools/account-server/ConnectionGuard.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <deque>

namespace nv::account {
namespace {

// The context's slot for its guard.
int ContextIndex()
{
    // The static asks OpenSSL for a slot once; a new index on each call would make the stored
    // guard impossible to find again.
    static const int index = SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
    return index;
}

std::string PeerAddress(int socket)
{
    sockaddr_storage peer {};
    socklen_t size = sizeof peer;
    if (getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &size) != 0)
        return {};
    char text[INET6_ADDRSTRLEN] = {};
    const void* address = peer.ss_family == AF_INET6
        ? static_cast<const void*>(&reinterpret_cast<const sockaddr_in6*>(&peer)->sin6_addr)
        : static_cast<const void*>(&reinterpret_cast<const sockaddr_in*>(&peer)->sin_addr);
    return inet_ntop(peer.ss_family, address, text, sizeof text) ? text : "";
}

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
        // Threads start in the constructor body, when all members they use are initialized.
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
            // Compares waiting jobs with idle threads. With 32 threads and 30 busy, two waiting
            // jobs still find a thread; a third makes 3 > 2.
            wouldQueue = mJobs.size() > mThreads.size() - mBusy;
        }
        mWake.notify_one();
        // Called after the pool's mutex is released, so the two locks are not nested. The empty
        // address means any client; if no handshake is unfinished, the job simply waits.
        if (wouldQueue)
            mGuard.EndOldestHandshake({});
    }

    // Can run twice, by an explicit call and from the destructor, because threads already joined
    // are skipped. The lock is released before joining, since the workers need it to finish.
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
                // Reached with no jobs only when stopping, so jobs still queued at shutdown are
                // run first.
                if (mJobs.empty())
                    return;
                job = std::move(mJobs.front());
                mJobs.pop_front();
                ++mBusy;
            }
            job();
            std::lock_guard lock(mMutex);
            --mBusy;
        }
    }

    ConnectionGuard& mGuard;
    std::mutex mMutex;
    std::condition_variable mWake;
    std::deque<std::function<void()>> mJobs;
    std::vector<std::thread> mThreads;
    // Jobs taken but not finished, at most one per thread, so the subtraction in enqueue cannot
    // wrap.
    size_t mBusy = 0;
    bool mStopping = false;
};

ConnectionGuard::ConnectionGuard(SSL_CTX* context, Limits limits) : mLimits(limits)
{
    SSL_CTX_set_ex_data(context, ContextIndex(), this);
    SSL_CTX_set_info_callback(context, &ConnectionGuard::OnInfo);
    // A renegotiation would be a second, unguarded handshake on an established connection.
    SSL_CTX_set_options(context, SSL_OP_NO_RENEGOTIATION);
    // Started last, once the hooks are in place.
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

// The server takes ownership of the pool. At least one thread is created, as a pool without
// threads would run no job.
httplib::TaskQueue* ConnectionGuard::NewTaskQueue() { return new Pool(*this, std::max<size_t>(1, mLimits.threads)); }

size_t ConnectionGuard::EndedHandshakes() const
{
    std::lock_guard lock(mMutex);
    return mEnded;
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

void ConnectionGuard::OnFree(void* parent, void* ptr, CRYPTO_EX_DATA*, int, long, void*)
{
    // Null for a connection whose handshake did not start, since the slot is filled in
    // HandshakeStarted.
    if (ptr)
        static_cast<ConnectionGuard*>(ptr)->Forget(static_cast<const SSL*>(parent));
}

void ConnectionGuard::HandshakeStarted(SSL* ssl)
{
    std::lock_guard lock(mMutex);
    // A further start on a known connection keeps its first entry, with the original start time
    // and established flag.
    if (mConnections.contains(ssl))
        return;
    SSL_set_ex_data(ssl, ConnectionIndex(), this);
    Connection connection;
    connection.socket = SSL_get_fd(ssl);
    connection.address = PeerAddress(connection.socket);
    connection.start = std::chrono::steady_clock::now();
    size_t fromAddress = 0;
    // Established connections count towards the share, ended ones do not. With perAddress at 16, a
    // 17th connection ends the oldest unfinished handshake of its address; if all 16 are
    // established, it is ended itself.
    for (const auto& [other, c] : mConnections)
        fromAddress += c.address == connection.address && !c.ended;
    Connection& added = mConnections.emplace(ssl, std::move(connection)).first->second;
    if (fromAddress >= mLimits.perAddress && !EndOldestLocked(added.address, ssl))
        End(added);
}

void ConnectionGuard::HandshakeDone(const SSL* ssl)
{
    std::lock_guard lock(mMutex);
    if (auto it = mConnections.find(ssl); it != mConnections.end())
        it->second.established = true;
}

void ConnectionGuard::Forget(const SSL* ssl)
{
    // Waits for a running End, so the socket cannot be closed and its number reused while End
    // shuts it down.
    std::lock_guard lock(mMutex);
    mConnections.erase(ssl);
}

bool ConnectionGuard::EndOldestHandshake(const std::string& address)
{
    std::lock_guard lock(mMutex);
    return EndOldestLocked(address, nullptr);
}

// The caller must hold mMutex. The map is ordered by pointer, so the whole table is searched for
// the earliest start. Skipping ended entries makes repeated calls move on to the next oldest.
bool ConnectionGuard::EndOldestLocked(const std::string& address, const SSL* except)
{
    Connection* oldest = nullptr;
    for (auto& [ssl, c] : mConnections) {
        if (ssl == except || c.established || c.ended || (!address.empty() && c.address != address))
            continue;
        if (!oldest || c.start < oldest->start)
            oldest = &c;
    }
    if (!oldest)
        return false;
    End(*oldest);
    return true;
}

// The caller must hold mMutex and pass an entry that is not yet ended, so that mEnded counts each
// connection once.
void ConnectionGuard::End(Connection& connection)
{
    // Wakes the thread that waits in the handshake; cpp-httplib then closes the socket itself.
    shutdown(connection.socket, SHUT_RDWR);
    connection.ended = true;
    ++mEnded;
}

void ConnectionGuard::Watch()
{
    std::unique_lock lock(mMutex);
    while (!mStopping) {
        const auto now = std::chrono::steady_clock::now();
        for (auto& [ssl, c] : mConnections)
            if (!c.established && !c.ended && now - c.start >= mLimits.handshakeTimeout)
                End(c);
        // Releases the lock while waiting. With a 5000 ms limit, a stalled handshake ends after
        // roughly 5.0 to 5.1 seconds; the destructor's notify cuts the wait short.
        mWake.wait_for(lock, std::chrono::milliseconds(100));
    }
}

} // namespace nv::account
