// The reference account server as it is deployed: the server executable with its default
// connection limits, on SQLite, on PostgreSQL with one process and on PostgreSQL with one
// process per core, driven over HTTPS by clients on loopback, each from a loopback address of
// its own (as phones come from addresses of their own), in one run.
// - BM_ServerUpload: each client uploads a new week of records a request (2016 five-minute and
//   31 sleep records, 2047 in all); uploads and records per second, and the cores the server
//   processes and the database processes used while it ran (from /proc).
// - BM_ServerSignIn: sign-ins with the right password at the shipped hashing cost; sign-ins per
//   second per core the server used.
// - BM_StatusDuringSlowloris: a normal /status on a fresh connection while 32 connections from
//   two other addresses trickle their headers one byte every 2 s (goal: at most 100 ms).
#include "server/wire/WireRecords.h"
#include "tests/support/postgres/PgCluster.h"
#include "tests/support/server/TestCertificates.h"

#include <benchmark/benchmark.h>
#include <openssl/err.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>

extern char** environ;

namespace {

using namespace nv;
namespace fs = std::filesystem;

constexpr const char* KEY = "bench-client-key";
constexpr int64_t START = 1700000000;
constexpr int WEEK_RECORDS = 2016;
constexpr int SLEEP_RECORDS = 31;
constexpr int64_t WEEK_SECONDS = WEEK_RECORDS * 300;

// A server that closes a connection must not end the benchmark with SIGPIPE.
const bool IGNORES_SIGPIPE = [] {
    signal(SIGPIPE, SIG_IGN);
    return true;
}();

// The run's databases, certificates and logs; removed at exit.
const fs::path& Folder()
{
    struct Made {
        fs::path path = fs::temp_directory_path() / ("nv-server-bench-" + std::to_string(getpid()));
        Made() { fs::create_directories(path); }
        ~Made()
        {
            std::error_code ignored;
            fs::remove_all(path, ignored);
        }
    };
    static const Made folder;
    return folder.path;
}

const test::TestCertificates& Certificates()
{
    static const test::TestCertificates certs = test::MakeTestCertificates(Folder() / "tls");
    return certs;
}

// CPU seconds used so far by `pid` and every process below it.
double TreeCpuSeconds(pid_t pid, std::map<pid_t, double>& seen)
{
    const long ticks = sysconf(_SC_CLK_TCK);
    double total = 0;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    if (const size_t close = text.rfind(')'); close != std::string::npos) {
        std::istringstream fields(text.substr(close + 2));
        std::string field;
        unsigned long long utime = 0, stime = 0;
        for (int i = 3; i <= 15 && fields >> field; ++i) {
            if (i == 14)
                utime = std::stoull(field);
            if (i == 15)
                stime = std::stoull(field);
        }
        seen[pid] = static_cast<double>(utime + stime) / static_cast<double>(ticks);
        total += seen[pid];
    }
    std::ifstream children("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
    for (pid_t child = 0; children >> child;)
        total += TreeCpuSeconds(child, seen);
    return total;
}

// CPU of a process tree between two moments; processes that start in between count in full.
class CpuMeter {
public:
    explicit CpuMeter(pid_t root) : mRoot(root) { TreeCpuSeconds(root, mStart); }
    double Seconds() const
    {
        std::map<pid_t, double> now;
        TreeCpuSeconds(mRoot, now);
        double used = 0;
        for (const auto& [pid, seconds] : now) {
            const auto before = mStart.find(pid);
            used += seconds - (before == mStart.end() ? 0 : before->second);
        }
        return used;
    }

private:
    pid_t mRoot;
    std::map<pid_t, double> mStart;
};

// The server executable, started with `args`, stopped at the end.
class ServerProcess {
public:
    explicit ServerProcess(const std::string& name, std::vector<std::string> extra)
    {
        const auto& certs = Certificates();
        mLog = Folder() / (name + ".log");
        std::vector<std::string> args = { NV_ACCOUNT_SERVER, "--port", "0", "--cert", certs.certFile, "--key",
            certs.keyFile, "--client-key", KEY };
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, mLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn(&mPid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        for (int i = 0; i < 600 && mPort == 0; ++i) {
            std::ifstream in(mLog);
            const std::string text((std::istreambuf_iterator<char>(in)), {});
            if (const size_t at = text.find("listening on https://127.0.0.1:"); at != std::string::npos)
                mPort = std::atoi(text.c_str() + at + 31);
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    ~ServerProcess()
    {
        kill(mPid, SIGTERM);
        waitpid(mPid, nullptr, 0);
    }
    int Port() const { return mPort; }
    pid_t Pid() const { return mPid; }

private:
    fs::path mLog;
    pid_t mPid = 0;
    int mPort = 0;
};

// One kept-alive TLS connection from a chosen loopback address; connects again whenever the
// server has closed it (its keep-alive limit, or a connection shed while busy).
class Client {
public:
    Client(int port, std::string from) : mPort(port), mFrom(std::move(from)), mContext(SSL_CTX_new(TLS_client_method()))
    {
        SSL_CTX_load_verify_locations(mContext, Certificates().caFile.c_str(), nullptr);
        SSL_CTX_set_verify(mContext, SSL_VERIFY_PEER, nullptr);
    }
    ~Client()
    {
        Close();
        SSL_CTX_free(mContext);
    }

    // The status of a PUT of `body` to `path`, 0 after a minute of failed tries. A connection
    // the busy server ended is tried again after a pause that grows, as a phone would.
    int Put(const std::string& path, const std::string& body, std::string* answer = nullptr)
    {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        int pauseMs = 10;
        for (int attempt = 0; std::chrono::steady_clock::now() < giveUp; ++attempt) {
            if (attempt > 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
                pauseMs = std::min(pauseMs * 2, 500);
                ++retries;
            }
            if (!mSsl && !Connect())
                continue;
            const std::string request = "PUT " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
            ERR_clear_error();
            if (SSL_write(mSsl, request.data(), static_cast<int>(request.size())) <= 0) {
                Close();
                continue;
            }
            if (const int status = ReadAnswer(answer); status > 0)
                return status;
            Close();
        }
        return 0;
    }
    // Starts a request whose headers never end: one more byte every 2 s until the server ends
    // the connection or `stop` is set.
    void Trickle(const std::atomic<bool>& stop)
    {
        if (!Connect())
            return;
        const std::string start = "PUT /norvane/status HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ";
        bool open = SSL_write(mSsl, start.data(), static_cast<int>(start.size())) > 0;
        while (open && !stop) {
            for (int i = 0; i < 20 && !stop; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            open = SSL_write(mSsl, "a", 1) > 0;
        }
        Close();
    }
    void Close()
    {
        if (mSsl)
            SSL_free(mSsl);
        mSsl = nullptr;
        if (mSocket >= 0)
            close(mSocket);
        mSocket = -1;
    }

private:
    bool Connect()
    {
        mSocket = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in from {};
        from.sin_family = AF_INET;
        inet_pton(AF_INET, mFrom.c_str(), &from.sin_addr);
        bind(mSocket, reinterpret_cast<sockaddr*>(&from), sizeof from);
        const int one = 1;
        setsockopt(mSocket, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        timeval timeout { 60, 0 };
        setsockopt(mSocket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        sockaddr_in to {};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<uint16_t>(mPort));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        mSsl = SSL_new(mContext);
        SSL_set_fd(mSsl, mSocket);
        if (connect(mSocket, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0 || SSL_connect(mSsl) != 1) {
            Close();
            return false;
        }
        return true;
    }

    // Reads one answer with a Content-Length body; its status, or 0.
    int ReadAnswer(std::string* body)
    {
        std::string data;
        char buffer[16384];
        size_t headerEnd = std::string::npos;
        size_t length = 0;
        bool closeAfter = false;
        for (;;) {
            if (headerEnd != std::string::npos && data.size() >= headerEnd + 4 + length)
                break;
            const int n = SSL_read(mSsl, buffer, sizeof buffer);
            if (n <= 0)
                return 0;
            data.append(buffer, static_cast<size_t>(n));
            if (headerEnd == std::string::npos && (headerEnd = data.find("\r\n\r\n")) != std::string::npos) {
                const size_t at = data.find("Content-Length: ");
                length = at < headerEnd ? std::strtoull(data.c_str() + at + 16, nullptr, 10) : 0;
                closeAfter = data.find("Connection: close") < headerEnd;
            }
        }
        const int status = data.size() > 12 ? std::atoi(data.c_str() + 9) : 0;
        if (body)
            *body = data.substr(headerEnd + 4, length);
        if (closeAfter)
            Close();
        return status;
    }

public:
    // Tries again after a cut connection or a failed connect.
    int64_t retries = 0;

private:
    int mPort;
    std::string mFrom;
    SSL_CTX* mContext;
    SSL* mSsl = nullptr;
    int mSocket = -1;
};

std::string ClientAddress(int index) { return "127.0.1." + std::to_string(index % 250 + 1); }

enum BACKEND { SQLITE, POSTGRES_ONE, POSTGRES_PER_CORE };
const char* BackendName(int backend)
{
    static const char* names[] = { "sqlite", "postgresql-1-process", "postgresql-process-per-core" };
    return names[backend];
}

test::PgCluster& Cluster()
{
    static test::PgCluster cluster = [] {
        test::PgCluster::Options options;
        options.name = "bench";
        // Commits reach the disk, as SQLite's do. The memory settings are a server's, not a
        // test cluster's: an upload writes about half a megabyte of log, which 64 MB of shared
        // buffers (and their 2 MB of log buffers) make every writer wait for, and the default
        // log size would checkpoint every few seconds.
        options.durable = true;
        options.settings = { "max_connections = 600", "shared_buffers = 512MB", "wal_buffers = 64MB", "max_wal_size = 4GB" };
        return test::PgCluster(options);
    }();
    return cluster;
}

// One server per back end for the whole run.
struct Deployment {
    std::unique_ptr<ServerProcess> server;
    pid_t databasePid = 0;
    std::atomic<int> nextAccount { 0 };
};

Deployment& TheDeployment(int backend)
{
    // Made before the deployments, so that it is removed after their servers have stopped.
    Folder();
    static std::mutex mutex;
    static std::map<int, std::unique_ptr<Deployment>> deployments;
    std::lock_guard lock(mutex);
    auto& d = deployments[backend];
    if (d)
        return *d;
    d = std::make_unique<Deployment>();
    std::vector<std::string> args;
    if (backend == SQLITE) {
        args = { "--db", (Folder() / "bench.db").string() };
    } else {
        args = { "--db", "postgresql:" + Cluster().NewDatabase() };
        std::ifstream pidFile(Cluster().DataFolder() / "postmaster.pid");
        pidFile >> d->databasePid;
        if (backend == POSTGRES_PER_CORE)
            args.insert(args.end(), { "--workers", std::to_string(std::thread::hardware_concurrency()) });
    }
    d->server = std::make_unique<ServerProcess>(BackendName(backend), args);
    return *d;
}

std::string Upload(const std::string& mail, const std::string& credential, int64_t start)
{
    wire::AllDataSet data;
    data.client_key = KEY;
    data.mail_addr = mail;
    data.credential = credential;
    data.mac_addr = "aa:bb:cc:dd:ee:ff";
    data.profile.name = "Bench";
    for (int i = 0; i < WEEK_RECORDS; ++i)
        data.origin_data_set.push_back({ start + i * 300, 70, i % 120, 3, 120, 80, 1.25F, 0.5F });
    for (int i = 0; i < SLEEP_RECORDS; ++i)
        data.sleep_data_set.push_back({ start + i * 86400, 3, 1, 120, 240, 360, std::string(288, '1'),
            start + i * 86400 + 3600, start + i * 86400 + 25200 });
    return Json::Write(data);
}

// Signs up a fresh account; its address and credential, or empty.
std::pair<std::string, std::string> SignUp(Client& client, Deployment& d)
{
    const std::string mail = "bench" + std::to_string(d.nextAccount++) + "@example.com";
    std::string answer;
    const int status = client.Put("/norvane/signup",
        Json::Write(wire::RegisterInfo { KEY, mail, "password1", "Bench", "" }), &answer);
    const auto result = Json::Read<wire::ResultInfo>(answer);
    if (status != 200 || !result)
        return {};
    return { mail, result->credential };
}

// CPU seconds of this process (the clients: TLS, building and reading bodies), not its children.
double OwnCpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The machine's one-minute load average: other work competes for the same cores.
double LoadAverage()
{
    std::ifstream in("/proc/loadavg");
    double load = 0;
    in >> load;
    return load;
}

struct Meters {
    std::unique_ptr<CpuMeter> server;
    std::unique_ptr<CpuMeter> database;
    double client = 0;
    std::chrono::steady_clock::time_point start;
};

void StartMeters(Meters& m, Deployment& d)
{
    m.server = std::make_unique<CpuMeter>(d.server->Pid());
    if (d.databasePid)
        m.database = std::make_unique<CpuMeter>(d.databasePid);
    m.client = OwnCpuSeconds();
    m.start = std::chrono::steady_clock::now();
}

void ReportCores(benchmark::State& state, const Meters& m)
{
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - m.start).count();
    state.counters["server_cores"] = m.server->Seconds() / wall;
    state.counters["db_cores"] = m.database ? m.database->Seconds() / wall : 0;
    state.counters["client_cores"] = (OwnCpuSeconds() - m.client) / wall;
    state.counters["load"] = LoadAverage();
}

void BM_ServerUpload(benchmark::State& state)
{
    Deployment& d = TheDeployment(static_cast<int>(state.range(0)));
    if (d.server->Port() == 0) {
        state.SkipWithError("the server did not start");
        return;
    }
    Client client(d.server->Port(), ClientAddress(state.thread_index()));
    const auto [mail, credential] = SignUp(client, d);
    if (mail.empty()) {
        state.SkipWithError("sign-up failed");
        return;
    }
    int64_t start = START;
    Meters meters;
    for (auto _ : state) {
        state.PauseTiming();
        std::string body = Upload(mail, credential, start);
        start += WEEK_SECONDS;
        if (state.thread_index() == 0 && !meters.server)
            StartMeters(meters, d);
        state.ResumeTiming();
        if (client.Put("/norvane/upload", body) != 200) {
            state.SkipWithError("upload refused");
            break;
        }
    }
    const double uploads = static_cast<double>(state.iterations());
    state.counters["uploads/s"] = benchmark::Counter(uploads, benchmark::Counter::kIsRate);
    state.counters["records/s"]
        = benchmark::Counter(uploads * (WEEK_RECORDS + SLEEP_RECORDS), benchmark::Counter::kIsRate);
    state.counters["retries"] = static_cast<double>(client.retries);
    if (state.thread_index() == 0 && meters.server)
        ReportCores(state, meters);
}
BENCHMARK(BM_ServerUpload)
    ->ArgName("backend")
    ->DenseRange(SQLITE, POSTGRES_PER_CORE)
    ->Threads(1)
    ->Threads(8)
    ->Threads(32)
    ->Threads(128)
    ->UseRealTime()
    ->MinTime(3.0);

void BM_ServerSignIn(benchmark::State& state)
{
    Deployment& d = TheDeployment(SQLITE);
    Client client(d.server->Port(), ClientAddress(state.thread_index()));
    const auto [mail, credential] = SignUp(client, d);
    if (mail.empty()) {
        state.SkipWithError("sign-up failed");
        return;
    }
    const std::string body = Json::Write(wire::LoginInfo { KEY, mail, "password1" });
    Meters meters;
    for (auto _ : state) {
        if (state.thread_index() == 0 && !meters.server) {
            state.PauseTiming();
            StartMeters(meters, d);
            state.ResumeTiming();
        }
        if (client.Put("/norvane/signin", body) != 200) {
            state.SkipWithError("sign-in refused");
            break;
        }
    }
    state.counters["signins/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    if (state.thread_index() == 0 && meters.server)
        ReportCores(state, meters);
}
BENCHMARK(BM_ServerSignIn)->Threads(1)->Threads(15)->UseRealTime()->MinTime(3.0);

void BM_StatusDuringSlowloris(benchmark::State& state)
{
    auto server = std::make_unique<ServerProcess>("slowloris", std::vector<std::string> { "--db", (Folder() / "slowloris.db").string() });
    const int port = server->Port();
    std::atomic<bool> stop { false };
    std::vector<std::thread> attackers;
    for (int i = 0; i < 32; ++i)
        attackers.emplace_back([&stop, port, i] {
            const std::string from = i % 2 ? "127.0.0.2" : "127.0.0.3";
            // A new connection whenever one is cut, as an attacker would.
            while (!stop) {
                Client slow(port, from);
                slow.Trickle(stop);
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        });
    std::this_thread::sleep_for(std::chrono::seconds(3));
    double worst = 0;
    const std::string body = R"({"client_key":"k","mail_addr":"a@example.com","credential":"c"})";
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        Client normal(port, "127.0.0.1");
        if (normal.Put("/norvane/status", body) != 422)
            state.SkipWithError("no answer");
        worst = std::max(worst, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["worst_ms"] = worst;
    stop = true;
    // Stopping the server ends any handshake an attacker still waits in.
    server.reset();
    for (std::thread& t : attackers)
        t.join();
}
BENCHMARK(BM_StatusDuringSlowloris)->Iterations(20)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
