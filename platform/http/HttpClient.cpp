/*
 * Sends HTTPS PUTs through libcurl on one worker thread and lets callers poll or wait for the
 * outcome. Put fills a Transfer, queues it in adding and wakes the worker, which moves it to
 * running, drives it and publishes the response in Finish by setting done. The queues and counters
 * that threads share sit under the worker's mutex. A transfer is completed once, by an answer, an
 * error, a cancellation or shutdown, and the first outcome stands. Shutdown completes whatever is
 * left, so a request that outlives its client finds itself done and no longer calls into it.
 */
#include "platform/http/HttpClient.h"

#include "platform/DebugLog.h"
#include "platform/DeploymentSettings.h"

#include "platform/http/CurlLibrary.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

#include <strings.h>

namespace nv {

// Shared by the caller's HttpRequest and the worker's lists; whichever lets go last frees it.
// libcurl holds raw pointers to requestBody, errorBuffer and the object itself, so it must keep
// its address, and requestBody must not change while the transfer runs.
struct HttpRequest::Transfer {
    // Null only when easy_init failed; such a transfer is already done and was never queued.
    HttpClient* client = nullptr;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string url;
    std::string requestBody;
    // The answer's body as it arrives, on the worker; it becomes the response's when it ends.
    std::string incoming;
    // Written once, under the worker's lock, before `done` is set; read freely after.
    HttpResponse response;
    // Stored with release after the response is filled and loaded with acquire, so a thread that
    // sees true also sees the whole response without taking the lock.
    std::atomic<bool> done { false };
    size_t maxBodyBytes = 0;
    // Lets Finish name the size limit as the cause, since libcurl reports just a general write
    // error.
    bool bodyTooLarge = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    ~Transfer()
    {
        // The easy handle goes before the header list it still points to. Both are null when
        // easy_init failed.
        if (easy)
            CurlLibrary::Get().easy_cleanup(easy);
        if (headers)
            CurlLibrary::Get().slist_free_all(headers);
        // The body may hold a password; do not leave it in freed memory.
        std::fill(requestBody.begin(), requestBody.end(), '\0');
    }
};

// The thread that owns the multi handle: every libcurl call on a running transfer is made here.
struct HttpClient::Worker {
    using Transfer = HttpRequest::Transfer;

    explicit Worker(const CurlLibrary& library) : curl(library)
    {
        multi = curl.multi_init();
        if (!multi)
            throw std::runtime_error("libcurl failed to create a multi handle");
        // Started last because Run uses multi at once.
        thread = std::thread([this] { Run(); });
    }
    // The wakeup cuts short a poll that could last IDLE_POLL_MS. The multi handle may be cleaned
    // up only after the join, when ShutDown has detached the running transfers.
    ~Worker()
    {
        {
            std::lock_guard lock(mutex);
            stop = true;
        }
        curl.multi_wakeup(multi);
        thread.join();
        curl.multi_cleanup(multi);
    }

    void Run();
    // Hands the transfers over to the multi handle and drops the cancelled ones.
    void TakeOver();
    void Finish(Transfer& transfer, int curlCode);
    // Completes a transfer that no answer will come for; under the lock.
    void CompleteLocked(Transfer& transfer, std::string error);
    void ShutDown();

