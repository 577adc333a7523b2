// Feeds arbitrary bytes to the readers of an export's files as norvane-cli import reads them:
// the first byte picks the file's kind ('0' five-minute records ... '5' profile), the rest is
// the file. A file is either refused with a line and column inside the text, or every row it
// gives has one value per column whose times and numbers write back to text that reads back
// to the same value. The backup-name reader of norvane-cli restore reads the same bytes.
#include "storage/DatabaseBackup.h"
#include "storage/transfer/DataImport.h"
#include "storage/transfer/TransferText.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <variant>

namespace {

void CheckValue(const nv::SqlParam& value)
{
    if (const auto* d = std::get_if<double>(&value)) {
        std::string text;
        nv::TransferText::AppendReal(text, *d);
        if (nv::TransferText::ParseReal(text) != *d)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    using Kind = nv::DataImport::KIND;
    const int pick = data[0] >= '0' && data[0] <= '5' ? data[0] - '0' : data[0] % 6;
    const auto kind = static_cast<Kind>(pick);
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    std::istringstream in(text);
    size_t columns = 0, rows = 0;
    const auto error = nv::DataImport::Read(kind, in, [&](const nv::DataImport::Row& row, size_t line) {
        if (columns == 0)
            columns = row.size();
        if (row.size() != columns || line < 2)
            std::abort();
        for (const auto& value : row)
            CheckValue(value);
        ++rows;
    });
    if (error) {
        // The place named lies inside the text (one past its end for a file cut short).
        size_t lines = 1;
        for (char c : text)
            lines += c == '\n';
        if (error->line < 1 || error->line > lines + 1 || error->column < 1 || error->message.empty())
            std::abort();
    }
    for (const std::string& time : { text.substr(0, 25), text.substr(0, 10) }) {
        if (const auto instant = nv::TransferText::ParseDateTime(time)) {
            std::string again;
            nv::TransferText::AppendDateTimeAt(again, *instant, 0);
            if (nv::TransferText::ParseDateTime(again) != instant)
                std::abort();
        }
    }
    if (const auto backup = nv::DatabaseBackup::ParseName(text)) {
        if (backup->name != text || backup->dbName.empty() || backup->dbName.find('/') != std::string::npos)
            std::abort();
    }
    return 0;
}
