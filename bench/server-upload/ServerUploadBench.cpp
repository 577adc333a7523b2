// Uploads per second that the reference account server stores: clients in parallel on
// loopback, each PUTting full batches (2016 five-minute and 31 sleep records) over HTTPS
// through the application's HTTP client. Every batch holds the week after the client's last
// one, so the server's tables grow as they do in use.
#include "platform/http/HttpClient.h"
#include "tests/support/server/TestCertificates.h"
#include "tools/account-server/AccountServer.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>

namespace {

using namespace nv;
using namespace nv::account;

constexpr const char* KEY = "bench-client-key";
constexpr int64_t START = 1700000000;

// A folder of its own, removed at exit.
struct BenchDir {
    std::filesystem::path path = std::filesystem::temp_directory_path() / ("nv-upload-bench-" + std::to_string(getpid()));
    BenchDir() { std::filesystem::create_directories(path); }
    ~BenchDir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    const std::filesystem::path& Path() const { return path; }
};

struct Fixture {
    BenchDir dir;
    test::TestCertificates certs;
    std::unique_ptr<AccountServer> server;
    int port = 0;
    std::atomic<int> nextAccount { 0 };

    Fixture()
    {
        certs = test::MakeTestCertificates(dir.Path() / "tls");
        ServerOptions options;
        options.port = 0;
        options.dbFile = (dir.Path() / "bench.db").string();
        options.certFile = certs.certFile;
        options.keyFile = certs.keyFile;
        options.service.clientKey = KEY;
        // Sign-up cost is not what is measured here.
        options.service.pbkdf2Iterations = 1000;
        // Every client here comes from the loopback address, each holding a kept-alive
        // connection: the per-address cap (16) would refuse the 32-client run.
        options.threads = 64;
        options.connectionsPerAddress = 64;
        server = std::make_unique<AccountServer>(options);
        port = server->Start();
    }
    std::string Url(const char* path) const { return "https://127.0.0.1:" + std::to_string(port) + path; }
};

Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

HttpResponse Run(HttpClient& client, const std::string& url, std::string body)
{
    HttpRequest request = client.Put(url, std::move(body), { { "Content-Type", "application/json" } });
    while (!request.IsDone())
        client.Update(5);
    return request.Response();
}

constexpr int BATCH_RECORDS = 2016; // a week of five-minute records
constexpr int64_t BATCH_SECONDS = BATCH_RECORDS * 300;

AllDataSet FullBatch(const std::string& mail, const std::string& credential, int64_t start)
{
    AllDataSet data;
    data.client_key = KEY;
    data.mail_addr = mail;
    data.credential = credential;
    data.mac_addr = "aa:bb:cc:dd:ee:ff";
    data.profile.name = "Bench";
    for (int i = 0; i < BATCH_RECORDS; ++i)
        data.origin_data_set.push_back({ start + i * 300, 70, i % 120, 3, 120, 80, 1.25F, 0.5F });
    for (int i = 0; i < 31; ++i)
        data.sleep_data_set.push_back({ start + i * 86400, 3, 1, 120, 240, 360, std::string(288, '1'),
            start + i * 86400 + 3600, start + i * 86400 + 25200 });
    return data;
}

void BM_ServerUpload(benchmark::State& state)
{
    Fixture& fixture = Shared();
    HttpSettings settings;
    settings.caFile = fixture.certs.caFile;
    HttpClient client(settings);
    const std::string mail = "bench" + std::to_string(fixture.nextAccount++) + "@example.com";
    RegisterInfo signUp { KEY, mail, "password1", "Bench", "" };
    const HttpResponse answer = Run(client, fixture.Url("/norvane/signup"), Json::Write(signUp));
    const auto result = Json::Read<ResultInfo>(answer.body);
    if (answer.status != 200 || !result) {
        state.SkipWithError("sign-up failed");
        return;
    }
    const std::string url = fixture.Url("/norvane/upload");
    int64_t start = START;
    size_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::string body = Json::Write(FullBatch(mail, result->credential, start));
        start += BATCH_SECONDS;
        bytes += body.size();
        state.ResumeTiming();
        const HttpResponse response = Run(client, url, std::move(body));
        if (response.status != 200) {
            state.SkipWithError("upload refused");
            break;
        }
    }
    state.counters["uploads/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate);
    state.counters["records/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * (BATCH_RECORDS + 31),
        benchmark::Counter::kIsRate);
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_ServerUpload)->Threads(1)->Threads(8)->Threads(32)->UseRealTime()->MinTime(3.0);

} // namespace

BENCHMARK_MAIN();
