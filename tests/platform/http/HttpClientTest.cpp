/*
 * Drives the HTTP client against a local TLS server and sorts what comes back into HTTP answers,
 * whatever their status, and failures below HTTP. The suite starts one server with throwaway
 * certificates and picks its behaviour by path: echo, a given status, a given size, or no answer
 * until released. Most tests go through the fixture's Put, which builds a client, sends one
 * request and steps the client until it is done. The later tests instead show that transfers go on
 * without being stepped, from several threads, and that request bodies stay out of the log.
 */
#include "platform/DebugLog.h"
#include "platform/http/HttpClient.h"
#include "tests/support/server/TlsServer.h"

#include <gtest/gtest.h>
#include <chrono>
#include <condition_variable>
#include <httplib.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <mutex>
#include <thread>
#include <vector>

namespace nv {
namespace {

using test::TestCertificates;

// A loopback socket that completes TCP handshakes (the kernel does) but never reads or writes.
class SilentListener {
public:
    // The port is left at 0, so the kernel picks a free one at bind, and getsockname reads it back
    // afterwards. Tests can then run side by side without agreeing on a number. Calling listen is
    // enough for connections to complete, so accept is never called.
    SilentListener()
    {
        mFd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(mFd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(mFd, 8);
        socklen_t size = sizeof address;
        getsockname(mFd, reinterpret_cast<sockaddr*>(&address), &size);
        mPort = ntohs(address.sin_port);
    }
    ~SilentListener() { close(mFd); }
    int Port() const { return mPort; }

private:
    int mFd = -1;
    int mPort = 0;
};

// The routes of the tiny HTTPS server the tests choose answers from by path.
void FixtureRoutes(test::TlsServer& tls, httplib::SSLServer& server)
{
    // Answers "type|extra|body". A header that was not sent leaves its place empty, so a bare
    // request with body 3 gives "||3".
    server.Put("/echo", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(req.get_header_value("Content-Type") + "|" + req.get_header_value("X-Extra") + "|"
                + req.body,
            "text/plain");
    });
    // 204 means no content, so that answer must go out without a body.
    server.Put(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
        res.status = std::stoi(req.matches[1]);
        if (res.status != 204)
            res.set_content("{\"errors\":[]}", "application/json");
    });
    // The whole body is known here, so its length is announced in the headers. The chunked route
    // below announces none.
    server.Put(R"(/sized/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(std::string(std::stoul(req.matches[1]), 'x'), "text/plain");
    });
    server.Put(R"(/chunked/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
        const size_t total = std::stoul(req.matches[1]);
        // The library calls this again with the offset reached so far, until done() is called. For
        // a total of 20000 that makes four pieces of 4096 bytes and a last one of 3616.
        res.set_chunked_content_provider("text/plain", [total](size_t offset, httplib::DataSink& sink) {
            if (offset >= total) {
                sink.done();
                return true;
            }
            const std::string chunk(std::min<size_t>(4096, total - offset), 'y');
            return sink.write(chunk.data(), chunk.size());
        });
    });
    // The handler blocks before it has set anything, so within a test the client's own time limit
    // is what ends the transfer.
    server.Put("/hang", [&tls](const httplib::Request&, httplib::Response& res) {
        tls.WaitForRelease();
        res.status = 200;
    });
}

class HttpClientTest : public ::testing::Test {
protected:
    // The certificates come first because the server is built from them. Making them and starting
    // the server once for the suite spares each test that cost.
    static void SetUpTestSuite()
    {
        sCerts = test::TrustedCertificates();
        sOtherCerts = test::OtherAuthorityCertificates();
        sServer = new test::TlsServer(sCerts, FixtureRoutes);
    }
    static void TearDownTestSuite()
    {
        delete sServer;
        sServer = nullptr;
    }

    // Trusts the throwaway authority that signed the server's certificate; without caFile each
    // request here would fail in the handshake. The short default time limit keeps the tests that
    // wait for a failure quick.
    static HttpSettings Settings(double timeoutSec = 1.0)
    {
        HttpSettings settings;
        settings.timeoutSec = timeoutSec;
        settings.caFile = sCerts.caFile;
        return settings;
    }

    // Steps the client the way the frame loop does, waiting on its sockets instead of spinning.
    static const HttpResponse& Finish(HttpClient& client, const HttpRequest& request)
    {
        // The number of steps is bounded, so a transfer that never ends fails the check below
        // instead of hanging the whole run.
        for (int i = 0; i < 2000 && !request.IsDone(); ++i)
            client.Update(10);
        EXPECT_TRUE(request.IsDone());
        return request.Response();
    }

    // Returns the response by value on purpose. Finish gives a reference into the request, and
    // both request and client are destroyed when this function returns.
    static HttpResponse Put(const std::string& url, HttpSettings settings = Settings(), std::string body = "{}")
    {
        HttpClient client(std::move(settings));
        HttpRequest request = client.Put(url, std::move(body), { { "Content-Type", "application/json" } });
        return Finish(client, request);
    }

