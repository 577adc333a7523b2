#pragma once

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nv {

// RFC 4180 text: fields joined by ",", records ended by CRLF, a field quoted (its quotes doubled)
// when it holds a comma, a quote, a CR or an LF.
class CsvWriter {
public:
    // Writes to `file` through a buffer of its own; Close reports whether everything reached it.
    explicit CsvWriter(const std::filesystem::path& file);
    ~CsvWriter();
    CsvWriter(const CsvWriter&) = delete;
    CsvWriter& operator=(const CsvWriter&) = delete;

    bool IsOpen() const { return mFile != nullptr; }
    // The record being built; fields are added with Field or, already fit for CSV, Raw.
    void Field(std::string_view text);
    void Raw(std::string_view text);
    // Appends to the field begun last (numbers written straight into the buffer).
    std::string& Buffer() { return mBuffer; }
    void Separator() { mBuffer += ','; }
    void EndRecord();
    // Flushes, syncs and closes; false on any write failure since opening.
    bool Close();
    size_t Records() const { return mRecords; }

private:
    void Flush();

    std::FILE* mFile = nullptr;
    std::string mBuffer;
    bool mFailed = false;
    size_t mRecords = 0;
};

// Reads RFC 4180 records one at a time from a stream, telling where each field began. Accepts
// CRLF or LF line ends; a quote inside an unquoted field, text after a closing quote, an
// unterminated quoted field and text that is not UTF-8 are errors.
class CsvReader {
public:
    struct Error {
        size_t line = 0; // 1-based, of the character at fault
        size_t column = 0; // 1-based character position in that line
        std::string message;
    };

    explicit CsvReader(std::istream& in)
        : mIn(in)
    {
    }

    // The next record's fields, or false at the end of the text; an error ends the reading.
    bool Next(std::vector<std::string>& fields);
    const std::optional<Error>& GetError() const { return mError; }
    // Where the record last read began, and where each of its fields began.
    size_t RecordLine() const { return mRecordLine; }
    size_t FieldLine(size_t index) const { return index < mFieldLines.size() ? mFieldLines[index] : mRecordLine; }
    size_t FieldColumn(size_t index) const { return index < mFieldColumns.size() ? mFieldColumns[index] : 1; }

private:
    int Get();
    int Peek();
    bool Fill();
    bool Fail(std::string message);

    std::istream& mIn;
    // Read in blocks: a character at a time from the stream would cost more than the parsing.
    std::string mBuffer;
    size_t mPos = 0;
    std::optional<Error> mError;
    size_t mLine = 1;
    size_t mColumn = 1; // of the next character
    size_t mRecordLine = 0;
    std::vector<size_t> mFieldLines;
    std::vector<size_t> mFieldColumns;
    bool mEnded = false;
};

// True when `text` is well-formed UTF-8.
bool IsUtf8(std::string_view text);

} // namespace nv
