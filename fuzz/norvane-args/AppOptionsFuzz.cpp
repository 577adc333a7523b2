// Feeds arbitrary command lines to the norvane executable's option reader: the input is split
// into arguments at each NUL byte. Parse answers options or an error text, never throws, and
// options it accepts keep to the documented ranges.
#include "app/norvane/AppOptions.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::string> args(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\0')
            args.emplace_back();
        else
            args.back() += static_cast<char>(data[i]);
    }
    const nv::AppOptions::Result r = nv::AppOptions::Parse(args);
    if (!r.error.empty())
        return 0;
    const nv::AppOptions& o = r.options;
    if (o.width < 90 || o.width > 8192 || o.height < 160 || o.height > 8192)
        std::abort();
    if (o.frames && *o.frames < 1)
        std::abort();
    return 0;
}
