// Uploads per second that the reference account server stores: clients in parallel on
// loopback, each PUTting full batches (2016 five-minute and 31 sleep records) over HTTPS
// through the application's HTTP client.
#include "platform/http/HttpClient.h"
#include "tests/support/TempDataDir.h"
#include "tests/support/server/TestCertificates.h"
#include "tools/account-server/AccountServer.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <mutex>

namespace {

using namespace nv;
using namespace nv::account;

constexpr const char* KEY = "bench-client-key";
constexpr int64_t START = 1700000000;

struct Fixture {
    test::TempDataDir dir;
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

AllDataSet FullBatch(const std::string& mail, const std::string& credential)
{
    AllDataSet data;
    data.client_key = KEY;
    data.mail_addr = mail;
    data.credential = credential;
    data.mac_addr = "aa:bb:cc:dd:ee:ff";
    data.profile.name = "Bench";
    for (int i = 0; i < 2016; ++i)
        data.origin_data_set.push_back({ START + i * 300, 70, i % 120, 3, 120, 80, 1.25F, 0.5F });
    for (int i = 0; i < 31; ++i)
        data.sleep_data_set.push_back({ START + i * 86400, 3, 1, 120, 240, 360, std::string(288, '1'),
            START + i * 86400 + 3600, START + i * 86400 + 25200 });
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
    const std::string body = Json::Write(FullBatch(mail, result->credential));
    const std::string url = fixture.Url("/norvane/upload");
    for (auto _ : state) {
        const HttpResponse response = Run(client, url, body);
        if (response.status != 200) {
            state.SkipWithError("upload refused");
            break;
        }
    }
    state.counters["uploads/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate);
    state.counters["records/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * (2016 + 31),
        benchmark::Counter::kIsRate);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_ServerUpload)->Threads(1)->Threads(8)->Threads(32)->UseRealTime()->MinTime(3.0);

} // namespace

BENCHMARK_MAIN();
