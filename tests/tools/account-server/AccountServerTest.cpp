/*
 * Tests the account server over real loopback connections, and then the parser of its command
 * line. The fixture runs one server and talks to it through the application's HTTP client; a test
 * that needs other limits builds a second server from Options() and sets mPort to it, so that Put
 * reaches that one. Plain sockets and a hand-driven TLS client play the peers that stall, trickle
 * or crowd. The test of worker processes spawns the executable instead, and follows it through its
 * log, its child processes and its exit status.
 */
#include "tools/account-server/AccountServer.h"
#include "tools/account-server/ConnectionGuard.h"
#include "tools/account-server/SignInThrottle.h"

#include "platform/DeploymentSettings.h"
#include "platform/http/HttpClient.h"
#include "platform/util/Util.h"
#include "tests/support/TempDataDir.h"
#include "tests/support/server/ReferenceServer.h"
#include "tests/support/server/TestDatabase.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <thread>

// Passed to posix_spawn, so that the spawned server runs in the test's own environment.
extern char** environ;

namespace nv::account {
namespace {

using TempDir = test::TempDataDir;

// A shell command's exit status and what it printed (stdout with stderr, as the command redirects).
struct CommandRun {
    // A wait status as pclose gives it, to be read with WIFEXITED and WEXITSTATUS. It stays -1
    // when the pipe could not be opened.
    int status = -1;
    std::string output;
};

CommandRun RunCommand(const std::string& command)
{
    CommandRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char buffer[256];
    // Reads to the end before pclose, so the command never writes into a closed pipe. A line
    // longer than 255 characters arrives in several pieces, which are joined again here.
    while (fgets(buffer, sizeof buffer, pipe))
        run.output += buffer;
    run.status = pclose(pipe);
    return run;
}

// Takes the first line of the key file without its newline. A file that cannot be opened gives an
// empty key.
std::string ReferenceClientKey()
{
    std::ifstream in(std::string(NV_SOURCE_DIR) + "/tools/account-server/reference-client-key");
    std::string key;
    std::getline(in, key);
    return key;
}

// A plain TCP connection to a loopback port that never starts TLS.
class IdleSocket {
public:
    explicit IdleSocket(int port) : mSocket(socket(AF_INET, SOCK_STREAM, 0))
    {
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The kernel completes a TCP connection to a listening socket by itself, so this being
        // true does not mean that the server has accepted the connection yet.
        mConnected = connect(mSocket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~IdleSocket() { close(mSocket); }
    IdleSocket(const IdleSocket&) = delete;
    IdleSocket& operator=(const IdleSocket&) = delete;
    bool Connected() const { return mConnected; }
    // True when the server closes the connection within `seconds`.
    bool ClosedWithin(int seconds) const
    {
        timeval timeout { seconds, 0 };
        setsockopt(mSocket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        char byte = 0;
        // Only an orderly close reads as 0. A time-out gives -1 and a byte from the server gives
        // 1, and both count as not closed.
        return recv(mSocket, &byte, 1, 0) == 0;
    }

private:
    int mSocket;
    bool mConnected = false;
};

// A TLS connection to a loopback port from a chosen loopback address, driven byte by byte.
// It trusts any certificate: what is tested is the server's handling of the connection.
class RawTlsClient {
public:
    RawTlsClient(int port, const char* fromAddress)
    {
        mContext = SSL_CTX_new(TLS_client_method());
        mSocket = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in from {};
        from.sin_family = AF_INET;
        inet_pton(AF_INET, fromAddress, &from.sin_addr);
        bind(mSocket, reinterpret_cast<sockaddr*>(&from), sizeof from);
        sockaddr_in to {};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<uint16_t>(port));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Bounds each wait for data in the handshake and in later reads, so a server that stays
        // silent fails a test instead of hanging it.
        timeval timeout { 5, 0 };
        setsockopt(mSocket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        if (connect(mSocket, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0)
            return;
        // Made only once the TCP connection stands. Until then mSsl is null and HandshakeDone() is
        // false, which is what Exchange checks before it writes.
        mSsl = SSL_new(mContext);
        SSL_set_fd(mSsl, mSocket);
        mHandshake = SSL_connect(mSsl) == 1;
    }
    ~RawTlsClient()
    {
        // SSL_set_fd leaves the socket's ownership with the caller, so SSL_free does not close it
        // and the close below is needed. No TLS shutdown is sent: the server just sees the
        // connection end.
        if (mSsl)
            SSL_free(mSsl);
        close(mSocket);
        SSL_CTX_free(mContext);
    }
    RawTlsClient(const RawTlsClient&) = delete;
    RawTlsClient& operator=(const RawTlsClient&) = delete;

    bool HandshakeDone() const { return mHandshake; }
    bool Send(std::string_view bytes) { return SSL_write(mSsl, bytes.data(), static_cast<int>(bytes.size())) > 0; }
    // One request for an unknown path and the start of its answer: afterwards the server has
    // surely finished the handshake and holds the connection idle, kept alive.
    bool RoundTrip()
    {
        if (!Send("PUT /norvane/other HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 2\r\n\r\n{}"))
            return false;
        char buffer[1024];
        // The write alone would prove little: in TLS 1.3 the client's handshake is done before the
        // server has handled its last message. An answer can only come after that.
        return SSL_read(mSsl, buffer, sizeof buffer) > 0;
    }
    // A PUT of `body` to `path`, answered by the status of the answer (0 when there is none).
    int Exchange(const std::string& path, const std::string& body)
    {
        if (!mHandshake || !Send("PUT " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                                 "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body))
            return 0;
        char buffer[64] = {};
        // An answer starts like "HTTP/1.1 200": the status begins at index 9 and ends at 12, so
        // fewer than 12 bytes hold no whole status. The spare byte of the zeroed buffer keeps the
        // text terminated for atoi.
        if (SSL_read(mSsl, buffer, sizeof buffer - 1) < 12)
            return 0;
        return std::atoi(buffer + 9);
    }
    // False once the server has closed the connection (it sends nothing else unasked): reads
    // without waiting, past any session tickets, until nothing more is there or the end is.
    bool Open() const
    {
        // The socket blocks otherwise, and an open but quiet connection would then hold the read
        // until its time-out. The old flags are put back below, so that later reads wait again.
        const int flags = fcntl(mSocket, F_GETFL);
        fcntl(mSocket, F_SETFL, flags | O_NONBLOCK);
        char buffer[256];
        int n = 0;
        // Another connection's failure on this thread must not be read as this one's.
        ERR_clear_error();
        // The end of the connection lies behind whatever was sent before it, so unread data is
        // thrown away first. This includes the rest of an answer that RoundTrip began to read.
        while ((n = SSL_read(mSsl, buffer, sizeof buffer)) > 0) {
        }
        // SSL_ERROR_WANT_READ means that there is nothing to read for now but the connection
        // stands. An end, orderly or not, gives another error.
        const int error = SSL_get_error(mSsl, n);
        fcntl(mSocket, F_SETFL, flags);
        return error == SSL_ERROR_WANT_READ;
    }

private:
    SSL_CTX* mContext = nullptr;
    SSL* mSsl = nullptr;
    int mSocket = -1;
    bool mHandshake = false;
};

// The reference server on an ephemeral loopback port with a throwaway certificate, reached
// through the application's own HTTP client.
class AccountServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mCerts = test::TrustedCertificates();
        mDatabase = test::TestDatabase(mDir.Path() / "accounts.db");
        test::ReferenceServer::Options options;
        // Runs after the reference server's own defaults and replaces its database with one the
        // fixture knows by name, in the fixture's folder. That lets DataSurvivesARestart open the
        // same data once the server is gone.
        options.adjust = [this](ServerOptions& server) {
            server.dbFile = mDatabase;
            server.service.clientKey = ReferenceClientKey();
            server.service.maxUploadBodyBytes = 100000;
        };
        // Called from the server's threads while a test may be reading the log, hence the lock.
        options.onLog = [this](std::string_view line) {
            std::lock_guard lock(mLogMutex);
            mLog.emplace_back(line);
        };
        mServer = std::make_unique<test::ReferenceServer>(options);
        mPort = mServer->Port();
        HttpSettings settings;
        settings.caFile = mCerts.caFile;
        settings.timeoutSec = 5;
        mClient = std::make_unique<HttpClient>(settings);
    }

    // Settings for a further server in the same test, matching those of the fixture's server. The
    // database named here is the one that server already uses, so a test sets its own dbFile
    // before it builds another.
    ServerOptions Options() const
    {
        ServerOptions options;
        options.port = 0;
        options.dbFile = mDatabase;
        options.certFile = mCerts.certFile;
        options.keyFile = mCerts.keyFile;
        options.service.clientKey = ReferenceClientKey();
        options.service.pbkdf2Iterations = 1000;
        options.service.maxUploadBodyBytes = 100000;
        return options;
    }

    // Drives the client until the answer is there, for at most 1000 updates; a request still
    // running then fails the test. The port is read at each call, so a test can change mPort to
    // send its next requests to another server.
    HttpResponse Put(const std::string& path, const std::string& body)
    {
        HttpRequest request = mClient->Put("https://127.0.0.1:" + std::to_string(mPort) + path, body,
            { { "Content-Type", "application/json" } });
        for (int i = 0; i < 1000 && !request.IsDone(); ++i)
            mClient->Update(10);
        EXPECT_TRUE(request.IsDone());
        return request.Response();
    }

    // Declared first and so destroyed last: the SQLite file in it is in use until the server below
    // has stopped.
    TempDir mDir;
    std::string mDatabase;
    test::TestCertificates mCerts;
    // The server's threads log until it has stopped, so the log outlives the server.
    std::mutex mLogMutex;
    std::vector<std::string> mLog;
    std::unique_ptr<test::ReferenceServer> mServer;
    // Declared after the server and so destroyed before it, which closes the kept-alive connection
    // that would otherwise delay the server's stop.
    std::unique_ptr<HttpClient> mClient;
    int mPort = 0;
};

TEST_F(AccountServerTest, ShippedCipherTextIsTheReferenceKey)
{
    const std::string cipher = DeploymentSettings::Get().clientKeyCipher;
    EXPECT_EQ(cipher.size(), 64U);
    EXPECT_EQ(Util::Decrypt(cipher), ReferenceClientKey());
    // Holds only if encrypting the same key gives the same text each time, so a random part in the
    // cipher text would break this check.
    EXPECT_EQ(Util::Encrypt(ReferenceClientKey()), cipher);
}

TEST_F(AccountServerTest, SignUpSignInStatusAndUploadOverHttps)
{
    // Comes from the shipped settings, while the server was given the key from the reference file.
    // The requests below pass only if the two agree.
    const std::string key = Util::Decrypt(DeploymentSettings::Get().clientKeyCipher);
    const std::string password = "pass-w0rd";
    HttpResponse signUp = Put("/norvane/signup",
        R"({"client_key":")" + key + R"(","mail_addr":"hanako@example.com","password":")" + password
            + R"(","name":"Hanako","mac_addr":""})");
    ASSERT_EQ(signUp.kind, HttpResponse::KIND::HTTP) << signUp.error;
    ASSERT_EQ(signUp.status, 200) << signUp.body;
    const auto answer = nlohmann::json::parse(signUp.body);
    const std::string credential = answer["credential"];

    // Breaks three rules at once: a short password, an empty name and an address already taken.
    // The server has to report all of them, in this order, rather than stop at the first.
    HttpResponse again = Put("/norvane/signup",
        R"({"client_key":")" + key + R"(","mail_addr":"hanako@example.com","password":"x","name":"","mac_addr":""})");
    EXPECT_EQ(again.status, 422);
    EXPECT_EQ(nlohmann::json::parse(again.body)["errors"],
        nlohmann::json::array({ "PASSWORD_INVALID", "NAME_INVALID", "MAIL_ADDRESS_ALREADY_EXIST" }));

    HttpResponse signIn = Put("/norvane/signin",
        R"({"client_key":")" + key + R"(","mail_addr":"hanako@example.com","password":")" + password + R"("})");
    EXPECT_EQ(signIn.status, 200);

    // Left without its closing brace, so that each request below can add its own fields before
    // closing the object.
    const std::string identity
        = R"({"client_key":")" + key + R"(","mail_addr":"hanako@example.com","credential":")" + credential + "\"";
    EXPECT_EQ(Put("/norvane/upload",
                  identity + R"(,"mac_addr":"","profile":{"name":"Hanako","height":160},"origin_data_set":[)"
                      + R"({"date_time":600,"step":5}],"sleep_data_set":[]})")
                  .status,
        200);
    HttpResponse status = Put("/norvane/status", identity + "}");
    EXPECT_EQ(status.status, 200);
    EXPECT_EQ(nlohmann::json::parse(status.body)["height"], 160);
    // Compared as text, so the order of the fields and the spacing count as well. 600 is the
    // date_time of the one record uploaded above, and 0 stands for the empty sleep data.
    EXPECT_EQ(Put("/norvane/most_recent", identity + "}").body, R"({"origin_date_time":600,"sleep_date_time":0})");

    // The server is still running and may log at any moment. Neither the password, the credential
    // nor the client key may turn up in a line.
    std::lock_guard lock(mLogMutex);
    for (const std::string& line : mLog) {
        EXPECT_EQ(line.find(password), std::string::npos);
        EXPECT_EQ(line.find(credential), std::string::npos);
        EXPECT_EQ(line.find(key), std::string::npos);
    }
}

TEST_F(AccountServerTest, ExportStreamsWhatWasUploadedAndSignOutAndDeletionEndTheAccountsRights)
{
    const std::string key = ReferenceClientKey();
    const std::string signUp = Put("/norvane/signup",
        R"({"client_key":")" + key + R"(","mail_addr":"ex@example.com","password":"password1","name":"Ex","mac_addr":""})")
                                   .body;
    const std::string credential = nlohmann::json::parse(signUp)["credential"];
    const std::string identity
        = R"({"client_key":")" + key + R"(","mail_addr":"ex@example.com","credential":")" + credential + "\"";
    // More records than one page of the export.
    nlohmann::json origin = nlohmann::json::array();
    // The times rise by 300 from 600 to 630300, so no two records share one and their order is
    // fixed. 0.5 and 0.25 are exact in binary, so they come back equal after the trip through JSON
    // and the database.
    for (int i = 0; i < 2100; ++i)
        origin.push_back({ { "date_time", 600 + 300 * i }, { "rate", 60 + i % 40 }, { "step", i }, { "sport", 1 },
            { "high", 0 }, { "low", 0 }, { "cal", 0.5 }, { "dis", 0.25 } });
    // Three uploads, of records 0 to 699, 700 to 1399 and 1400 to 2099. A record takes at most
    // about 91 bytes as JSON, so a batch stays near 64000 bytes, while all 2100 at once would be
    // far over the fixture's limit of 100000.
    for (size_t from = 0; from < origin.size(); from += 700) {
        const nlohmann::json batch(origin.begin() + static_cast<long>(from),
            origin.begin() + static_cast<long>(std::min(origin.size(), from + 700)));
        ASSERT_EQ(Put("/norvane/upload", identity + R"(,"mac_addr":"","profile":{"height":160},"origin_data_set":)"
                          + batch.dump() + R"(,"sleep_data_set":[]})")
                      .status,
            200);
    }
    const HttpResponse exported = Put("/norvane/export", identity + "}");
    ASSERT_EQ(exported.status, 200) << exported.error;
    const auto document = nlohmann::json::parse(exported.body);
    // Compares the arrays element by element, so a record lost, repeated or out of order where two
    // pages of the export meet would show.
    EXPECT_EQ(document["origin_data_set"], origin);
    EXPECT_EQ(document["profile"]["height"], 160);

