#pragma once

#include <stdexcept>
#include <string>

namespace nv {

// The one error the SQLite access layer raises. what() is the layer's own message; SQLite's
// extended result code and message, when there is one, are kept beside it for logs and callers
// that care.
class SqliteException : public std::runtime_error {
public:
    // What a failure means for the file, as far as a store must tell them apart.
    enum class KIND {
        OTHER, // a statement the file refused (a fault of the program, not of the file)
        UNAVAILABLE, // the file cannot be created, opened or written (permissions, a folder in its place)
        CORRUPT, // SQLite reports the file damaged or not a database
        FULL, // no space left for the write
        IO, // the operating system failed a read, write or sync
    };

    explicit SqliteException(const std::string& message, int resultCode = 0, std::string detail = {})
        : std::runtime_error(message)
        , mResultCode(resultCode)
        , mDetail(std::move(detail))
    {
    }

    // SQLite's extended result code (its low byte is the primary code), or 0.
    int ResultCode() const { return mResultCode; }
    // SQLite's own message for the failure, or empty.
    const std::string& Detail() const { return mDetail; }
    KIND Kind() const { return KindOf(mResultCode); }
    // The message with the real cause: "Could not execute SQL statement. (database or disk is
    // full; SQLITE_FULL, extended code 13)".
    std::string Describe() const;

    static KIND KindOf(int resultCode);
    // "SQLITE_FULL", by the primary code of `resultCode`.
    static std::string CodeName(int resultCode);

private:
    int mResultCode;
    std::string mDetail;
};

} // namespace nv