    static inline TestCertificates sCerts;
    static inline TestCertificates sOtherCerts;
    // A pointer, because the server can only be built once SetUpTestSuite has the certificates.
    static inline test::TlsServer* sServer = nullptr;
};

TEST_F(HttpClientTest, PutSendsBodyAndHeadersAndReadsTheAnswer)
{
    HttpClient client(Settings());
    HttpRequest request = client.Put(sServer->Url("/echo"), R"({"a":"é"})",
        { { "Content-Type", "application/json" }, { "X-Extra", "yes" } });
    EXPECT_FALSE(request.IsDone());
    EXPECT_EQ(client.ActiveCount(), 1U);
    const HttpResponse& response = Finish(client, request);
    EXPECT_EQ(response.kind, HttpResponse::KIND::HTTP);
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, R"(application/json|yes|{"a":"é"})");
    EXPECT_EQ(client.ActiveCount(), 0U);
}

TEST_F(HttpClientTest, EveryStatusIsAnHttpAnswerNotAFailureBelowHttp)
{
    // A redirect is handed back as 302 like any other status, and error codes count as answers
    // too. Callers have to look at `status` as well as at `kind`.
    for (int status : { 204, 302, 400, 404, 422, 500, 503 }) {
        const HttpResponse response = Put(sServer->Url("/status/" + std::to_string(status)));
        EXPECT_EQ(response.kind, HttpResponse::KIND::HTTP) << status;
        EXPECT_EQ(response.status, status);
    }
}

TEST_F(HttpClientTest, SeveralTransfersRunSideBySide)
{
    HttpClient client(Settings());
    std::vector<HttpRequest> requests;
    // All five are started before the first one is waited for. Stepping the client for one request
    // must move the others along and must not mix up their answers.
    for (int i = 0; i < 5; ++i)
        requests.push_back(client.Put(sServer->Url("/echo"), std::to_string(i), {}));
    for (int i = 0; i < 5; ++i) {
        const HttpResponse& response = Finish(client, requests[static_cast<size_t>(i)]);
        EXPECT_EQ(response.body, "||" + std::to_string(i));
    }
}

TEST_F(HttpClientTest, AnAnswerOverTheCapIsAFailureBelowHttp)
{
    HttpSettings settings = Settings();
    settings.maxBodyBytes = 10000;
    // The cap is inclusive: 10000 bytes pass and 10001 do not.
    EXPECT_EQ(Put(sServer->Url("/sized/10000"), settings).kind, HttpResponse::KIND::HTTP);
    // The two paths reach the cap in different ways. One announces its length up front, while the
    // other has no length, so the bytes must be counted as they arrive. In both cases what was
    // already received is dropped.
    for (const char* path : { "/sized/10001", "/chunked/20000" }) {
        const HttpResponse response = Put(sServer->Url(path), settings);
        EXPECT_TRUE(response.IsTransportError()) << path;
        EXPECT_TRUE(response.body.empty());
    }
}

TEST_F(HttpClientTest, TheApplicationCapIsEightMebibytes)
{
    EXPECT_EQ(HttpSettings().maxBodyBytes, 8U * 1024 * 1024);
    EXPECT_EQ(HttpSettings().timeoutSec, 10.0);
    // 8388609 is 8 * 1024 * 1024 + 1, one byte over the default cap. The longer time limit gives
    // that much data time to arrive.
    EXPECT_TRUE(Put(sServer->Url("/chunked/8388609"), Settings(5)).IsTransportError());
}

TEST_F(HttpClientTest, AServerThatNeverAnswersTimesOut)
{
    const HttpResponse hung = Put(sServer->Url("/hang"), Settings(0.5));
    EXPECT_TRUE(hung.IsTransportError());
    // No status line was ever received, so the status stays 0.
    EXPECT_EQ(hung.status, 0);

    SilentListener silent;
    // The TCP connection succeeds here but the TLS handshake gets no reply, so the time limit has
    // to cover the handshake and not just the wait for an answer.
    const HttpResponse mute = Put("https://127.0.0.1:" + std::to_string(silent.Port()) + "/", Settings(0.5));
    EXPECT_TRUE(mute.IsTransportError());
}

TEST_F(HttpClientTest, UntrustedOrPlainConnectionsAreFailuresBelowHttp)
{
    HttpSettings otherCa = Settings();
    // The same server answers the other tests, so the only thing that can fail here is the check
    // of its certificate.
    otherCa.caFile = sOtherCerts.caFile;
    EXPECT_TRUE(Put(sServer->Url("/echo"), otherCa).IsTransportError());

    // The system's bundle does not know the throwaway authority either.
    HttpSettings systemCa = Settings();
    systemCa.caFile.clear();
    EXPECT_TRUE(Put(sServer->Url("/echo"), systemCa).IsTransportError());

    SilentListener silent;
    EXPECT_TRUE(Put("http://127.0.0.1:" + std::to_string(silent.Port()) + "/", Settings()).IsTransportError());
}

