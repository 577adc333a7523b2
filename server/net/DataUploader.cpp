/*
 * Brings the server's copy of the band records up to the state of the local store. StartUpload
 * takes a snapshot of the profile, the band address and the account identity and starts
 * UploadSequence, which asks the server for its newest times, widens that range by what the store
 * marks as pending and hands the batches to a thread with its own database connection. SendBatches
 * works there on copies of the snapshot and leaves its outcome in a BatchJob; the routine waits
 * for the job's flag and copies the outcome into the members on the frame thread. mState stays
 * UPLOADING meanwhile, which keeps a second upload out.
 */
#include "server/net/DataUploader.h"

#include "band/Norvane.h"
#include "platform/DebugLog.h"
#include "platform/Format.h"
#include "platform/crypto/Cipher.h"
#include "platform/util/Util.h"
#include "storage/savedata/AccountCredential.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace nv {
namespace {

std::string Lower(std::string text)
{
    // The parameter is unsigned char because tolower is undefined for negative values other than
    // EOF, which a plain char can hold.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

} // namespace

// The records are filled in by position, so the values must follow the field order of the wire
// types: two swapped numbers of one type would still compile and go out under the wrong names.
// Date-times leave as Unix seconds.
DataUploader::AllDataSet DataUploader::BuildAllDataSet(const NetworkMng::CredentialInfo& identity,
    const std::string& macAddr, const SaveData::Profile& profile, const std::vector<NorvaneDB::OriginData>& origin,
    const std::vector<NorvaneDB::SleepData>& sleep)
{
    AllDataSet data;
    data.client_key = identity.client_key;
    data.mail_addr = identity.mail_addr;
    data.credential = identity.credential;
    data.mac_addr = macAddr;
    data.profile = { profile.name, profile.isMan, profile.birthDayYear, profile.birthDayMonth, profile.birthDayDay,
        profile.height, profile.WeightKg(), profile.stepAim };
    data.origin_data_set.reserve(origin.size());
    for (const NorvaneDB::OriginData& r : origin) {
        data.origin_data_set.push_back({ Util::DateTimeToUnixTime(r.mDateTime), r.mRateValue, r.mStepValue,
            r.mSportValue, r.mHighValue, r.mLowValue, r.mCalValue, r.mDisValue });
    }
    data.sleep_data_set.reserve(sleep.size());
    for (const NorvaneDB::SleepData& r : sleep) {
        data.sleep_data_set.push_back({ Util::DateTimeToUnixTime(r.mDate), r.mSleepQuality, r.mWakeCount,
            r.mDeepSleepTime, r.mLowSleepTime, r.mAllSleepTime, r.mSleepLine, Util::DateTimeToUnixTime(r.mSleepDown),
            Util::DateTimeToUnixTime(r.mSleepUp) });
    }
    return data;
}

std::string DataUploader::DescribeUpload(const std::vector<NorvaneDB::OriginData>& origin,
    const std::vector<NorvaneDB::SleepData>& sleep, size_t bodyBytes)
{
    // The body holds health records and the profile: the log tells only how much and of when.
    auto range = [](auto first, auto last) {
        return Format("{0:yyyy-MM-dd HH:mm} - {1:yyyy-MM-dd HH:mm}", first, last);
    };
    std::string text = Format("Data upload: {0} five-minute records", origin.size());
    // front() and back() are undefined on an empty vector, so the range is added only when there
    // are records.
    if (!origin.empty())
        text += " " + range(origin.front().mDateTime, origin.back().mDateTime);
    text += Format(", {0} sleep records", sleep.size());
    if (!sleep.empty())
        text += " " + range(sleep.front().mDate, sleep.back().mDate);
    return text + Format(", {0} bytes", bodyBytes);
}

namespace {

// Both PrepareBatch overloads end here. Without records no body is built, and SendBatches takes
// the two empty lists as the sign that nothing is left.
DataUploader::Batch Finished(DataUploader::Batch batch, const NetworkMng::CredentialInfo& identity,
    const std::string& macAddr, const SaveData::Profile& profile)
{
    if (batch.origin.empty() && batch.sleep.empty())
        return batch;
    batch.body = Json::Write(DataUploader::BuildAllDataSet(identity, macAddr, profile, batch.origin, batch.sleep));
    if (DebugLog::IsOn())
        DebugLog::Log(DataUploader::DescribeUpload(batch.origin, batch.sleep, batch.body.size()));
    return batch;
}

} // namespace

DataUploader::Batch DataUploader::PrepareBatch(NorvaneDB& db, int64_t originFrom, int64_t sleepFrom,
    const NetworkMng::CredentialInfo& identity, const std::string& macAddr, const SaveData::Profile& profile)
{
    Batch batch;
    // The two limits count separately: one batch can carry 2016 five-minute records and 31 sleep
    // records, and the kind that runs out first stays empty in later batches.
    batch.origin = db.GetOriginDataAfter(originFrom, ORIGIN_ONE_TIME_UPLOAD_COUNT);
    batch.sleep = db.GetSleepDataAfter(sleepFrom, SLEEP_ONE_TIME_UPLOAD_COUNT);
    return Finished(std::move(batch), identity, macAddr, profile);
}

DataUploader::Batch DataUploader::PrepareBatch(SqliteDatabase& db, int64_t originFrom, int64_t sleepFrom,
    const NetworkMng::CredentialInfo& identity, const std::string& macAddr, const SaveData::Profile& profile)
{
    Batch batch;
    batch.origin = NorvaneDB::ReadOriginDataAfter(db, originFrom, ORIGIN_ONE_TIME_UPLOAD_COUNT);
    batch.sleep = NorvaneDB::ReadSleepDataAfter(db, sleepFrom, SLEEP_ONE_TIME_UPLOAD_COUNT);
    return Finished(std::move(batch), identity, macAddr, profile);
}

// With 5000 five-minute records to send, the batches hold 2016, 2016 and 968; the third is not
// full, so the run is complete without another query. With exactly 4032 the second is still full,
// and a third pass finds nothing and sets complete, keeping the SUCCESS of the second. If there
// was nothing to send at all, complete is true while result stays NONE, so complete is the field
// that tells whether the store was emptied.
DataUploader::BatchRun DataUploader::SendBatches(SqliteDatabase& db, int64_t originFrom, int64_t sleepFrom,
    const NetworkMng::CredentialInfo& identity, const std::string& macAddr, const SaveData::Profile& profile,
    std::stop_token stop)
{
    // How often a request in flight looks whether the upload was called off.
    constexpr int STOP_CHECK_MS = 100;
    BatchRun run;
    try {
        while (!stop.stop_requested()) {
            if (BeforeBatch)
                BeforeBatch();
            Batch batch = PrepareBatch(db, originFrom, sleepFrom, identity, macAddr, profile);
            if (batch.origin.empty() && batch.sleep.empty()) {
                DebugLog::Log("Origin and sleep no data. end.");
                run.complete = true;
                break;
            }
            // A full list means the store may hold more of that kind. One full list is enough for
            // another pass.
            const bool originFull = batch.origin.size() >= static_cast<size_t>(ORIGIN_ONE_TIME_UPLOAD_COUNT);
            const bool sleepFull = batch.sleep.size() >= static_cast<size_t>(SLEEP_ONE_TIME_UPLOAD_COUNT);
            // The last record becomes the next starting time, which relies on the queries
            // returning records in ascending order. Moving it before the answer is known loses
            // nothing, because a failed batch ends the loop and these are local copies.
            if (!batch.origin.empty())
                originFrom = Util::DateTimeToUnixTime(batch.origin.back().mDateTime);
            if (!batch.sleep.empty())
                sleepFrom = Util::DateTimeToUnixTime(batch.sleep.back().mDate);
            // Clears the outcome of the batch before, so that a stop during this request returns
            // NONE and not an earlier SUCCESS.
            run = {};
            // Dropped unfinished when the upload is called off, which cancels it.
            HttpRequest request = NetworkMng::Send(DATA_UPLOAD_URL, std::move(batch.body));
            while (!request.Wait(STOP_CHECK_MS))
                if (stop.stop_requested())
                    return run;
            const HttpResponse& response = request.Response();
            run.responseCode = response.status;
            if (!NetworkMng::IsSuccess(response)) {
                run.result = NetworkMng::EvaluateFailure(response, run.serverError);
                DebugLog::Log("Data upload error end");
                break;
            }
            DebugLog::Log("Data Send Complete!");
            run.result = NetworkMng::RESULT::SUCCESS;
            if (!originFull && !sleepFull) {
                run.complete = true;
                break;
            }
        }
    } catch (const std::exception& e) {
        // A store fault on this connection: the frame thread's own queries report and mend it.
        DebugLog::Error(Format("DataUploader: the upload stopped: {0}", e.what()));
        // Batches accepted earlier stay on the server, but the run counts as incomplete, so the
        // pending mark in the store is kept.
        run.result = NetworkMng::RESULT::ERROR_UNEXPECTED;
        run.complete = false;
    }
    return run;
}

// Does nothing while an upload runs or when the profile has no mail address. Everything the upload
// needs is copied into members here, before the routine starts.
void DataUploader::StartUpload()
{
    if (mState != STATE::IDLE) {
        DebugLog::Log("Error: Already uploading!");
        return;
    }
    const std::shared_ptr<SaveData::Profile> profile = SaveData::GetProfile();
    if (profile->mailAddr.empty()) {
        DebugLog::Log("No user account. Do not uploading.");
        return;
    }
    std::string clientKey;
    try {
        clientKey = NetworkMng::GetClientKey();
    } catch (const CipherError&) {
        // Nothing could be sent with an unreadable key; the next hour tries again.
        DebugLog::Error("The configured client key cannot be decrypted");
        // mState has not been touched yet, so the uploader stays IDLE and can be started again.
        mResult = NetworkMng::RESULT::ERROR_UNEXPECTED;
        return;
    }
    mProfile = profile;
    // The profile is taken as it is now; an edit during the upload goes with the next one.
    mProfileAtStart = *profile;
    const std::string macAddr = BandAddress ? Lower(BandAddress()) : std::string();
    // An address that fails the check is sent as an empty string; the upload itself still goes
    // ahead.
    mMacAddr = Util::IsMacAddrValid(macAddr) ? macAddr : std::string();
    mCredentialInfo = { clientKey, profile->mailAddr, CredentialRef ? CredentialRef->Get() : std::string() };
    mState = STATE::UPLOADING;
    // Zero means that no routine is running. Without the reset, later starts would be turned away
    // as already uploading.
    if (StartRoutine(UploadSequence()) == 0)
        mState = STATE::IDLE;
}

void DataUploader::ClearResults()
{
    mResult = NetworkMng::RESULT::NONE;
    mServerError = 0;
    mResponseCode = 0;
}

// The shared evaluation writes mServerError only for some answers, so ClearResults has to run
// before the request.
void DataUploader::EvaluateFailure(const HttpResponse& response)
{
    mResult = NetworkMng::EvaluateFailure(response, mServerError);
    TellIfIdentityRefused();
}

// The toast needs both an ERROR_SERVER result and at least one of the three identity flags; other
// server errors pass without a message.
void DataUploader::TellIfIdentityRefused()
{
    if (mResult == NetworkMng::RESULT::ERROR_SERVER
        && (mServerError
               & (NetworkMng::MAIL_ADDRESS_INVALID | NetworkMng::PASSWORD_INVALID | NetworkMng::CREDENTIAL_INVALID))
            != 0) {
        if (ShowToast)
            ShowToast(RELOGIN_MESSAGE_KEY);
        else
            DebugLog::Warning(RELOGIN_MESSAGE_KEY);
    }
}

Routine DataUploader::UploadSequence()
{
    mState = STATE::UPLOADING;
    mRetRecentDate.reset();
    mLastUploadComplete = false;
    co_await MostRecentRequest();
    // Both checks are needed: MostRecentRequest reports SUCCESS for a 200 answer even when its
    // body could not be read, and then mRetRecentDate is empty.
    if (mResult != NetworkMng::RESULT::SUCCESS || !mRetRecentDate) {
        DebugLog::Log("Recent data load error end");
        mState = STATE::IDLE;
        co_return;
    }
    if (!NorvaneDBRef) {
        DebugLog::Error("DataUploader has no band data store");
        mState = STATE::IDLE;
        co_return;
    }
    // Kept as Unix seconds: read back through local date-times, an instant of the repeated
    // autumn hour would move.
    int64_t originFrom = mRetRecentDate->origin_date_time;
    int64_t sleepFrom = mRetRecentDate->sleep_date_time;
    if (!Util::TryUnixTimeToDateTime(originFrom) || !Util::TryUnixTimeToDateTime(sleepFrom)) {
        // A time no calendar date stands for: the answer is unusable, like an unreadable one.
        DebugLog::Log("Recent data load error end");
        mState = STATE::IDLE;
        co_return;
    }
    // Records stored since the last complete upload go too, however old: the server's newest
    // says nothing about a day that was loaded late.
    const NorvaneDB::UploadPending pending = NorvaneDBRef->GetUploadPending();
    // The query returns records after the given time, so one second is taken off to include the
    // pending record itself. With the server at 1000 and pending from 900, originFrom becomes 899;
    // with pending from 1001 it stays 1000.
    if (pending.originFrom && *pending.originFrom - 1 < originFrom)
        originFrom = *pending.originFrom - 1;
    if (pending.sleepFrom && *pending.sleepFrom - 1 < sleepFrom)
        sleepFrom = *pending.sleepFrom - 1;
    std::unique_ptr<SqliteDatabase> connection;
    if (SqliteDatabase* db = NorvaneDBRef->GetDatabase(); db && db->CanExQuery()) {
        try {
            connection = db->NewConnection();
        } catch (const std::exception& e) {
            DebugLog::Error(Format("DataUploader: no connection for the upload: {0}", e.what()));
        }
    }
    // mResult still holds the SUCCESS of the request for the newest times, so it is replaced here.
    if (!connection) {
        mResult = NetworkMng::RESULT::ERROR_UNEXPECTED;
        mState = STATE::IDLE;
        co_return;
    }
    const auto job = std::make_shared<BatchJob>();
    mBatchJob = job;
    // The thread gets a plain pointer to the job. If it held shared ownership, the last reference
    // could go on the thread itself, which would then have to join itself. Identity, address and
    // profile are captured by value, so the thread reads none of the uploader's members.
    job->thread = std::jthread([job = job.get(), db = std::move(connection), originFrom, sleepFrom,
                                   identity = mCredentialInfo, macAddr = mMacAddr,
                                   profile = mProfileAtStart](std::stop_token stop) {
        job->run = SendBatches(*db, originFrom, sleepFrom, identity, macAddr, profile, stop);
        job->done.store(true, std::memory_order_release);
    });
    // A plain pointer in the awaited predicate: the routine's own reference keeps the job.
    BatchJob* const waited = job.get();
    // The acquire load pairs with the release store at the end of the thread: once done reads
    // true, everything written to job->run is visible to the frame thread.
    co_await WaitUntil { [waited] { return waited->done.load(std::memory_order_acquire); } };
    mResult = job->run.result;
    mServerError = job->run.serverError;
    mResponseCode = job->run.responseCode;
    TellIfIdentityRefused();
    // Only a complete run clears the mark, and with the seq read before the thread started. After
    // a partial run the mark stays, and the next upload reaches back as far again.
    if (job->run.complete)
        NorvaneDBRef->ClearUploadPending(pending.seq);
    mLastUploadComplete = job->run.complete;
    mState = STATE::IDLE;
}

// Leaves mState to UploadSequence and reports through mResult and mRetRecentDate.
Routine DataUploader::MostRecentRequest()
{
    ClearResults();
    const std::string body = Json::Write(mCredentialInfo);
    if (DebugLog::IsOn())
        DebugLog::Log(NetworkMng::ForLog(body, { mCredentialInfo.credential, mCredentialInfo.client_key }));
    // Exchange fills this object by reference, so it lives in this routine's frame until the
    // answer has been read.
    HttpRequest request;
    co_await NetworkMng::Exchange(GET_MOST_RECENT_URL, body, request);
    const HttpResponse& response = request.Response();
    mResponseCode = response.status;
    if (NetworkMng::IsSuccess(response)) {
        if (DebugLog::IsOn())
            DebugLog::Log(NetworkMng::ForLog(response.body, { mCredentialInfo.credential, mCredentialInfo.client_key }));
        mRetRecentDate = Json::Read<RetRecentDate>(response.body);
        mResult = NetworkMng::RESULT::SUCCESS;
    } else {
        EvaluateFailure(response);
    }
}

} // namespace nv