    const CurlLibrary& curl;
    CURLM* multi = nullptr;
    mutable std::mutex mutex;
    std::condition_variable finished; // a transfer was completed
    std::vector<std::shared_ptr<Transfer>> adding;
    std::vector<const Transfer*> cancelling; // compared, never dereferenced
    std::vector<std::shared_ptr<Transfer>> running; // the worker's own
    // Transfers whose outcome is still open: raised in Put, lowered where done is set.
    size_t active = 0;
    // Only grows, so Update notices a completion even when a new Put has brought active back to
    // its earlier value.
    std::uint64_t completions = 0;
    bool stop = false;
    std::thread thread;
};

namespace {

// How long the worker sleeps with nothing to do; a new request or a stop wakes it at once.
constexpr int IDLE_POLL_MS = 1000;

// Called by libcurl on the worker for each piece of the body. A body of exactly maxBodyBytes
// passes: with a limit of 100 and 90 bytes held, a piece of 10 is kept and one of 11 aborts.
size_t WriteBody(char* data, size_t size, size_t count, void* user)
{
    auto* transfer = static_cast<HttpRequest::Transfer*>(user);
    const size_t bytes = size * count;
    if (transfer->incoming.size() + bytes > transfer->maxBodyBytes) {
        transfer->bodyTooLarge = true;
        return 0; // aborts the transfer with CURLE_WRITE_ERROR
    }
    transfer->incoming.append(data, bytes);
    return bytes;
}

// Rounds to whole milliseconds but never below 1, because libcurl reads 0 as "use the default"
// rather than as a very short limit: 2.5 gives 2500, 0.0004 gives 1.
long Millis(double seconds) { return std::max(1L, static_cast<long>(std::lround(seconds * 1000.0))); }

std::optional<HttpSettings> gSharedSettings;
std::unique_ptr<HttpClient> gShared;

} // namespace

// Each round takes over new work, lets libcurl progress without blocking, collects finished
// transfers and then sleeps until a socket, a timer or a wakeup needs it.
void HttpClient::Worker::Run()
{
    while (true) {
        {
            std::lock_guard lock(mutex);
            if (stop)
                break;
        }
        TakeOver();
        int stillRunning = 0;
        curl.multi_perform(multi, &stillRunning);
        int queued = 0;
        while (CURLMsg* message = curl.multi_info_read(multi, &queued)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            Transfer* transfer = nullptr;
            curl.easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
            // The result is passed by value because Finish removes the handle, after which the
            // message is no longer valid.
            if (transfer)
                Finish(*transfer, message->data.result);
        }
        // A wakeup sent before this call is remembered by libcurl and makes it return at once, so
        // a Put that arrives after TakeOver does not wait out the poll.
        curl.multi_poll(multi, nullptr, 0, IDLE_POLL_MS, nullptr);
    }
    ShutDown();
}

void HttpClient::Worker::TakeOver()
{
    // Swapping into local lists keeps the lock short; the libcurl calls below then do not block
    // Put or Cancel.
    std::vector<std::shared_ptr<Transfer>> add;
    std::vector<const Transfer*> cancel;
    {
        std::lock_guard lock(mutex);
        add.swap(adding);
        cancel.swap(cancelling);
    }
    // Cancellations first: they were asked for before anything in this hand-over was made.
    for (const Transfer* dropped : cancel) {
        // A pointer may match nothing if libcurl refused the transfer after its cancellation was
        // queued. Handling new transfers later also keeps such a stale pointer from matching a new
        // one at the same address.
        const auto it = std::find_if(running.begin(), running.end(), [&](const auto& t) { return t.get() == dropped; });
        if (it == running.end())
            continue;
        curl.multi_remove_handle(multi, (*it)->easy);
        running.erase(it);
    }
    for (auto& transfer : add) {
        if (curl.multi_add_handle(multi, transfer->easy) != CURLM_OK) {
            std::lock_guard lock(mutex);
            CompleteLocked(*transfer, "cannot start the transfer");
            continue;
        }
        running.push_back(std::move(transfer));
    }
    finished.notify_all();
}

// The first outcome wins: a second call returns early, so active is not lowered twice. It does not
// notify; callers do so after releasing the lock.
void HttpClient::Worker::CompleteLocked(Transfer& transfer, std::string error)
{
    if (transfer.done.load(std::memory_order_relaxed))
        return;
    transfer.response.kind = HttpResponse::KIND::TRANSPORT;
    transfer.response.error = std::move(error);
    transfer.done.store(true, std::memory_order_release);
    --active;
    ++completions;
}

// Builds the response without the lock, then publishes it unless a cancellation got in first. The
// handle leaves the multi handle before done is set, because the owner may free the transfer
// afterwards.
void HttpClient::Worker::Finish(Transfer& transfer, int curlCode)
{
    curl.multi_remove_handle(multi, transfer.easy);
    long status = 0;
    curl.easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
    HttpResponse response;
    const auto code = static_cast<CURLcode>(curlCode);
    if (code == CURLE_OK) {
        // Any status counts as an answer here, 404 and 500 included; callers must check it
        // themselves.
        response.kind = HttpResponse::KIND::HTTP;
        response.status = status;
        response.body = std::move(transfer.incoming);
    } else {
        // An answer cut short is no answer: the caller must not act on half a body.
        response.kind = HttpResponse::KIND::TRANSPORT;
        // May be non-zero although the transfer failed, for example 200 when the time-out struck
        // midway through the body, so kind decides and not status.
        response.status = status;
        if (transfer.bodyTooLarge || code == CURLE_FILESIZE_EXCEEDED)
            response.error = "answer body over " + std::to_string(transfer.maxBodyBytes) + " bytes";
        else
            response.error = transfer.errorBuffer[0] ? transfer.errorBuffer : curl.easy_strerror(code);
        DebugLog::Warning("HTTP PUT " + transfer.url + " failed: " + response.error);
    }
    std::fill(transfer.requestBody.begin(), transfer.requestBody.end(), '\0');
    std::shared_ptr<Transfer> keep;
    {
        std::lock_guard lock(mutex);
        // A cancellation that came first keeps its outcome; its pending removal is done here.
        std::erase(cancelling, &transfer);
        if (!transfer.done.load(std::memory_order_relaxed)) {
            transfer.response = std::move(response);
            transfer.done.store(true, std::memory_order_release);
            --active;
            ++completions;
        }
    }
    finished.notify_all();
    // Needs no lock, since running is touched only on the worker thread.
    const auto it = std::find_if(running.begin(), running.end(), [&](const auto& t) { return t.get() == &transfer; });
    if (it != running.end()) {
        keep = std::move(*it); // freed after the list no longer names it
        running.erase(it);
    }
}

// Runs on the worker as its last act. Queued transfers were never added to the multi handle, so
// they are only completed. The list moves to left so that transfers are freed after the lock is
// released.
void HttpClient::Worker::ShutDown()
{
    std::vector<std::shared_ptr<Transfer>> left;
    {
        std::lock_guard lock(mutex);
        for (auto& transfer : running) {
            curl.multi_remove_handle(multi, transfer->easy);
            CompleteLocked(*transfer, "client shut down");
        }
        for (auto& transfer : adding)
            CompleteLocked(*transfer, "client shut down");
        left.swap(running);
        adding.clear();
        cancelling.clear();
    }
    finished.notify_all();
}

HttpSettings HttpSettings::FromDeployment()
{
    HttpSettings settings;
    settings.caFile = DeploymentSettings::Get().caFile;
    return settings;
}

// Cancels the transfer being replaced, if still open, before taking over the other one.
HttpRequest& HttpRequest::operator=(HttpRequest&& other) noexcept
{
    if (this != &other) {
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

bool HttpRequest::IsDone() const { return mTransfer && mTransfer->done.load(std::memory_order_acquire); }

// An empty or unfinished request yields a shared blank response. Otherwise the reference lives
// only as long as this request keeps its transfer.
const HttpResponse& HttpRequest::Response() const
{
    static const HttpResponse none;
    return IsDone() ? mTransfer->response : none;
}

bool HttpRequest::Wait(int waitMs) const
{
    if (!mTransfer)
        return false;
    if (IsDone() || !mTransfer->client)
        return IsDone();
    HttpClient::Worker& worker = *mTransfer->client->mWorker;
    std::unique_lock lock(worker.mutex);
    // done is set under this same mutex, so a completion cannot slip in between the check and the
    // sleep. A negative wait counts as 0 and only checks.
    return worker.finished.wait_for(lock, std::chrono::milliseconds(std::max(0, waitMs)),
        [this] { return mTransfer->done.load(std::memory_order_acquire); });
}

HttpClient::HttpClient(HttpSettings settings)
    : mSettings(std::move(settings))
    , mCurl(&CurlLibrary::Get())
    , mWorker(std::make_unique<Worker>(*mCurl))
{
}

// Defined here because unique_ptr needs the complete Worker to delete it.
HttpClient::~HttpClient() = default;

// Failure to create a handle is reported through an already finished request, not by throwing.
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
        transfer->done = true;
        return HttpRequest(std::move(transfer));
    }

    bool hasContentType = false;
    // Header names compare without regard to case, so "content-type" also counts as given.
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
    const double timeout = std::max(0.001, mSettings.timeoutSec);
    mCurl->easy_setopt(easy, CURLOPT_URL, transfer->url.c_str());
    mCurl->easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "https");
    // A redirect is returned to the caller as its 3xx status.
    mCurl->easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    mCurl->easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "PUT");
    mCurl->easy_setopt(easy, CURLOPT_POSTFIELDS, transfer->requestBody.data());
    // The explicit size lets a body contain zero bytes; libcurl would otherwise measure it with
    // strlen. It reads the body in place, without a copy.
    mCurl->easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(transfer->requestBody.size()));
    mCurl->easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
    mCurl->easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    mCurl->easy_setopt(easy, CURLOPT_TIMEOUT_MS, Millis(timeout));
    // With a total of 2 s and a connect limit of 5 s, both become 2000 ms.
    mCurl->easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, Millis(std::min(mSettings.connectTimeoutSec, timeout)));
    mCurl->easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    mCurl->easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!mSettings.caFile.empty())
        mCurl->easy_setopt(easy, CURLOPT_CAINFO, mSettings.caFile.c_str());
    // Refuses an answer whose announced length is too large before reading it; WriteBody covers
    // answers that announce none.
    mCurl->easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(mSettings.maxBodyBytes));
    mCurl->easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WriteBody);
    mCurl->easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    mCurl->easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
    mCurl->easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());

    // Set before queuing, as Cancel and Wait reach the worker through it.
    transfer->client = this;
    {
        std::lock_guard lock(mWorker->mutex);
        mWorker->adding.push_back(transfer);
        ++mWorker->active;
    }
    mCurl->multi_wakeup(mWorker->multi);
    return HttpRequest(std::move(transfer));
}

