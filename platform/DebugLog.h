#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace nv {

enum class LogLevel { DEBUG, WARNING, ERROR };

std::string_view ToString(LogLevel level);

// The platform's debug log. Lines go to the installed sink; by default they are written to
// standard error only when echoing is on (the application's --log flag).
class DebugLog {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Write(LogLevel level, std::string_view message);
    static void Log(std::string_view message) { Write(LogLevel::DEBUG, message); }
    static void Warning(std::string_view message) { Write(LogLevel::WARNING, message); }
    static void Error(std::string_view message) { Write(LogLevel::ERROR, message); }

    // Whether a line would go anywhere: a sink is installed or echoing is on. Callers check it
    // before building a costly line.
    static bool IsOn();

    static void SetEcho(bool echo);

    // Health figures and mail addresses go into log lines only when asked for (the
    // application's --log-health); otherwise a line keeps its shape with MASK in their place.
    static constexpr const char* MASK = "***";
    static void SetHealthValues(bool on);
    static bool HealthValues();
    // `text` when health values are logged, else MASK.
    static std::string Health(std::string text);
    // Replaces the sink (tests capture lines); returns the previous one. An empty sink restores
    // the default.
    static Sink SetSink(Sink sink);
};

} // namespace nv
