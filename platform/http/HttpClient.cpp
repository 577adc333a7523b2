/*
 * Runs HTTPS PUT requests without blocking, on one libcurl multi handle. Put() builds a Transfer,
 * adds it to that handle and returns a request that shares ownership of it with the client.
 * Update() lets libcurl move data, which arrives through WriteBody(), then passes ended transfers
 * to Finish(), which fills in the response and gives up the client's share. A request dropped
 * early goes through Cancel() instead. Transfer::client ties the two sides together: it is set
 * while the client holds the transfer and null otherwise, so a request can tell whether there is
 * anything to cancel.
 */
#include "platform/http/HttpClient.h"

#include "platform/DebugLog.h"
#include "platform/DeploymentSettings.h"

#include "platform/http/CurlLibrary.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>
#include <stdexcept>

#include <strings.h>

namespace nv {

// libcurl keeps raw pointers to the body, the header list, the error buffer and this object
// itself, so a transfer stays at one address behind a shared_ptr for as long as its easy handle
// exists.
struct HttpRequest::Transfer {
    HttpClient* client = nullptr;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string url;
    std::string requestBody;
    HttpResponse response;
    size_t maxBodyBytes = 0;
    bool bodyTooLarge = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    ~Transfer()
    {
        // The easy handle goes first, because it still refers to the header list and the error
        // buffer.
        if (easy)
            CurlLibrary::Get().easy_cleanup(easy);
        if (headers)
            CurlLibrary::Get().slist_free_all(headers);
        // The body may hold a password; do not leave it in freed memory.
        std::fill(requestBody.begin(), requestBody.end(), '\0');
    }
};

namespace {

size_t WriteBody(char* data, size_t size, size_t count, void* user)
{
    auto* transfer = static_cast<HttpRequest::Transfer*>(user);
    const size_t bytes = size * count;
    // A body of exactly maxBodyBytes passes. With a limit of 100 and 90 bytes held, a chunk of 10
    // is taken and one of 11 is refused whole. The flag lets Finish() tell this case from other
    // write errors.
    if (transfer->response.body.size() + bytes > transfer->maxBodyBytes) {
        transfer->bodyTooLarge = true;
        return 0; // aborts the transfer with CURLE_WRITE_ERROR
    }
    transfer->response.body.append(data, bytes);
    return bytes;
}

// Rounds to whole milliseconds but gives at least 1, since libcurl takes 0 as no limit for a
// request and as its own default for connecting: 2.5 gives 2500, 0.0002 gives 1.
long Millis(double seconds) { return std::max(1L, static_cast<long>(std::lround(seconds * 1000.0))); }

std::optional<HttpSettings> gSharedSettings;
std::unique_ptr<HttpClient> gShared;

} // namespace

HttpSettings HttpSettings::FromDeployment()
{
    HttpSettings settings;
    settings.caFile = DeploymentSettings::Get().caFile;
    return settings;
}

HttpRequest& HttpRequest::operator=(HttpRequest&& other) noexcept
{
    if (this != &other) {
        // The transfer being replaced is cancelled first; otherwise the client's share would keep
        // it running with nobody to read the answer.
        if (mTransfer && mTransfer->client && !IsDone())
            mTransfer->client->Cancel(*mTransfer);
        mTransfer = std::move(other.mTransfer);
    }
    return *this;
}

HttpRequest::~HttpRequest()
{
    if (mTransfer && mTransfer->client && !IsDone())
        mTransfer->client->Cancel(*mTransfer);
}

// An empty request is not done either, so a loop that waits for this must start from a valid one.
bool HttpRequest::IsDone() const { return mTransfer && mTransfer->response.kind != HttpResponse::KIND::NONE; }

const HttpResponse& HttpRequest::Response() const
{
    // Static, so that the returned reference stays valid for an empty request.
    static const HttpResponse none;
    return mTransfer ? mTransfer->response : none;
}

HttpClient::HttpClient(HttpSettings settings)
    : mSettings(std::move(settings))
    , mCurl(&CurlLibrary::Get())
{
    mMulti = mCurl->multi_init();
    if (!mMulti)
        throw std::runtime_error("libcurl failed to create a multi handle");
}

HttpClient::~HttpClient()
{
    // Requests may outlive the client. Clearing their client pointer keeps their destructors from
    // calling Cancel() on a destroyed object, and setting the kind makes them done, so waiting
    // callers stop.
    for (auto& transfer : mTransfers) {
        mCurl->multi_remove_handle(static_cast<CURLM*>(mMulti), transfer->easy);
        transfer->client = nullptr;
        transfer->response.kind = HttpResponse::KIND::TRANSPORT;
        transfer->response.error = "client shut down";
    }
    mTransfers.clear();
    mCurl->multi_cleanup(static_cast<CURLM*>(mMulti));
}

// Failures to start are not thrown from here but come back as a request that is already done, with
// kind TRANSPORT.
HttpRequest HttpClient::Put(const std::string& url, std::string body, const HttpHeaders& headers)
{
    auto transfer = std::make_shared<HttpRequest::Transfer>();
    transfer->url = url;
    transfer->requestBody = std::move(body);
    transfer->maxBodyBytes = mSettings.maxBodyBytes;
    transfer->easy = mCurl->easy_init();
    if (!transfer->easy) {
        transfer->response.kind = HttpResponse::KIND::TRANSPORT;
        transfer->response.error = "cannot create a transfer";
        return HttpRequest(std::move(transfer));
    }

    bool hasContentType = false;
    // libcurl copies the text of a header line, so the temporary string may go at once. Header
    // names are compared without regard to case, as HTTP defines them.
    for (const auto& [name, value] : headers) {
        transfer->headers = mCurl->slist_append(transfer->headers, (name + ": " + value).c_str());
        hasContentType = hasContentType || strcasecmp(name.c_str(), "Content-Type") == 0;
    }
    // libcurl would otherwise label the body as a form.
    if (!hasContentType)
        transfer->headers = mCurl->slist_append(transfer->headers, "Content-Type:");
    // libcurl would otherwise send "Expect: 100-continue" for larger bodies and wait for it.
    transfer->headers = mCurl->slist_append(transfer->headers, "Expect:");

    CURL* easy = transfer->easy;
    // The connect time-out is cut to the whole one: the defaults give 10000 and 5000 ms, while a
    // timeoutSec of 2 gives 2000 for both.
    const double timeout = std::max(0.001, mSettings.timeoutSec);
    mCurl->easy_setopt(easy, CURLOPT_URL, transfer->url.c_str());
    mCurl->easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "https");
    // A redirect is not followed; its 3xx status reaches the caller as an ordinary HTTP answer.
    mCurl->easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    mCurl->easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "PUT");
    // libcurl does not copy this body, so requestBody must stay unchanged until the handle has
    // left the multi handle. The explicit size lets the body contain NUL bytes.
    mCurl->easy_setopt(easy, CURLOPT_POSTFIELDS, transfer->requestBody.data());
    mCurl->easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(transfer->requestBody.size()));
    mCurl->easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
    // Keeps libcurl from using signals for its time-outs, which does not go well with several
    // threads.
    mCurl->easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    mCurl->easy_setopt(easy, CURLOPT_TIMEOUT_MS, Millis(timeout));
    mCurl->easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, Millis(std::min(mSettings.connectTimeoutSec, timeout)));
    mCurl->easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    mCurl->easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!mSettings.caFile.empty())
        mCurl->easy_setopt(easy, CURLOPT_CAINFO, mSettings.caFile.c_str());
    // This stops an answer whose announced length is too large; WriteBody() counts the bytes of
    // those that announce none.
    mCurl->easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(mSettings.maxBodyBytes));
    mCurl->easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WriteBody);
    mCurl->easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    mCurl->easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
    mCurl->easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());

    // On failure the client pointer is still null and the transfer is not in mTransfers, so
    // dropping the request cancels nothing.
    if (mCurl->multi_add_handle(static_cast<CURLM*>(mMulti), easy) != CURLM_OK) {
        transfer->response.kind = HttpResponse::KIND::TRANSPORT;
        transfer->response.error = "cannot start the transfer";
        return HttpRequest(std::move(transfer));
    }
    transfer->client = this;
    // The list gets a copy of the pointer. The local one keeps the transfer alive if the Update()
    // below already finishes it.
    mTransfers.push_back(transfer);
    // Start connecting now rather than a frame later.
    Update();
    return HttpRequest(std::move(transfer));
}