    // Signing out ends the credential, so the export after it is refused. Deleting the account
    // still works because that request carries the password instead.
    EXPECT_EQ(Put("/norvane/signout", identity + "}").status, 200);
    EXPECT_EQ(Put("/norvane/export", identity + "}").status, 422);
    EXPECT_EQ(Put("/norvane/delete_account",
                  R"({"client_key":")" + key + R"(","mail_addr":"ex@example.com","password":"password1"})")
                  .status,
        200);
    EXPECT_FALSE(mServer->Store().FindByMail("ex@example.com"));
}

TEST_F(AccountServerTest, TransportAnswersOverHttps)
{
    EXPECT_EQ(Put("/norvane/other", "{}").status, 404);
    EXPECT_EQ(Put("/norvane/signin", "{").status, 400);
    // One byte over the upload limit the fixture sets. The 70000 bytes below would fit that limit
    // but are refused for a sign-in, which has a smaller one. Spaces alone are not valid JSON, so
    // 413 rather than 400 shows that the size is judged before the content.
    EXPECT_EQ(Put("/norvane/upload", std::string(100001, ' ')).status, 413);
    EXPECT_EQ(Put("/norvane/signin", std::string(70000, ' ')).status, 413);

    // Other methods, through a client that can send them.
    httplib::SSLClient other("127.0.0.1", mPort);
    other.set_ca_cert_path(mCerts.caFile.c_str());
    other.enable_server_certificate_verification(true);
    // A known path with the wrong method gives 405 and names the right one in Allow. An unknown
    // path gives 404 whatever the method, as the last request shows.
    const auto get = other.Get("/norvane/status");
    ASSERT_TRUE(get);
    EXPECT_EQ(get->status, 405);
    EXPECT_EQ(get->get_header_value("Allow"), "PUT");
    const auto post = other.Post("/norvane/upload", "{}", "application/json");
    ASSERT_TRUE(post);
    EXPECT_EQ(post->status, 405);
    const auto unknown = other.Get("/index.html");
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->status, 404);
}

TEST_F(AccountServerTest, DataSurvivesARestart)
{
    const std::string key = ReferenceClientKey();
    ASSERT_EQ(Put("/norvane/signup",
                  R"({"client_key":")" + key
                      + R"(","mail_addr":"keep@example.com","password":"password1","name":"K","mac_addr":""})")
                  .status,
        200);
    mClient.reset(); // closes its kept-alive connection, so the server stops at once
    mServer.reset();
    EXPECT_TRUE(AccountStore::Open(mDatabase)->FindByMail("keep@example.com"));
}

