#include "tools/account-server/AccountServer.h"

#include "tools/account-server/AddressTable.h"
#include "tools/account-server/ConnectionGuard.h"

#include <httplib.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace nv::account {
namespace {

// The whole text must be one decimal number: from_chars skips no spaces and takes no plus sign,
// and stopping early counts as failure. "8443" gives 8443, while "80x", " 80", "+80", an empty
// text and a number too large for int all give none.
std::optional<int> ParseInt(const std::string& text)
{
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Lets a key read from a file end in a newline. A text of nothing but whitespace becomes empty,
// which Parse then reports as a missing key.
std::string Trimmed(std::string text)
{
    // The parameter is unsigned char because isspace is undefined for negative values, which a
    // plain char can hold for bytes above 0x7F.
    const auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    text.erase(text.begin(), std::find_if(text.begin(), text.end(), notSpace));
    text.erase(std::find_if(text.rbegin(), text.rend(), notSpace).base(), text.end());
    return text;
}

// The listening socket takes its address alone: with SO_REUSEPORT, which cpp-httplib sets by
// default, a second server would start on the same port and the kernel would split the
// connections between the two. SO_REUSEADDR only lets a restart bind past closing connections.
void ListenSocketOptions(int socket)
{
    const int yes = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
}

// Why `host`:`port` cannot be bound, found by trying it the way the server does.
std::string BindFailure(const std::string& host, int port)
{
    addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV | AI_PASSIVE;
    addrinfo* found = nullptr;
    // Resolving can fail before any bind is tried, for instance on an unknown host name, and that
    // error has its own text function.
    if (const int rc = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found); rc != 0)
        return gai_strerror(rc);
    std::string reason = "unknown error";
    // A name may resolve to several addresses. Those that can be bound are passed over, and the
    // first one that cannot gives the reason; if none fails here, the text stays "unknown error".
    for (addrinfo* a = found; a; a = a->ai_next) {
        const int probe = socket(a->ai_family, a->ai_socktype, a->ai_protocol);
        if (probe < 0)
            continue;
        ListenSocketOptions(probe);
        const bool bound = bind(probe, a->ai_addr, a->ai_addrlen) == 0;
        // Saved before close, which may overwrite errno.
        const int error = errno;
        close(probe);
        if (bound)
            continue;
        reason = error == EADDRINUSE ? "the port is in use (is another server running on it?)" : std::strerror(error);
        break;
    }
    freeaddrinfo(found);
    return reason;
}

} // namespace

std::string CommandLine::Usage()
{
    return "usage: norvane-account-server --cert CERT --key KEY (--client-key KEY | --client-key-file FILE)\n"
           "                              [--port P] [--db DATABASE] [--host ADDRESS] [--pbkdf2-iterations N]\n"
           "                              [--credential-days N] [--signups-per-address N] [--workers N]\n"
           "\n"
           "  --port P                 port to answer on (default 8443; 0 picks a free one)\n"
           "  --db DATABASE            where accounts and uploads are kept: sqlite:PATH or a bare PATH (an SQLite\n"
           "                           file, default norvane-account-server.db), or postgresql://… (libpq's URI;\n"
           "                           several hosts with target_session_attrs=read-write follow a failover)\n"
           "  --cert CERT, --key KEY   PEM server certificate (chain) and its private key\n"
           "  --client-key KEY         the client key every request must carry\n"
           "  --client-key-file FILE   read the client key from a file (keeps it out of the process list)\n"
           "                           without either, the key is taken from $NORVANE_CLIENT_KEY\n"
           "  --host ADDRESS           address to listen on (default 127.0.0.1, loopback only)\n"
           "  --pbkdf2-iterations N    password hashing cost for new accounts (default and minimum 600000)\n"
           "  --credential-days N      days a credential stays valid after sign-in (default 365)\n"
           "  --signups-per-address N  sign-ups one client address may make in 10 minutes (default 20; 0: no limit)\n"
           "  --workers N              processes answering on the port, sharing the database (default 1);\n"
           "                           with PostgreSQL, one per core lets throughput grow with the cores\n"
           "  --help                   this text\n";
}

