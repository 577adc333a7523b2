#pragma once

#include <stdexcept>
#include <string>

namespace nv {

// The one error the SQLite access layer raises. what() is the layer's own message; the SQLite
// result code and message, when there is one, are kept beside it for logs and callers that care.
class SqliteException : public std::runtime_error {
public:
    explicit SqliteException(const std::string& message, int resultCode = 0, std::string detail = {})
        : std::runtime_error(message)
        , mResultCode(resultCode)
        , mDetail(std::move(detail))
    {
    }

    int ResultCode() const { return mResultCode; }
    // SQLite's own message for the failure, or empty.
    const std::string& Detail() const { return mDetail; }

private:
    int mResultCode;
    std::string mDetail;
};

} // namespace nv
