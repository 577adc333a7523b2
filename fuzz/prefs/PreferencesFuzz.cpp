// Feeds arbitrary bytes to the preferences file reader. Parse answers a map or none (with an
// error text), never throws; a map it answers must serialize and parse back to the same map.
#include "platform/prefs/PreferencesStore.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto values = nv::PreferencesStore::Parse(text, &error);
    if (!values) {
        if (error.empty())
            std::abort();
        return 0;
    }
    const std::string written = nv::PreferencesStore::Serialize(*values);
    const auto again = nv::PreferencesStore::Parse(written);
    if (!again || *again != *values)
        std::abort();
    return 0;
}
