#include "band/NVLog.h"

#include <stdexcept>

namespace nv {

void NVLog::Write(LogLevel level, std::string_view message)
{
    if (IsEnabled)
        DebugLog::Write(level, message);
}

void NVLog::WriteFormatted(LogLevel level, std::string_view format, std::initializer_list<FormatArg> args)
{
    std::string line;
    try {
        line = FormatList(format, args);
    } catch (const std::invalid_argument& e) {
        // A bad format string must not take the caller down with it; keep the text so that the
        // mistake can be found.
        line = std::string(format) + " (format error: " + e.what() + ")";
    }
    DebugLog::Write(level, line);
}

} // namespace nv
