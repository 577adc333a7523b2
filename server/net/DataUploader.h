#pragma once

#include "server/net/NetworkMng.h"
#include "storage/NorvaneDB.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace nv {

// Sends the band data of the local store to the account server: asks for the newest data the
// server holds, then posts everything newer in batches, each with the account identity, the
// band's address and the profile. The band connection controller starts it at most once an hour.
class DataUploader : public ComponentT<DataUploader> {
public:
    static constexpr int ORIGIN_ONE_TIME_UPLOAD_COUNT = 2016; // 5-minute slots in seven days
    static constexpr int SLEEP_ONE_TIME_UPLOAD_COUNT = 31;
    static constexpr double REQUEST_TIMEOUT_SEC = NetworkMng::REQUEST_TIMEOUT_SEC;
    static constexpr const char* GET_MOST_RECENT_URL = "/norvane/most_recent";
    static constexpr const char* DATA_UPLOAD_URL = "/norvane/upload";
    // Shown when the server refuses the account identity.
    static constexpr const char* RELOGIN_MESSAGE_KEY = "warning_relogin";

    enum class STATE { IDLE = 0, UPLOADING = 1 };

    struct RetRecentDate {
        int64_t origin_date_time = 0;
        int64_t sleep_date_time = 0;
        static constexpr auto JsonFields()
        {
            return std::tuple { JsonField("origin_date_time", &RetRecentDate::origin_date_time),
                JsonField("sleep_date_time", &RetRecentDate::sleep_date_time) };
        }
    };

    struct Profile {
        std::string name;
        bool is_man = false;
        int birth_day_year = 0;
        int birth_day_month = 0;
        int birth_day_day = 0;
        int height = 0;
        int weight = 0;
        int step_aim = 0;
        static constexpr auto JsonFields()
        {
            return std::tuple { JsonField("name", &Profile::name), JsonField("is_man", &Profile::is_man),
                JsonField("birth_day_year", &Profile::birth_day_year),
                JsonField("birth_day_month", &Profile::birth_day_month),
                JsonField("birth_day_day", &Profile::birth_day_day), JsonField("height", &Profile::height),
                JsonField("weight", &Profile::weight), JsonField("step_aim", &Profile::step_aim) };
        }
    };

    struct OriginData {
        int64_t date_time = 0;
        int rate = 0;
        int step = 0;
        int sport = 0;
        int high = 0;
        int low = 0;
        float cal = 0;
        float dis = 0;
        static constexpr auto JsonFields()
        {
            return std::tuple { JsonField("date_time", &OriginData::date_time), JsonField("rate", &OriginData::rate),
                JsonField("step", &OriginData::step), JsonField("sport", &OriginData::sport),
                JsonField("high", &OriginData::high), JsonField("low", &OriginData::low),
                JsonField("cal", &OriginData::cal), JsonField("dis", &OriginData::dis) };
        }
    };

    struct SleepData {
        int64_t date = 0;
        int sleep_quality = 0;
        int wake_count = 0;
        int deep_sleep_time = 0;
        int low_sleep_time = 0;
        int all_sleep_time = 0;
        std::string sleep_line;
        int64_t sleep_down = 0;
        int64_t sleep_up = 0;
        static constexpr auto JsonFields()
        {
            return std::tuple { JsonField("date", &SleepData::date),
                JsonField("sleep_quality", &SleepData::sleep_quality),
                JsonField("wake_count", &SleepData::wake_count),
                JsonField("deep_sleep_time", &SleepData::deep_sleep_time),
                JsonField("low_sleep_time", &SleepData::low_sleep_time),
                JsonField("all_sleep_time", &SleepData::all_sleep_time),
                JsonField("sleep_line", &SleepData::sleep_line), JsonField("sleep_down", &SleepData::sleep_down),
                JsonField("sleep_up", &SleepData::sleep_up) };
        }
    };

    struct AllDataSet {
        std::string client_key;
        std::string mail_addr;
        std::string credential;
        std::string mac_addr;
        Profile profile;
        std::vector<OriginData> origin_data_set;
        std::vector<SleepData> sleep_data_set;
        static constexpr auto JsonFields()
        {
            return std::tuple { JsonField("client_key", &AllDataSet::client_key),
                JsonField("mail_addr", &AllDataSet::mail_addr), JsonField("credential", &AllDataSet::credential),
                JsonField("mac_addr", &AllDataSet::mac_addr), JsonField("profile", &AllDataSet::profile),
                JsonField("origin_data_set", &AllDataSet::origin_data_set),
                JsonField("sleep_data_set", &AllDataSet::sleep_data_set) };
        }
    };

    // Scene references: the band data store, and Main's toast (Main sets it to show the
    // localized text of the key).
    NorvaneDB* NorvaneDBRef = nullptr;
    std::function<void(const std::string& messageKey)> ShowToast;

    void StartUpload();
    bool IsUploadingEnd() const { return mState == STATE::IDLE; }

    STATE GetState() const { return mState; }
    NetworkMng::RESULT GetResult() const { return mResult; }
    int GetServerError() const { return mServerError; }
    int64_t GetResponseCode() const { return mResponseCode; }

    // The upload body of one batch.
    static AllDataSet BuildAllDataSet(const NetworkMng::CredentialInfo& identity, const std::string& macAddr,
        const SaveData::Profile& profile, const std::vector<NorvaneDB::OriginData>& origin,
        const std::vector<NorvaneDB::SleepData>& sleep);

private:
    Routine UploadSequence();
    Routine MostRecentRequest();
    Routine UploadRequest(std::vector<NorvaneDB::OriginData> origin, std::vector<NorvaneDB::SleepData> sleep);
    void ClearResults();
    void EvaluateFailure(const HttpResponse& response);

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
};

} // namespace nv