// Returns after the first completion, not when all are done; with nothing active it returns at
// once.
void HttpClient::Update(int waitMs)
{
    if (waitMs <= 0)
        return;
    std::unique_lock lock(mWorker->mutex);
    if (mWorker->active == 0)
        return;
    const std::uint64_t before = mWorker->completions;
    mWorker->finished.wait_for(
        lock, std::chrono::milliseconds(waitMs), [&] { return mWorker->completions != before || mWorker->active == 0; });
}

size_t HttpClient::ActiveCount() const
{
    std::lock_guard lock(mWorker->mutex);
    return mWorker->active;
}

// Completes the transfer immediately for the caller, while the worker detaches it from libcurl
// later. done is checked again under the lock because the worker may have finished it since the
// caller looked.
void HttpClient::Cancel(HttpRequest::Transfer& transfer)
{
    {
        std::lock_guard lock(mWorker->mutex);
        if (transfer.done.load(std::memory_order_relaxed))
            return;
        const auto waiting = std::find_if(mWorker->adding.begin(), mWorker->adding.end(),
            [&](const auto& t) { return t.get() == &transfer; });
        // Still queued, so libcurl has not seen it and removing it here is enough. Otherwise the
        // worker has it and must do the removal itself.
        if (waiting != mWorker->adding.end())
            mWorker->adding.erase(waiting);
        else
            mWorker->cancelling.push_back(&transfer);
        mWorker->CompleteLocked(transfer, "cancelled");
    }
    mWorker->finished.notify_all();
    mCurl->multi_wakeup(mWorker->multi);
}

// Swallowing the error is enough, because a failed load is not remembered and the first client
// tries again.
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

// Destroys the current client, which joins its worker and completes open requests as "client shut
// down". References from Shared end here; its next call builds a client with these settings.
void HttpClient::ResetShared(HttpSettings settings)
{
    gSharedSettings = std::move(settings);
    gShared.reset();
}

} // namespace nv
