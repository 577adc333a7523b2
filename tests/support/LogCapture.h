#pragma once

#include "platform/DebugLog.h"

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace nv::test {

// The platform log's lines while it lives (the band's NVLog writes there too), safe to fill from
// a server's threads. The sink it replaced comes back at the end.
class LogCapture {
public:
    using Filter = std::function<bool(LogLevel)>;

    explicit LogCapture(Filter keep = {});
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> Lines() const;
    std::vector<std::string> Lines(LogLevel level) const;
    // The lines since the last call.
    std::vector<std::string> Take();
    // Whether a line contains `text` (of `level`, when given).
    bool Contains(std::string_view text) const;
    bool Contains(LogLevel level, std::string_view text) const;
    bool HasLine(std::string_view line) const;
    int Count(std::string_view text) const;
    void Clear();

private:
    mutable std::mutex mMutex;
    std::vector<std::pair<LogLevel, std::string>> mLines;
    DebugLog::Sink mOldSink;
};

} // namespace nv::test
