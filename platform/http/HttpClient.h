#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace nv {

struct CurlLibrary;

// Settings of one HTTP client. The application takes the defaults (and the CA bundle of the
// deployment); tests shorten the time-outs.
struct HttpSettings {
    static constexpr double REQUEST_TIMEOUT_SEC = 10.0;
    static constexpr double CONNECT_TIMEOUT_SEC = 5.0;
    static constexpr size_t MAX_BODY_BYTES = 8 * 1024 * 1024;

    double timeoutSec = REQUEST_TIMEOUT_SEC;
    // Clipped to timeoutSec.
    double connectTimeoutSec = CONNECT_TIMEOUT_SEC;
    // PEM bundle of trusted authorities; empty uses the system's.
    std::string caFile;
    size_t maxBodyBytes = MAX_BODY_BYTES;

    // The defaults with the CA bundle of nv::DeploymentSettings.
    static HttpSettings FromDeployment();
};

struct HttpResponse {
    enum class KIND {
        NONE,      // still running
        HTTP,      // an answer with a status arrived
        TRANSPORT, // no answer: no connection, name resolution, time-out, TLS, oversized body
    };
    KIND kind = KIND::NONE;
    // HTTP status; 0 without an answer.
    int64_t status = 0;
    std::string body;
    // What failed below HTTP (libcurl's text); never holds request data.
    std::string error;

    bool IsTransportError() const { return kind == KIND::TRANSPORT; }
};

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

class HttpClient;

// One request in flight. Dropping it before it finished cancels the transfer.
class HttpRequest {
public:
    HttpRequest() = default;
    HttpRequest(HttpRequest&&) noexcept = default;
    HttpRequest& operator=(HttpRequest&& other) noexcept;
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;
    ~HttpRequest();

    bool IsValid() const { return mTransfer != nullptr; }
    bool IsDone() const;
    // The outcome once IsDone(); KIND::NONE before.
    const HttpResponse& Response() const;
    // Blocks up to `waitMs` for the outcome; true once it is there. For threads of their own
    // (an upload's batches), never for the frame thread.
    bool Wait(int waitMs) const;

    struct Transfer;

private:
    friend class HttpClient;
    explicit HttpRequest(std::shared_ptr<Transfer> transfer) : mTransfer(std::move(transfer)) { }
    std::shared_ptr<Transfer> mTransfer;
};

// A non-blocking HTTPS client over libcurl's multi interface, driven on a worker thread of its
// own: Put hands the request over and returns, the worker moves every transfer on as its sockets
// allow, and a finished request's outcome is there to be taken (IsDone, Response) whenever the
// caller looks. Nothing on the caller's side waits for the network. Certificate and host
// verification are always on; only https URLs are fetched.
class HttpClient {
public:
    explicit HttpClient(HttpSettings settings = HttpSettings::FromDeployment());
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts a PUT of `body`; from any thread. The body is never logged: it carries passwords
    // and keys.
    HttpRequest Put(const std::string& url, std::string body, const HttpHeaders& headers);

    // The worker moves the transfers on by itself: the frame loop need not call this. Tools
    // and tests may wait up to `waitMs` for a transfer to finish instead of spinning.
    void Update(int waitMs = 0);
    // Transfers not yet done.
    size_t ActiveCount() const;

    const HttpSettings& Settings() const { return mSettings; }

    // The client the application's requests share; made on first use from the deployment.
    static HttpClient& Shared();
    // Loads libcurl ahead of the first client (it is opened at run time, a few milliseconds that
    // the first request's frame would otherwise spend); for a thread of the caller's, which must
    // see it end before the process exits. A failure is left for the first client to report.
    static void Prepare();
    // Replaces the shared client's settings (tests, and the --ca-file flag before first use).
    static void ResetShared(HttpSettings settings);

    struct Worker;

private:
    friend class HttpRequest;
    void Cancel(HttpRequest::Transfer& transfer);

    HttpSettings mSettings;
    const CurlLibrary* mCurl;
    std::unique_ptr<Worker> mWorker;
};

} // namespace nv