CommandLine CommandLine::Parse(const std::vector<std::string>& args,
    const std::function<std::optional<std::string>(const char*)>& getEnv)
{
    CommandLine result;
    ServerOptions options;
    std::optional<std::string> clientKey;
    std::optional<std::string> clientKeyFile;
    const auto fail = [&](std::string message) {
        result.error = std::move(message);
        return result;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            result.help = true;
            return result;
        }
        if (i + 1 >= args.size())
            return fail(arg.starts_with("--") ? arg + " needs a value" : "unknown argument " + arg);
        const std::string& value = args[++i];
        if (arg == "--port") {
            const auto port = ParseInt(value);
            if (!port || *port < 0 || *port > 65535)
                return fail("--port needs a number from 0 to 65535");
            options.port = *port;
        } else if (arg == "--db") {
            options.dbFile = value;
        } else if (arg == "--cert") {
            options.certFile = value;
        } else if (arg == "--key") {
            options.keyFile = value;
        } else if (arg == "--client-key") {
            clientKey = value;
        } else if (arg == "--client-key-file") {
            clientKeyFile = value;
        } else if (arg == "--host") {
            options.host = value;
        } else if (arg == "--pbkdf2-iterations") {
            const auto n = ParseInt(value);
            if (!n || *n < Secrets::DEFAULT_PBKDF2_ITERATIONS)
                return fail("--pbkdf2-iterations needs a number of at least 600000");
            options.service.pbkdf2Iterations = *n;
        } else if (arg == "--credential-days") {
            const auto days = ParseInt(value);
            if (!days || *days < 1 || *days > MAX_CREDENTIAL_DAYS)
                return fail("--credential-days needs a number from 1 to " + std::to_string(MAX_CREDENTIAL_DAYS));
            options.service.credentialDays = *days;
        } else if (arg == "--workers") {
            const auto n = ParseInt(value);
            if (!n || *n < 1 || *n > MAX_WORKERS)
                return fail("--workers needs a number from 1 to " + std::to_string(MAX_WORKERS));
            options.workers = *n;
        } else if (arg == "--signups-per-address") {
            const auto n = ParseInt(value);
            if (!n || *n < 0)
                return fail("--signups-per-address needs a number of at least 0");
            options.service.signUpsPerAddress = *n;
        } else {
            return fail("unknown argument " + arg);
        }
    }
    if (options.certFile.empty() || options.keyFile.empty())
        return fail("--cert and --key are required");
    if (clientKey) {
        options.service.clientKey = *clientKey;
    } else if (clientKeyFile) {
        std::ifstream in(*clientKeyFile);
        if (!in)
            return fail("cannot read the client key file " + *clientKeyFile);
        std::stringstream text;
        text << in.rdbuf();
        options.service.clientKey = Trimmed(text.str());
    } else if (auto env = getEnv(CLIENT_KEY_ENV)) {
        options.service.clientKey = Trimmed(*env);
    }
    if (options.service.clientKey.empty())
        return fail("no client key: give --client-key, --client-key-file or $NORVANE_CLIENT_KEY");
    result.options = std::move(options);
    return result;
}

AccountServer::AccountServer(ServerOptions options)
    : mOptions(std::move(options))
    // A worker's connections each hold one of its threads from the handshake on.
    , mAddresses(std::make_unique<AddressTable>(static_cast<size_t>(std::max(1, mOptions.workers)),
          2 * static_cast<size_t>(std::max(1, mOptions.threads))))
{
    mHttp = std::make_unique<httplib::SSLServer>(mOptions.certFile.c_str(), mOptions.keyFile.c_str());
    if (!mHttp->is_valid())
        throw std::runtime_error("cannot load the certificate " + mOptions.certFile + " or its key " + mOptions.keyFile);

    mHttp->set_payload_max_length(AccountService::MaxBodyBytes(mOptions.service));
    // Headers and body go out in separate writes; without this every answer waits for a delayed ACK.
    mHttp->set_tcp_nodelay(true);
    mHttp->set_socket_options([this](int socket) {
        ListenSocketOptions(socket);
        mListenSocket = socket;
    });
    // The guard is made when serving begins (its watcher is a thread, which a worker process
    // started after binding would not inherit); the pool is asked for only then.
    mHttp->new_task_queue = [this] { return mGuard->NewTaskQueue(); };
    const auto handle = [this](const httplib::Request& request, httplib::Response& response) {
        mGuard->RequestRead(request.remote_addr, request.remote_port);
        // A client that has gone by the time its request is read has no address in the request
        // any more; its sign-ins and sign-ups count for the address it had at the handshake.
        std::string address = request.remote_addr.empty() ? mGuard->AddressOfThisThread() : request.remote_addr;
        if (address.empty())
            address = "unknown";
        const Reply reply = mService->Handle(request.method, request.path, request.body, address);
        response.status = reply.status;
        for (const auto& [name, value] : reply.headers)
            response.set_header(name, value);
        if (!reply.stream) {
            response.set_content(reply.body, "application/json");
            return;
        }
        // Sent in chunks as the store is read; a failure part way ends the connection, so the
        // client never takes a cut-off body for a whole one.
        response.set_chunked_content_provider("application/json",
            [stream = reply.stream](size_t, httplib::DataSink& sink) mutable {
                std::string piece;
                bool more = false;
                try {
                    more = stream(piece);
                } catch (const std::exception&) {
                    return false;
                }
                if (!piece.empty() && !sink.write(piece.data(), piece.size()))
                    return false;
                if (!more)
                    sink.done();
                return true;
            });
    };
    // Every method reaches the service, which answers 404 and 405 itself.
    const std::string any = ".*";
    mHttp->Get(any, handle).Post(any, handle).Put(any, handle).Patch(any, handle).Delete(any, handle).Options(any, handle);
    // cpp-httplib's own refusals (an oversized body, a bad request line) still get a JSON body.
    mHttp->set_error_handler([](const httplib::Request&, httplib::Response& response) {
        if (response.body.empty()) {
            const std::string message = response.status == 413 ? "body too large" : "bad request";
            response.set_content("{\"error\":\"" + message + "\"}", "application/json");
        }
    });
    mHttp->set_logger([this](const httplib::Request& request, const httplib::Response& response) {
        mGuard->RequestAnswered(request.remote_addr, request.remote_port);
        if (OnLog)
            OnLog(request.method + " " + request.path + " " + std::to_string(response.status));
    });
}

