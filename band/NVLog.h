#pragma once

#include "platform/DebugLog.h"
#include "platform/Format.h"

#include <atomic>
#include <initializer_list>
#include <string>
#include <string_view>

namespace nv {

// Switchable debug logger of the band link and the screens. Off at start; when on, lines go to
// the platform debug log at their severity. Off means no debug or warning line is formatted or
// written; errors are written either way, since they tell of something that failed.
class NVLog {
public:
    // Atomic because the development data generators log from their own threads.
    static inline std::atomic<bool> IsEnabled = false;

    static void D(std::string_view message) { Write(LogLevel::DEBUG, message); }
    static void W(std::string_view message) { Write(LogLevel::WARNING, message); }
    static void E(std::string_view message) { DebugLog::Write(LogLevel::ERROR, message); }

    // Composite format ("{0}", "{0:00}") with at least one argument.
    template <typename Arg, typename... Args>
    static void D(std::string_view format, const Arg& arg, const Args&... args)
    {
        if (IsEnabled)
            WriteFormatted(LogLevel::DEBUG, format, { FormatArg(arg), FormatArg(args)... });
    }
    template <typename Arg, typename... Args>
    static void W(std::string_view format, const Arg& arg, const Args&... args)
    {
        if (IsEnabled)
            WriteFormatted(LogLevel::WARNING, format, { FormatArg(arg), FormatArg(args)... });
    }
    template <typename Arg, typename... Args>
    static void E(std::string_view format, const Arg& arg, const Args&... args)
    {
        WriteFormatted(LogLevel::ERROR, format, { FormatArg(arg), FormatArg(args)... });
    }

private:
    static void Write(LogLevel level, std::string_view message);
    static void WriteFormatted(LogLevel level, std::string_view format, std::initializer_list<FormatArg> args);
};

} // namespace nv