TEST_F(AccountServerTest, IdleConnectionsDoNotDelayARequest)
{
    std::vector<std::unique_ptr<IdleSocket>> idle;
    for (int i = 0; i < 100; ++i) {
        idle.push_back(std::make_unique<IdleSocket>(mPort));
        ASSERT_TRUE(idle.back()->Connected());
    }
    // Let the server take them all up before the real request comes.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto start = std::chrono::steady_clock::now();
    const HttpResponse answer = Put("/norvane/signin", R"({"client_key":"x","mail_addr":"a@example.com","password":"p"})");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The sign-in need not succeed: a 422 shows that the request was read and answered.
    EXPECT_EQ(answer.status, 422) << answer.error;
    // The fixture keeps the default time-out, so it is read from fresh options. Waiting for idle
    // handshakes to run out would take most of that time; an answer in under half of it means that
    // the server made room sooner.
    const double handshakeTimeout = std::chrono::duration<double>(ServerOptions().handshakeTimeout).count();
    EXPECT_LT(seconds, handshakeTimeout / 2) << "idle connections held the request back";
    EXPECT_GT(mServer->Server().Guard().EndedHandshakes(), 0U);
}

TEST_F(AccountServerTest, AHandshakeThatDoesNotFinishInTimeIsDisconnected)
{
    ServerOptions options = Options();
    options.dbFile = test::TestDatabase(mDir.Path() / "other.db");
    // A tenth of the 3 seconds the socket waits below, which leaves room for a slow machine. The
    // count is exactly 1 because nothing else connects to this server.
    options.handshakeTimeout = std::chrono::milliseconds(300);
    AccountServer server(options);
    const int port = server.Start();
    IdleSocket idle(port);
    ASSERT_TRUE(idle.Connected());
    EXPECT_TRUE(idle.ClosedWithin(3));
    EXPECT_EQ(server.Guard().EndedHandshakes(), 1U);
}