TEST_F(HttpClientTest, RefusedConnectionAndBadAddressesAreFailuresBelowHttp)
{
    int port = 0;
    {
        // The listener gives out a port and is closed at the end of this block, which leaves a
        // number that nothing listens on.
        SilentListener closed;
        port = closed.Port();
    }
    EXPECT_TRUE(Put("https://127.0.0.1:" + std::to_string(port) + "/", Settings()).IsTransportError());
    // A malformed address is reported through the response as well; Put does not throw for it.
    EXPECT_TRUE(Put("not a url", Settings()).IsTransportError());
}

TEST_F(HttpClientTest, DroppingARequestCancelsIt)
{
    HttpClient client(Settings(5));
    {
        // The request goes out of scope while the server still holds its answer. The count must
        // drop at once, before any further Update, and the Update at the end must cope with the
        // cancelled transfer.
        HttpRequest request = client.Put(sServer->Url("/hang"), "{}", {});
        client.Update();
        EXPECT_EQ(client.ActiveCount(), 1U);
    }
    EXPECT_EQ(client.ActiveCount(), 0U);
    client.Update();
}

// A server that holds its answer until the test lets it go. The transfer reaches it and comes
// back with nobody stepping the client, and while it is held nothing on the caller's side waits.
TEST_F(HttpClientTest, ATransferRunsOnItsOwnAndTheCallerNeverWaitsForIt)
{
    std::mutex mutex;
    std::condition_variable changed;
    bool arrived = false, release = false;
    // The handler runs on a server thread and shares these flags with the test under the mutex.
    // Its wait gives the mutex up while it sleeps, otherwise the test could never set `release`.
    sServer->On("/slow", [&](const httplib::Request&, httplib::Response& res) {
        std::unique_lock lock(mutex);
        arrived = true;
        changed.notify_all();
        changed.wait(lock, [&] { return release; });
        res.set_content("late", "text/plain");
    });
    // The limit is longer than the 20 second wait for the request to arrive, so a slow start is
    // not mistaken for a timeout.
    HttpClient client(Settings(30));
    HttpRequest request = client.Put(sServer->Url("/slow"), "{}", {});
    {
        std::unique_lock lock(mutex);
        // Update is deliberately not called before this point. If the transfer needed stepping,
        // the request would never arrive and this wait would run out.
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(20), [&] { return arrived; }))
            << "the request did not leave without the caller";
    }
    // As a frame polls it: every look returns at once, the answer not yet there.
    for (int frame = 0; frame < 600; ++frame) {
        client.Update();
        ASSERT_FALSE(request.IsDone());
        ASSERT_EQ(request.Response().kind, HttpResponse::KIND::NONE);
    }
    EXPECT_EQ(client.ActiveCount(), 1U);
    {
        std::lock_guard lock(mutex);
        release = true;
    }
    changed.notify_all();
    // Wait replaces the stepping loop here, so the end of the transfer is seen without a call to
    // Update.
    ASSERT_TRUE(request.Wait(20000));
    EXPECT_EQ(request.Response().status, 200);
    EXPECT_EQ(request.Response().body, "late");
    EXPECT_EQ(client.ActiveCount(), 0U);
}

// Requests from several threads at once each get their own answer.
TEST_F(HttpClientTest, RequestsFromOtherThreadsShareTheClient)
{
    HttpClient client(Settings(10));
    // Each thread writes only its own slot and the vector never grows while they run, so no lock
    // is needed. The slots are read after all threads are joined.
    std::vector<std::string> bodies(8);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < bodies.size(); ++i)
        threads.emplace_back([&, i] {
            HttpRequest request = client.Put(sServer->Url("/echo"), "n" + std::to_string(i), {});
            if (request.Wait(20000))
                bodies[i] = request.Response().body;
        });
    for (std::thread& t : threads)
        t.join();
    for (size_t i = 0; i < bodies.size(); ++i)
        EXPECT_EQ(bodies[i], "||n" + std::to_string(i));
}

TEST_F(HttpClientTest, NoLogLineCarriesTheRequestBody)
{
    std::vector<std::string> lines;
    DebugLog::SetSink([&](LogLevel, std::string_view line) { lines.emplace_back(line); });
    const std::string body = R"({"password":"hunter2-secret"})";
    // The three requests take different paths through the client: a timeout, a success and a
    // refused certificate.
    Put(sServer->Url("/hang"), Settings(0.3), body);
    Put(sServer->Url("/echo"), Settings(), body);
    HttpSettings otherCa = Settings();
    otherCa.caFile = sOtherCerts.caFile;
    Put(sServer->Url("/echo"), otherCa, body);
    // The sink refers to the local `lines`, so it has to be removed before the test returns.
    DebugLog::SetSink({});
    // Without this check the loop below would also pass if nothing had been logged at all.
    EXPECT_FALSE(lines.empty());
    for (const std::string& line : lines)
        EXPECT_EQ(line.find("hunter2"), std::string::npos) << line;
}

} // namespace
} // namespace nv
