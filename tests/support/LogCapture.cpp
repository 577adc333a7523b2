/*
 * Puts a sink into the process-wide DebugLog that stores accepted lines with their level, and
 * answers queries about them until the destructor puts the former sink back. The sink and the
 * queries share one vector behind one mutex, so lines may arrive from other threads while a test
 * reads. Captures that overlap must end in reverse order of creation, since each restores the sink
 * it found.
 */
#include "tests/support/LogCapture.h"

#include <algorithm>

namespace nv::test {

LogCapture::LogCapture(Filter keep)
{
    mOldSink = DebugLog::SetSink([this, keep = std::move(keep)](LogLevel level, std::string_view line) {
        // An empty filter keeps every line; a given one runs before the lock is taken, so threads
        // may call it at the same time.
        if (keep && !keep(level))
            return;
        std::lock_guard lock(mMutex);
        mLines.emplace_back(level, std::string(line));
    });
}

LogCapture::~LogCapture() { DebugLog::SetSink(mOldSink); }

std::vector<std::string> LogCapture::Lines() const
{
    std::lock_guard lock(mMutex);
    std::vector<std::string> lines;
    for (const auto& entry : mLines)
        lines.push_back(entry.second);
    return lines;
}

std::vector<std::string> LogCapture::Lines(LogLevel level) const
{
    std::lock_guard lock(mMutex);
    std::vector<std::string> lines;
    for (const auto& entry : mLines)
        if (entry.first == level)
            lines.push_back(entry.second);
    return lines;
}

std::vector<std::string> LogCapture::Take()
{
    std::vector<std::string> lines = Lines();
    Clear();
    return lines;
}

bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

bool LogCapture::Contains(LogLevel level, std::string_view text) const
{
    std::lock_guard lock(mMutex);
    return std::any_of(mLines.begin(), mLines.end(),
        [&](const auto& e) { return e.first == level && e.second.find(text) != std::string::npos; });
}

bool LogCapture::HasLine(std::string_view line) const
{
    std::lock_guard lock(mMutex);
    return std::any_of(mLines.begin(), mLines.end(), [&](const auto& e) { return e.second == line; });
}

// Counts lines, not occurrences: "a a" adds one for "a".
int LogCapture::Count(std::string_view text) const
{
    std::lock_guard lock(mMutex);
    return static_cast<int>(std::count_if(
        mLines.begin(), mLines.end(), [&](const auto& e) { return e.second.find(text) != std::string::npos; }));
}

void LogCapture::Clear()
{
    std::lock_guard lock(mMutex);
    mLines.clear();
}

} // namespace nv::test