TEST_F(AccountServerTest, ASecondServerOnTheSamePortFailsAndTheFirstKeepsAnswering)
{
    ServerOptions options = Options();
    // A plain SQLite path even when the suites run on PostgreSQL, because the test checks that no
    // such file appears.
    options.dbFile = (mDir.Path() / "second.db").string();
    options.port = mPort;
    // The database is opened only once the port is bound, so a server that cannot listen leaves no file.
    AccountServer second(options);
    try {
        second.Start();
        FAIL() << "a second server started on port " << mPort;
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("in use"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(std::filesystem::exists(options.dbFile));

    // The executable says so and exits non-zero.
    const std::string command = std::string(NV_ACCOUNT_SERVER) + " --port " + std::to_string(mPort) + " --db "
        + (mDir.Path() / "third.db").string() + " --cert " + mCerts.certFile + " --key " + mCerts.keyFile
        + " --client-key k 2>&1";
    const auto [status, output] = RunCommand(command);
    ASSERT_NE(status, -1) << command;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << status;
    EXPECT_NE(output.find("cannot listen on 127.0.0.1:" + std::to_string(mPort)), std::string::npos) << output;
    EXPECT_FALSE(std::filesystem::exists(mDir.Path() / "third.db"));

    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Put("/norvane/other", "{}").status, 404);
}

// A client that trickles its request (headers, or a body after whole headers) is ended at the
// request's deadline; a normal request from another address is answered meanwhile.
TEST_F(AccountServerTest, ARequestThatTricklesInIsEndedAtItsDeadline)
{
    // Writing to a connection the server has closed raises SIGPIPE, which would end the whole test
    // process. Ignored, it leaves Send to return false instead.
    std::signal(SIGPIPE, SIG_IGN);
    ServerOptions options = Options();
    options.dbFile = test::TestDatabase(mDir.Path() / "slow.db");
    options.requestTimeout = std::chrono::milliseconds(500);
    AccountServer server(options);
    const int port = server.Start();
    const std::string status = R"({"client_key":"x","mail_addr":"a@example.com","credential":"c"})";
    struct Case {
        const char* what;
        std::string start;
    };
    // The first request never ends its X-Slow header, and the second promises 2000 bytes of body.
    // At most 40 more bytes follow, so neither can ever become complete.
    for (const Case& c : { Case { "headers", "PUT /norvane/status HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: " },
             Case { "body", "PUT /norvane/status HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 2000\r\n\r\n{" } }) {
        // The count runs on over both cases, so each one is measured from where it starts.
        const size_t endedBefore = server.Guard().EndedRequests();
        RawTlsClient slow(port, "127.0.0.2");
        ASSERT_TRUE(slow.HandshakeDone()) << c.what;
        ASSERT_TRUE(slow.Send(c.start)) << c.what;
        bool ended = false;
        // 40 bytes at 10 a second: far below the minimum rate, so at most the deadline passes.
        for (int i = 0; i < 40 && !ended; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            // Either sign will do. The first write after the server's close can still succeed, as
            // the kernel merely takes the bytes, so the reading side is asked too.
            ended = !slow.Send("a") || !slow.Open();
        }
        EXPECT_TRUE(ended) << c.what;
        EXPECT_EQ(server.Guard().EndedRequests(), endedBefore + 1) << c.what;
    }
    // A request sent at once still passes.
    mPort = port;
    EXPECT_EQ(Put("/norvane/status", status).status, 422);
    // `server` is a local and stops at the end of this body, before the fixture's members go. The
    // client's kept-alive connection to it has to be closed first or it would delay that stop.
    mClient.reset();
}

// With every thread busy, the connection that makes room is one of the address holding the
// most; the one connection of another address stays. An address past its cap is refused.
TEST_F(AccountServerTest, ABusyServerShedsTheBusiestAddressFirstAndCapsEachAddress)
{
    ServerOptions options = Options();
    options.dbFile = test::TestDatabase(mDir.Path() / "busy.db");
    options.threads = 3;
    options.connectionsPerAddress = 2;
    AccountServer server(options);
    const int port = server.Start();
    RawTlsClient busy1(port, "127.0.0.2");
    RawTlsClient busy2(port, "127.0.0.2");
    RawTlsClient other(port, "127.0.0.3");
    // Each connection must be past its handshake and idle before the next step, or the server
    // could drop one for being unfinished rather than for its address.
    ASSERT_TRUE(busy1.RoundTrip() && busy2.RoundTrip() && other.RoundTrip());

    mPort = port;
    EXPECT_EQ(Put("/norvane/status", R"({"client_key":"x","mail_addr":"a@example.com","credential":"c"})").status, 422);
    EXPECT_TRUE(other.Open());
    EXPECT_NE(busy1.Open(), busy2.Open()) << "exactly one of the busiest address's connections makes room";


    // With threads to spare, a third connection of one address finds its two taken and is
    // refused at its handshake.
    options.dbFile = test::TestDatabase(mDir.Path() / "capped.db");
    options.threads = 8;
    AccountServer roomy(options);
    const int roomyPort = roomy.Start();
    RawTlsClient capped1(roomyPort, "127.0.0.4");
    RawTlsClient capped2(roomyPort, "127.0.0.4");
    ASSERT_TRUE(capped1.RoundTrip() && capped2.RoundTrip());
    RawTlsClient third(roomyPort, "127.0.0.4");
    // The client's side of the handshake can finish before the server's refusal arrives, so a
    // finished handshake on a connection that is then found closed counts as refused too.
    EXPECT_FALSE(third.HandshakeDone() && third.Open());
    EXPECT_TRUE(capped1.Open() && capped2.Open());
    // Its kept-alive connection would hold the first server's stop for the keep-alive time.
    mClient.reset();
}

// The executable with worker processes: they answer on one port, share the sign-in counts
// through the database (16 wrong passwords at once check only the free failures, whichever
// worker takes them), a second server on the port is still refused, and SIGTERM stops them all.
TEST_F(AccountServerTest, WorkersShareOnePortAndTheThrottleAndStopTogether)
{
    const std::string database = test::TestDatabase(mDir.Path() / "workers.db");
    const std::filesystem::path log = mDir.Path() / "workers.log";
    const std::vector<std::string> args = { NV_ACCOUNT_SERVER, "--port", "0", "--db", database, "--cert",
        mCerts.certFile, "--key", mCerts.keyFile, "--client-key", ReferenceClientKey(), "--workers", "4" };
    std::vector<char*> argv;
    // argv points into the strings of `args`, which must therefore stay unchanged until the spawn.
    // The list ends with a null pointer, as posix_spawn requires.
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Sends only standard error to the log file, which is where the port is read from below: the
    // server was started with port 0 and picks its own.
    posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t server = 0;
    ASSERT_EQ(posix_spawn(&server, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    const auto readLog = [&] {
        std::ifstream in(log);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    int port = 0;
    // Waits up to 600 times 50 ms, or 30 seconds, for the line with the port. The text searched
    // for is 31 characters long, so the number starts 31 past the match.
    for (int i = 0; i < 600 && port == 0; ++i) {
        const std::string text = readLog();
        if (const size_t at = text.find("listening on https://127.0.0.1:"); at != std::string::npos)
            port = std::atoi(text.c_str() + at + 31);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_GT(port, 0) << readLog();

    const std::string key = ReferenceClientKey();
    {
        RawTlsClient client(port, "127.0.0.1");
        ASSERT_EQ(client.Exchange("/norvane/signup",
                      R"({"client_key":")" + key
                          + R"(","mail_addr":"w@example.com","password":"password1","name":"W","mac_addr":""})"),
            200);
    }
    constexpr int TRIES = 16;
    // Sized before the threads start. Each thread writes only its own element, so no lock is
    // needed, and the joins come before the counts are read.
    std::vector<int> statuses(TRIES);
    {
        std::vector<std::thread> threads;
        for (int i = 0; i < TRIES; ++i)
            threads.emplace_back([&, i] {
                RawTlsClient client(port, ("127.0.2." + std::to_string(i + 1)).c_str());
                statuses[i] = client.Exchange("/norvane/signin",
                    R"({"client_key":")" + key + R"(","mail_addr":"w@example.com","password":"wrong-pass"})");
            });
        for (std::thread& t : threads)
            t.join();
    }
    // 422 is a password that was checked and found wrong, 429 a try turned away unchecked. If each
    // of the four workers counted for itself, more than the free failures could be checked. A try
    // without any answer gives 0 and upsets the counts as well.
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 422), SignInThrottle::ACCOUNT_POLICY.freeFailures);
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 429), TRIES - SignInThrottle::ACCOUNT_POLICY.freeFailures);

    // One address holds at most its few connections in the whole server, however the kernel
    // spreads them over the workers; what a killed worker held is given back.
    const auto connectAll = [&](size_t count) {
        // Held by pointer because a RawTlsClient can be neither copied nor moved.
        std::vector<std::unique_ptr<RawTlsClient>> clients;
        for (size_t i = 0; i < count; ++i)
            clients.push_back(std::make_unique<RawTlsClient>(port, "127.0.0.5"));
        return clients;
    };
    const auto kept = [](const std::vector<std::unique_ptr<RawTlsClient>>& clients) {
        // The order matters: RoundTrip needs a finished handshake, and its wait for an answer
        // gives a refusal time to arrive before Open looks for it.
        return std::count_if(clients.begin(), clients.end(),
            [](const auto& c) { return c->HandshakeDone() && c->RoundTrip() && c->Open(); });
    };
    // The command line above does not set this cap, so the executable runs with the default.
    const ptrdiff_t perAddress = ServerOptions().connectionsPerAddress;
    std::vector<pid_t> workers;
    const auto readWorkers = [&] {
        workers.clear();
        // Linux lists here the process ids of the children started by the server's main thread,
        // separated by spaces. If the file cannot be read, the list stays empty.
        std::ifstream children("/proc/" + std::to_string(server) + "/task/" + std::to_string(server) + "/children");
        for (pid_t pid = 0; children >> pid;)
            workers.push_back(pid);
    };
    {
        const auto clients = connectAll(static_cast<size_t>(perAddress) + 4);
        EXPECT_EQ(kept(clients), perAddress);
        readWorkers();
        // The clients are still connected at this point, so the workers die holding all of the
        // address's places. SIGKILL gives them no chance to hand these back themselves.
        for (pid_t pid : workers)
            kill(pid, SIGKILL);
    }
    // The workers come back one by one.
    const std::vector<pid_t> killed = workers;
    // One deadline for both waits below: for the new workers, and then for the address to get its
    // full number of connections again.
    const auto restarted = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    const auto allBack = [&] {
        readWorkers();
        // The number alone is not enough, since killed workers may still be listed for a moment.
        // None of the old process ids may be left.
        return workers.size() == killed.size()
            && std::none_of(workers.begin(), workers.end(),
                [&](pid_t pid) { return std::find(killed.begin(), killed.end(), pid) != killed.end(); });
    };
    while (!allBack() && std::chrono::steady_clock::now() < restarted)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ptrdiff_t again = 0;
    while (again < perAddress && std::chrono::steady_clock::now() < restarted) {
        // The clients live only until the end of this statement, so each round gives its places
        // back before the next. The pause below lets the server notice that they have closed.
        again = kept(connectAll(static_cast<size_t>(perAddress)));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(again, perAddress);

    // A second server, with workers or not, is refused the port and makes no database.
    const std::string second = std::string(NV_ACCOUNT_SERVER) + " --port " + std::to_string(port) + " --db "
        + (mDir.Path() / "second.db").string() + " --cert " + mCerts.certFile + " --key " + mCerts.keyFile
        + " --client-key k --workers 2 2>&1";
    const auto [status, output] = RunCommand(second);
    ASSERT_NE(status, -1) << second;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << output;
    EXPECT_NE(output.find("in use"), std::string::npos) << output;
    EXPECT_FALSE(std::filesystem::exists(mDir.Path() / "second.db"));

    // The workers, read before the stop, are gone with their parent.
    readWorkers();
    // The number given with --workers. It also makes sure that the last loop has processes to
    // check.
    EXPECT_EQ(workers.size(), 4U);
    kill(server, SIGTERM);
    int exit = 0;
    ASSERT_EQ(waitpid(server, &exit, 0), server);
    // A normal exit with 0 means that the server handled SIGTERM and stopped by itself; a process
    // ended by the signal would not pass WIFEXITED.
    EXPECT_TRUE(WIFEXITED(exit) && WEXITSTATUS(exit) == 0) << readLog();
    // Signal 0 sends nothing and only asks whether the process exists. One that has ended but was
    // not yet waited for still exists, so the server must have collected its workers too.
    for (pid_t pid : workers)
        EXPECT_NE(kill(pid, 0), 0) << "worker " << pid << " still running";
}