void HttpClient::Update(int waitMs)
{
    // Without transfers, multi_poll would sit out the whole waitMs for nothing.
    if (mTransfers.empty())
        return;
    auto* multi = static_cast<CURLM*>(mMulti);
    if (waitMs > 0)
        mCurl->multi_poll(multi, nullptr, 0, waitMs, nullptr);
    int running = 0;
    mCurl->multi_perform(multi, &running);
    int queued = 0;
    while (CURLMsg* message = mCurl->multi_info_read(multi, &queued)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        HttpRequest::Transfer* transfer = nullptr;
        // The message becomes invalid once its handle is removed, so Finish() gets the result by
        // value and does the removal itself.
        mCurl->easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
        if (transfer)
            Finish(*transfer, message->data.result);
    }
}

size_t HttpClient::ActiveCount() const { return mTransfers.size(); }

// Settles one ended transfer. The handle leaves the multi handle first, but stays readable for the
// status until the Transfer is destroyed.
void HttpClient::Finish(HttpRequest::Transfer& transfer, int curlCode)
{
    mCurl->multi_remove_handle(static_cast<CURLM*>(mMulti), transfer.easy);
    HttpResponse& response = transfer.response;
    long status = 0;
    mCurl->easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
    const auto code = static_cast<CURLcode>(curlCode);
    if (code == CURLE_OK) {
        response.kind = HttpResponse::KIND::HTTP;
        response.status = status;
    } else {
        // An answer cut short is no answer: the caller must not act on half a body.
        response.kind = HttpResponse::KIND::TRANSPORT;
        // A status can arrive before the failure, such as 200 followed by an oversized body, so
        // callers must look at kind before status.
        response.status = status;
        response.body.clear();
        if (transfer.bodyTooLarge || code == CURLE_FILESIZE_EXCEEDED)
            response.error = "answer body over " + std::to_string(transfer.maxBodyBytes) + " bytes";
        else
            response.error = transfer.errorBuffer[0] ? transfer.errorBuffer : mCurl->easy_strerror(code);
        DebugLog::Warning("HTTP PUT " + transfer.url + " failed: " + response.error);
    }
    transfer.client = nullptr;
    // The body is no longer needed once sending has ended, so it is wiped now, even if the caller
    // keeps the request for long.
    std::fill(transfer.requestBody.begin(), transfer.requestBody.end(), '\0');
    // Comes last: this gives up the client's share, after which the request alone keeps the
    // transfer alive.
    std::erase_if(mTransfers, [&](const auto& t) { return t.get() == &transfer; });
}

// Called by a request that still holds its own share, so the transfer survives being erased from
// the list here.
void HttpClient::Cancel(HttpRequest::Transfer& transfer)
{
    mCurl->multi_remove_handle(static_cast<CURLM*>(mMulti), transfer.easy);
    transfer.client = nullptr;
    transfer.response.kind = HttpResponse::KIND::TRANSPORT;
    transfer.response.error = "cancelled";
    std::erase_if(mTransfers, [&](const auto& t) { return t.get() == &transfer; });
}

void HttpClient::Prepare()
{
    try {
        CurlLibrary::Get();
    } catch (const std::exception&) {
    }
}

HttpClient& HttpClient::Shared()
{
    if (!gShared)
        gShared = std::make_unique<HttpClient>(gSharedSettings ? *gSharedSettings : HttpSettings::FromDeployment());
    return *gShared;
}

// Destroys the current shared client, which ends its running requests with "client shut down" and
// invalidates references taken from Shared(). The next Shared() call builds a client from these
// settings.
void HttpClient::ResetShared(HttpSettings settings)
{
    gSharedSettings = std::move(settings);
    gShared.reset();
}

} // namespace nv
