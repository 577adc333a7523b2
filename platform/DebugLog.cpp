#include "platform/DebugLog.h"

#include <atomic>
#include <cstdio>

namespace nv {
namespace {

bool gEcho = false;
DebugLog::Sink gSink;

} // namespace

std::string_view ToString(LogLevel level)
{
    switch (level) {
    case LogLevel::DEBUG:
        return "DEBUG";
    case LogLevel::WARNING:
        return "WARNING";
    case LogLevel::ERROR:
        return "ERROR";
    }
    return "?";
}

void DebugLog::Write(LogLevel level, std::string_view message)
{
    if (gSink) {
        gSink(level, message);
        return;
    }
    if (gEcho)
        std::fprintf(stderr, "[%s] %.*s\n", ToString(level).data(), static_cast<int>(message.size()), message.data());
}

bool DebugLog::IsOn() { return gEcho || static_cast<bool>(gSink); }

void DebugLog::SetEcho(bool echo) { gEcho = echo; }

namespace {
std::atomic<bool> gHealthValues { false };
} // namespace

void DebugLog::SetHealthValues(bool on) { gHealthValues = on; }
bool DebugLog::HealthValues() { return gHealthValues; }
std::string DebugLog::Health(std::string text) { return gHealthValues ? std::move(text) : std::string(MASK); }

DebugLog::Sink DebugLog::SetSink(Sink sink)
{
    Sink previous = std::move(gSink);
    gSink = std::move(sink);
    return previous;
}

} // namespace nv