TEST(CommandLineTest, ReadsOptionsAndTheClientKeyFromTheirThreeSources)
{
    const auto noEnv = [](const char*) -> std::optional<std::string> { return std::nullopt; };
    // The environment is handed in as a function, so the test leaves the real one alone. The
    // newline at the end of the value must not become part of the key.
    const auto env = [](const char* name) -> std::optional<std::string> {
        return std::string(name) == CommandLine::CLIENT_KEY_ENV ? std::optional<std::string>("from-env\n")
                                                                : std::nullopt;
    };
    const std::vector<std::string> base = { "--cert", "c.pem", "--key", "k.pem" };
    auto with = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = base;
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    };

    // `env` offers a key as well, so reading "k1" shows that the argument goes before the
    // environment.
    CommandLine full = CommandLine::Parse(with({ "--port", "9000", "--db", "x.db", "--client-key", "k1" }), env);
    ASSERT_TRUE(full.options) << full.error;
    EXPECT_EQ(full.options->port, 9000);
    EXPECT_EQ(full.options->dbFile, "x.db");
    EXPECT_EQ(full.options->host, "127.0.0.1");
    EXPECT_EQ(full.options->service.clientKey, "k1");
    EXPECT_EQ(full.options->service.pbkdf2Iterations, 600000);
    EXPECT_EQ(full.options->service.credentialDays, 365);
    EXPECT_EQ(CommandLine::Parse(with({ "--client-key", "k", "--credential-days", "30" }), noEnv)
                  .options->service.credentialDays,
        30);

    EXPECT_EQ(CommandLine::Parse(base, env).options->service.clientKey, "from-env");

    TempDir dir;
    const std::string keyFile = (dir.Path() / "key").string();
    // The stream is a temporary, closed at the end of the statement, so the key is on disk before
    // Parse reads it. The blanks around it must be trimmed, and the file too goes before the
    // environment.
    std::ofstream(keyFile) << "  from-file \n";
    EXPECT_EQ(CommandLine::Parse(with({ "--client-key-file", keyFile }), env).options->service.clientKey, "from-file");

    EXPECT_TRUE(CommandLine::Parse({ "--help" }, noEnv).help);
    // Each list has one thing wrong. `base` has no key, as `noEnv` offers none, and the second has
    // no certificate. 70000 is beyond the largest port, 65535. The command line refuses 1000
    // iterations, although the tests set that number directly in ServerOptions. Days must be a
    // whole number within limits, and the last two lack a value and a readable key file.
    for (const auto& args : std::vector<std::vector<std::string>> {
             base,
             { "--client-key", "k" },
             with({ "--client-key", "k", "--port", "70000" }),
             with({ "--client-key", "k", "--port", "x" }),
             with({ "--client-key", "k", "--pbkdf2-iterations", "1000" }),
             with({ "--client-key", "k", "--bogus", "1" }),
             with({ "--client-key", "k", "--credential-days", "0" }),
             with({ "--client-key", "k", "--credential-days", "36501" }),
             with({ "--client-key", "k", "--credential-days", "1.5" }),
             with({ "--client-key" }),
             with({ "--client-key-file", (dir.Path() / "missing").string() }),
         }) {
        const CommandLine parsed = CommandLine::Parse(args, noEnv);
        EXPECT_FALSE(parsed.options);
        EXPECT_FALSE(parsed.error.empty());
    }
}

} // namespace
} // namespace nv::account
