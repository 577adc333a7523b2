/*
 * Sends each log line to the installed sink or, without one, to standard error when echo is on.
 * One mutex guards the sink and the echo flag; the switch for health values is a separate atomic
 * that callers consult through Health while building a line.
 */
#include "platform/DebugLog.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace nv {
namespace {

bool gEcho = false;
DebugLog::Sink gSink;
// Lines come from the frame thread and from workers (transfers, uploads, generators); a sink
// that logs in turn may come back in.
std::recursive_mutex gMutex;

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
    std::lock_guard lock(gMutex);
    if (gSink) {
        // The sink runs with the mutex held, so lines reach it one at a time and SetSink on
        // another thread waits until it returns.
        gSink(level, message);
        return;
    }
    // The level text can go through %s because ToString returns views of literals; the message
    // need not be terminated and is printed by length.
    if (gEcho)
        std::fprintf(stderr, "[%s] %.*s\n", ToString(level).data(), static_cast<int>(message.size()), message.data());
}

bool DebugLog::IsOn()
{
    std::lock_guard lock(gMutex);
    return gEcho || static_cast<bool>(gSink);
}

void DebugLog::SetEcho(bool echo)
{
    std::lock_guard lock(gMutex);
    gEcho = echo;
}

namespace {
std::atomic<bool> gHealthValues { false };
} // namespace

void DebugLog::SetHealthValues(bool on) { gHealthValues = on; }
bool DebugLog::HealthValues() { return gHealthValues; }
std::string DebugLog::Health(std::string text) { return gHealthValues ? std::move(text) : std::string(MASK); }

DebugLog::Sink DebugLog::SetSink(Sink sink)
{
    std::lock_guard lock(gMutex);
    // The old sink is handed back so that a caller can reinstall it later.
    Sink previous = std::move(gSink);
    gSink = std::move(sink);
    return previous;
}

} // namespace nv
