// Feeds arbitrary bytes to the reader of the scale plug-in's result JSON, then to the time text
// reader the weight store applies to it. A record that is read must write and read back to the
// same record; its time text is either unreadable (the store skips it) or a date-time that
// converts to Unix seconds.
#include "platform/DateTime.h"
#include "scale/store/BodyFatScaleDB.h"
#include "platform/util/Util.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using Result = nv::BodyFatScaleDB::WeightDataSetResult;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto record = Result::FromJson(text);
    if (!record)
        return 0;
    const std::string written = record->ToJson();
    const auto again = Result::FromJson(written);
    if (!again || again->ToJson() != written)
        std::abort();
    if (const auto time = nv::DateTime::Parse(record->strDateTime))
        (void)nv::Util::DateTimeToUnixTime(*time);
    return 0;
}
