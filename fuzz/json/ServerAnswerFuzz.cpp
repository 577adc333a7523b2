// Feeds arbitrary bytes to the JSON record readers: the answers of the account server and the
// bodies the reference server reads. A reader must return a record or none, never crash, and
// a record it returns must write and read back to the same text, the same as a dump of its value.
#include "platform/json/JsonRecord.h"
#include "tools/account-server/AccountRecords.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

template <class R>
void Check(std::string_view text)
{
    const auto record = nv::Json::Read<R>(text);
    if (!record)
        return;
    const std::string written = nv::Json::Write(*record);
    // The streaming writer and a dump of the value must agree.
    if (written != nv::Json::ToValue(*record).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace))
        std::abort();
    const auto again = nv::Json::Read<R>(written);
    if (!again || nv::Json::Write(*again) != written)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    using namespace nv::account;
    Check<ResultInfo>(text);
    Check<ProfileInfo>(text);
    Check<RetRecentDate>(text);
    Check<RegisterInfo>(text);
    Check<AllDataSet>(text);
    return 0;
}
