#pragma once

#include "server/net/NetworkMng.h"
#include "storage/NorvaneDB.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

namespace nv {

class AccountCredential;

// Sends the band data of the local store to the account server: asks for the newest data the
// server holds, then posts everything newer in batches, each with the account identity, the
// band's address and the profile. The band connection controller starts it at most once an hour.
class DataUploader : public ComponentT<DataUploader> {
public:
    static constexpr int ORIGIN_ONE_TIME_UPLOAD_COUNT = 2016; // 5-minute slots in seven days
    static constexpr int SLEEP_ONE_TIME_UPLOAD_COUNT = 31;
    static constexpr double REQUEST_TIMEOUT_SEC = NetworkMng::REQUEST_TIMEOUT_SEC;
    static constexpr const char* GET_MOST_RECENT_URL = wire::MOST_RECENT_PATH;
    static constexpr const char* DATA_UPLOAD_URL = wire::UPLOAD_PATH;
    // Shown when the server refuses the account identity.
    static constexpr const char* RELOGIN_MESSAGE_KEY = "warning_relogin";

    enum class STATE { IDLE = 0, UPLOADING = 1 };

    using RetRecentDate = wire::RetRecentDate;
    using Profile = wire::UploadProfile;
    using OriginData = wire::OriginData;
    using SleepData = wire::SleepData;
    using AllDataSet = wire::AllDataSet;

    // Scene references: the band data store, and Main's toast (Main sets it to show the
    // localized text of the key).
    NorvaneDB* NorvaneDBRef = nullptr;
    std::function<void(const std::string& messageKey)> ShowToast;
    // The address of the band the records come from, asked at each start (the band controller
    // sets it); without it the upload names no band.
    std::function<std::string()> BandAddress;
    // The signed-in account's credential, handed by the composition root; without it the
    // server refuses the upload's identity.
    const AccountCredential* CredentialRef = nullptr;

    void StartUpload();
    bool IsUploadingEnd() const { return mState == STATE::IDLE; }

    STATE GetState() const { return mState; }
    NetworkMng::RESULT GetResult() const { return mResult; }
    int GetServerError() const { return mServerError; }
    int64_t GetResponseCode() const { return mResponseCode; }
    // The newest times the server reported at the start of the last upload, if it answered.
    const std::optional<RetRecentDate>& GetRetRecentDate() const { return mRetRecentDate; }
    // The last upload ended with everything the store held on the server.
    bool IsLastUploadComplete() const { return mLastUploadComplete; }

    // The upload body of one batch.
    static AllDataSet BuildAllDataSet(const NetworkMng::CredentialInfo& identity, const std::string& macAddr,
        const SaveData::Profile& profile, const std::vector<NorvaneDB::OriginData>& origin,
        const std::vector<NorvaneDB::SleepData>& sleep);

    // One batch as the frame thread prepares it: the records after the given Unix times (two
    // queries) and the body that carries them.
    struct Batch {
        std::vector<NorvaneDB::OriginData> origin;
        std::vector<NorvaneDB::SleepData> sleep;
        std::string body;
    };
    // The body is built only when there is a record to send; the log line only when the log is on.
    static Batch PrepareBatch(NorvaneDB& db, int64_t originFrom, int64_t sleepFrom,
        const NetworkMng::CredentialInfo& identity, const std::string& macAddr, const SaveData::Profile& profile);
    // The same on a connection of the batches' own thread.
    static Batch PrepareBatch(SqliteDatabase& db, int64_t originFrom, int64_t sleepFrom,
        const NetworkMng::CredentialInfo& identity, const std::string& macAddr, const SaveData::Profile& profile);

    // What sending the batches came to.
    struct BatchRun {
        NetworkMng::RESULT result = NetworkMng::RESULT::NONE;
        int serverError = 0;
        int64_t responseCode = 0;
        bool complete = false; // everything after the starting times was accepted
    };
    // Prepares and sends the batches after the given Unix times one after another, each once the
    // one before was accepted; on a thread of its own (the frame never waits for a query, a body
    // or the network), which `stop` ends between batches and during a request.
    static BatchRun SendBatches(SqliteDatabase& db, int64_t originFrom, int64_t sleepFrom,
        const NetworkMng::CredentialInfo& identity, const std::string& macAddr, const SaveData::Profile& profile,
        std::stop_token stop);
    // Called on the batches' thread before each batch is prepared (tests hold it there).
    static inline std::function<void()> BeforeBatch;

    // The log line of one upload request: counts and time ranges, never a value.
    static std::string DescribeUpload(const std::vector<NorvaneDB::OriginData>& origin,
        const std::vector<NorvaneDB::SleepData>& sleep, size_t bodyBytes);

private:
    // The batches' thread and its outcome, joined when the last holder lets go (the routine
    // that waits for it, or the uploader when it goes first).
    struct BatchJob {
        BatchRun run;
        std::atomic<bool> done { false };
        std::jthread thread; // last: joined before the outcome goes
    };

    Routine UploadSequence();
    Routine MostRecentRequest();
    void ClearResults();
    void EvaluateFailure(const HttpResponse& response);
    // The "warning_relogin" toast when the server refused the account identity.
    void TellIfIdentityRefused();

    // IDLE from construction on: resetting it in Start() would cut short an upload begun in the
    // object's first frame.
    STATE mState = STATE::IDLE;
    std::string mMacAddr;
    std::shared_ptr<SaveData::Profile> mProfile;
    SaveData::Profile mProfileAtStart;
    NetworkMng::CredentialInfo mCredentialInfo;
    std::optional<RetRecentDate> mRetRecentDate;
    NetworkMng::RESULT mResult = NetworkMng::RESULT::NONE;
    int mServerError = 0;
    int64_t mResponseCode = 0;
    bool mLastUploadComplete = false;
    std::shared_ptr<BatchJob> mBatchJob;
};

} // namespace nv