// The thread has to be joined before the members go: destroying a joinable std::thread terminates
// the process.
AccountServer::~AccountServer() { Stop(); }

// Leaves the bound port in mPort, or throws with the reason. With port 0 the system picks the
// port, so the number comes from the library instead of the options.
void AccountServer::Bind()
{
    if (mOptions.port == 0) {
        mPort = mHttp->bind_to_any_port(mOptions.host);
        if (mPort <= 0)
            throw std::runtime_error("cannot listen on " + mOptions.host);
    } else {
        // The library tells only that binding failed, so BindFailure repeats the attempt to learn
        // why.
        if (!mHttp->bind_to_port(mOptions.host, mOptions.port))
            throw std::runtime_error("cannot listen on " + mOptions.host + ":" + std::to_string(mOptions.port) + ": "
                + BindFailure(mOptions.host, mOptions.port));
        mPort = mOptions.port;
    }
    // cpp-httplib listens with a backlog of 5, so a burst of connections overflows the queue and
    // every further client waits for its SYN to be sent again (a second or more). Listening again
    // on the same socket only changes the backlog.
    if (mListenSocket >= 0)
        listen(mListenSocket, LISTEN_BACKLOG);
}

void AccountServer::MakeGuard()
{
    if (mGuard)
        return;
    ConnectionGuard::Limits limits;
    limits.threads = static_cast<size_t>(std::max(1, mOptions.threads));
    limits.perAddress = static_cast<size_t>(std::max(1, mOptions.connectionsPerAddress));
    limits.handshakeTimeout = mOptions.handshakeTimeout;
    limits.requestTimeout = mOptions.requestTimeout;
    limits.minBytesPerSecond = static_cast<size_t>(std::max(1, mOptions.minBytesPerSecond));
    limits.longestRequest = mOptions.longestRequest;
    mGuard = std::make_unique<ConnectionGuard>(mHttp->ssl_context(), limits, *mAddresses, mWorker);
}

void AccountServer::WorkerEnded(size_t index) { mAddresses->ClearWorker(index); }

void AccountServer::CloseStore()
{
    mService.reset();
    mStore.reset();
}

void AccountServer::OpenStore()
{
    if (mStore)
        return;
    try {
        // One database connection for each thread that may answer at once.
        mStore = AccountStore::Open(mOptions.dbFile, static_cast<size_t>(std::max(1, mOptions.threads)));
    } catch (...) {
        // Not listening yet, so stop() would not close the socket.
        if (mListenSocket >= 0)
            close(mListenSocket);
        mListenSocket = -1;
        throw;
    }
    mService = std::make_unique<AccountService>(*mStore, mOptions.service);
}

int AccountServer::Listen()
{
    Bind();
    return mPort;
}

int AccountServer::Start()
{
    Listen();
    Serve();
    return mPort;
}

void AccountServer::Serve()
{
    OpenStore();
    MakeGuard();
    mThread = std::thread([this] { mHttp->listen_after_bind(); });
    // A stop() before the listening loop has begun would be lost and the loop would never end.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!mHttp->is_running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
}

void AccountServer::Run()
{
    Bind();
    OpenStore();
    MakeGuard();
    mHttp->listen_after_bind();
}

// The loop must be told to stop before the join, which would otherwise wait forever. A later call
// finds nothing to join and returns. It must not run on mThread, since a thread cannot join
// itself.
void AccountServer::Stop()
{
    if (mHttp)
        mHttp->stop();
    if (mThread.joinable())
        mThread.join();
}

} // namespace nv::account
