// Feeds arbitrary bytes, as the body of an answer, to what the account client and the uploader
// read from the server: the sign-up / sign-in result, the stored profile, the newest stored
// times (converted to local date-times as the uploader does), a 422 refusal, and the log form
// of a body. Nothing here may throw or crash; a record that is read must write and read back
// to the same text.
#include "platform/DebugLog.h"
#include "platform/http/HttpClient.h"
#include "platform/json/JsonRecord.h"
#include "server/net/DataUploader.h"
#include "server/net/NetworkMng.h"
#include "platform/util/Util.h"
#include "storage/savedata/SaveData.h"

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

template <class R>
const R* Check(std::string_view text, std::optional<R>& record)
{
    record = nv::Json::Read<R>(text);
    if (!record)
        return nullptr;
    const std::string written = nv::Json::Write(*record);
    const auto again = nv::Json::Read<R>(written);
    if (!again || nv::Json::Write(*again) != written)
        std::abort();
    return &*record;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    nv::DebugLog::SetSink([](nv::LogLevel, std::string_view) { });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using nv::DataUploader;
    using nv::NetworkMng;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    std::optional<NetworkMng::ResultInfo> result;
    if (const auto* info = Check(text, result)) {
        const int flags = NetworkMng::ConvertToServerError(info->errors);
        (void)NetworkMng::ConvertToServerErrorString(flags);
    }

    std::optional<NetworkMng::ProfileInfo> profileInfo;
    if (const auto* info = Check(text, profileInfo)) {
        nv::SaveData::Profile profile;
        info->ToSaveDataProfile(profile);
    }

    std::optional<DataUploader::RetRecentDate> recent;
    if (const auto* info = Check(text, recent)) {
        // The uploader's reading of the times; out_of_range is its documented refusal.
        for (int64_t seconds : { info->origin_date_time, info->sleep_date_time }) {
            try {
                (void)nv::Util::UnixTimeToDateTime(seconds);
            } catch (const std::out_of_range&) {
            }
        }
    }

    nv::HttpResponse response;
    response.kind = nv::HttpResponse::KIND::HTTP;
    response.status = 422;
    response.body = std::string(text);
    int serverError = 0;
    if (NetworkMng::EvaluateFailure(response, serverError) != NetworkMng::RESULT::ERROR_SERVER)
        std::abort();

    const std::string logged = NetworkMng::ForLog(text, { "secret-credential" });
    if (logged.find("secret-credential") != std::string::npos)
        std::abort();
    return 0;
}
