/*
 * Turns CSV text into localization rows in two passes. LoadCsv reads the file and passes its bytes
 * to ParseCsv, which has SplitRecords cut them into records and then checks the header and every
 * row's shape before moving the fields into the table. The first problem throws, so a caller never
 * receives a partly filled table.
 */
#include "ui/localization/LocalizationTable.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace nv {
namespace {

// The line is where the record starts, which differs from where it ends when a quoted field spans
// lines.
struct Record {
    std::vector<std::string> fields;
    int line = 0;
};

[[noreturn]] void Fail(const std::string& source, int line, const std::string& what)
{
    throw std::runtime_error(source + ":" + std::to_string(line) + ": " + what);
}

// Splits the text into records without judging field counts. A final line break adds no extra
// record, but a blank line becomes a record with one empty field, which ParseCsv rejects. A comma
// at the very end of the text still yields an empty last field.
std::vector<Record> SplitRecords(std::string_view text, const std::string& source)
{
    std::vector<Record> records;
    size_t i = 0;
    int line = 1;
    // Skips the UTF-8 byte order mark, which would otherwise become part of the first header name
    // and make it differ from "key".
    if (text.starts_with("\xEF\xBB\xBF"))
        i = 3;
    while (i < text.size()) {
        Record record;
        record.line = line;
        std::string field;
        bool endOfRecord = false;
        while (!endOfRecord) {
            if (i < text.size() && text[i] == '"') {
                ++i;
                for (;;) {
                    if (i >= text.size())
                        Fail(source, record.line, "quoted field is not closed");
                    char c = text[i++];
                    if (c == '"') {
                        // Two quotes inside a quoted field stand for one: "a""b" in quotes reads
                        // as a"b. A single quote ends the field.
                        if (i < text.size() && text[i] == '"') {
                            field += '"';
                            ++i;
                            continue;
                        }
                        break;
                    }
                    // Breaks inside quotes belong to the field but still count, so later errors
                    // name the right line.
                    if (c == '\n')
                        ++line;
                    field += c;
                }
                if (i < text.size() && text[i] != ',' && text[i] != '\n' && text[i] != '\r')
                    Fail(source, line, "text after a closing quote");
            } else {
                while (i < text.size() && text[i] != ',' && text[i] != '\n' && text[i] != '\r') {
                    if (text[i] == '"')
                        Fail(source, line, "quote inside an unquoted field");
                    field += text[i++];
                }
            }
            record.fields.push_back(std::move(field));
            field.clear();
            if (i >= text.size()) {
                endOfRecord = true;
            } else if (text[i] == ',') {
                ++i;
            } else {
                // Accepts LF, CR LF or a lone CR as one line end, counted once.
                if (text[i] == '\r')
                    ++i;
                if (i < text.size() && text[i] == '\n')
                    ++i;
                ++line;
                endOfRecord = true;
            }
        }
        records.push_back(std::move(record));
    }
    return records;
}

} // namespace

// The index found also selects the cell in a row: "korean" gives 4, and cells[4] holds the Korean
// text. Matching is case-sensitive.
std::optional<size_t> LocalizationTable::ColumnIndex(std::string_view column)
{
    for (size_t i = 0; i < LOCALIZATION_COLUMNS.size(); ++i)
        if (LOCALIZATION_COLUMNS[i] == column)
            return i;
    return std::nullopt;
}

LocalizationTable LocalizationTable::ParseCsv(std::string_view text, const std::string& sourceName)
{
    std::vector<Record> records = SplitRecords(text, sourceName);
    if (records.empty())
        Fail(sourceName, 1, "the header row is missing");
    const auto& header = records.front();
    // The size is tested first, and the loop stops once headerOk is false, so a short header is
    // never indexed past its end.
    bool headerOk = header.fields.size() == 15 && header.fields[0] == "key";
    for (size_t c = 0; headerOk && c < LOCALIZATION_COLUMNS.size(); ++c)
        headerOk = header.fields[c + 1] == LOCALIZATION_COLUMNS[c];
    if (!headerOk)
        Fail(sourceName, header.line, "the header must be key followed by the fourteen language columns");

    LocalizationTable table;
    for (size_t r = 1; r < records.size(); ++r) {
        auto& record = records[r];
        if (record.fields.size() != 15)
            Fail(sourceName, record.line,
                "expected 15 fields, found " + std::to_string(record.fields.size()));
        // Only empty keys are refused here; repeated keys are kept as separate rows in file order.
        if (record.fields[0].empty())
            Fail(sourceName, record.line, "the key is empty");
        loc_string row;
        row.key = std::move(record.fields[0]);
        for (size_t c = 0; c < 14; ++c)
            row.cells[c] = std::move(record.fields[c + 1]);
        table.mRows.push_back(std::move(row));
    }
    return table;
}

LocalizationTable LocalizationTable::LoadCsv(const std::filesystem::path& file)
{
    // Binary mode keeps line ends as they are in the file; SplitRecords handles them itself.
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read the localization table " + file.string());
    std::stringstream buffer;
    buffer << in.rdbuf();
    return ParseCsv(buffer.str(), file.filename().string());
}

} // namespace nv
