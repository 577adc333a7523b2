/*
 * Writes CSV records through a memory buffer to a file, and reads them back from a stream with the
 * position of each field. The writer appends fields and separators in the order its caller gives
 * them, passes the buffer on between records once it is large, and reports write failures only
 * from Close. The reader draws blocks through Fill; Get and Peek serve characters from them, and
 * Next assembles these into fields until the text ends or Fail stops the reading for good.
 */
#include "storage/transfer/Csv.h"

#include <cstdint>
#include <fcntl.h>
#include <unistd.h>

namespace nv {
namespace {

// 64 KiB, tested only at the end of a record, so the buffer may pass it by one record; the
// constructor reserves 4096 bytes more for that.
constexpr size_t FLUSH_AT = 1 << 16;

bool NeedsQuotes(std::string_view text)
{
    return text.find_first_of(",\"\r\n") != std::string_view::npos;
}

} // namespace

CsvWriter::CsvWriter(const std::filesystem::path& file)
{
    // The mode gives a newly created file to its owner alone, and O_CLOEXEC keeps the descriptor
    // out of programs started meanwhile.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0)
        mFile = ::fdopen(fd, "wb");
    mBuffer.reserve(FLUSH_AT + 4096);
}

// Does not write what is still in mBuffer: a writer dropped without Close, as when an exception
// passes, leaves an incomplete file.
CsvWriter::~CsvWriter()
{
    if (mFile)
        std::fclose(mFile);
}

// A text a"b,c is written as "a""b,c"; one without special characters goes in unchanged.
void CsvWriter::Field(std::string_view text)
{
    if (!NeedsQuotes(text)) {
        mBuffer += text;
        return;
    }
    mBuffer += '"';
    for (char c : text) {
        if (c == '"')
            mBuffer += '"';
        mBuffer += c;
    }
    mBuffer += '"';
}

// The caller vouches that the text holds no comma, quote or line break.
void CsvWriter::Raw(std::string_view text) { mBuffer += text; }

void CsvWriter::EndRecord()
{
    mBuffer += "\r\n";
    ++mRecords;
    if (mBuffer.size() >= FLUSH_AT)
        Flush();
}

void CsvWriter::Flush()
{
    if (!mFile || mBuffer.empty())
        return;
    // The failure is remembered and the buffer emptied all the same, so memory does not grow on a
    // full disk and Close still answers false.
    if (std::fwrite(mBuffer.data(), 1, mBuffer.size(), mFile) != mBuffer.size())
        mFailed = true;
    mBuffer.clear();
}

bool CsvWriter::Close()
{
    if (!mFile)
        return false;
    Flush();
    bool ok = !mFailed && std::fflush(mFile) == 0 && ::fsync(::fileno(mFile)) == 0;
    // fclose stands first in the condition so that it runs even after an earlier failure; the null
    // pointer then keeps the destructor from closing again.
    ok = std::fclose(mFile) == 0 && ok;
    mFile = nullptr;
    return ok;
}

bool IsUtf8(std::string_view text)
{
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t extra = 0;
        uint32_t code = 0;
        // The lead byte tells how many bytes follow and gives the top bits. For C3 A9 the code
        // starts as 3, then takes six bits, 0x29, and becomes 0xE9.
        if ((c & 0xE0) == 0xC0) {
            extra = 1;
            code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            code = c & 0x07;
        } else {
            return false;
        }
        for (size_t k = 1; k <= extra; ++k) {
            if (i + k >= text.size())
                return false;
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        if ((extra == 1 && code < 0x80) || (extra == 2 && code < 0x800) || (extra == 3 && code < 0x10000)
            || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

// Reads a new block only when the old one is used up. The buffer is cut to the bytes received, so
// an empty one means the end.
bool CsvReader::Fill()
{
    if (mPos < mBuffer.size())
        return true;
    mBuffer.resize(1 << 16);
    mIn.read(mBuffer.data(), static_cast<std::streamsize>(mBuffer.size()));
    mBuffer.resize(static_cast<size_t>(mIn.gcount()));
    mPos = 0;
    return !mBuffer.empty();
}

int CsvReader::Get()
{
    if (!Fill())
        return std::char_traits<char>::eof();
    // Unsigned, so that a byte 0xFF is not mistaken for the end marker.
    const int c = static_cast<unsigned char>(mBuffer[mPos++]);
    if (c == '\n') {
        ++mLine;
        mColumn = 1;
    } else if ((c & 0xC0) != 0x80) {
        ++mColumn; // continuation bytes belong to the character before
    }
    return c;
}

int CsvReader::Peek() { return Fill() ? static_cast<unsigned char>(mBuffer[mPos]) : std::char_traits<char>::eof(); }

// Reports the current position, so a caller whose fault lies earlier sets mLine and mColumn back
// first.
bool CsvReader::Fail(std::string message)
{
    mError = Error { mLine, mColumn, std::move(message) };
    mEnded = true;
    return false;
}

bool CsvReader::Next(std::vector<std::string>& fields)
{
    fields.clear();
    mFieldLines.clear();
    mFieldColumns.clear();
    if (mEnded)
        return false;
    constexpr int END = std::char_traits<char>::eof();
    // Text ending with a line break yields no extra record, while an empty line in between yields
    // one with a single empty field.
    if (Peek() == END) {
        mEnded = true;
        return false;
    }
    mRecordLine = mLine;
    while (true) {
        mFieldLines.push_back(mLine);
        mFieldColumns.push_back(mColumn);
        std::string field;
        if (Peek() == '"') {
            Get();
            while (true) {
                const int c = Get();
                if (c == END) {
                    mLine = mFieldLines.back();
                    mColumn = mFieldColumns.back();
                    return Fail("a quoted field is not closed");
                }
                if (c == '"') {
                    if (Peek() == '"') {
                        Get();
                        field += '"';
                        continue;
                    }
                    break;
                }
                field += static_cast<char>(c);
            }
            const int after = Peek();
            if (after != ',' && after != '\r' && after != '\n' && after != END)
                return Fail("text after the closing quote of a field");
        } else {
            while (Fill()) {
                // A bare field runs to the next separator: taken in one piece from the buffer.
                const size_t end = mBuffer.find_first_of(",\r\n\"", mPos);
                const size_t stop = end == std::string::npos ? mBuffer.size() : end;
                // These bytes bypass Get, so the columns are counted here.
                for (size_t i = mPos; i < stop; ++i)
                    mColumn += (static_cast<unsigned char>(mBuffer[i]) & 0xC0) != 0x80;
                field.append(mBuffer, mPos, stop - mPos);
                mPos = stop;
                // Without a separator in this block the field goes on in the next one.
                if (end != std::string::npos)
                    break;
            }
            if (Peek() == '"')
                return Fail("a quote inside a field that does not begin with one");
        }
        if (!IsUtf8(field)) {
            mLine = mFieldLines.back();
            mColumn = mFieldColumns.back();
            return Fail("the field is not UTF-8 text");
        }
        fields.push_back(std::move(field));
        // Kept from before Get moves on, so that the error names the carriage return itself.
        const size_t line = mLine, column = mColumn;
        const int c = Get();
        if (c == ',')
            continue;
        if (c == '\r') {
            if (Peek() != '\n') {
                mLine = line;
                mColumn = column;
                return Fail("a carriage return that does not end a line");
            }
            Get();
            return true;
        }
        // LF or the end of the text ends the record.
        return true;
    }
}

} // namespace nv
