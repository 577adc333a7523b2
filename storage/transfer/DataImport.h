#pragma once

#include "storage/SqliteDatabase.h"

#include <filesystem>
#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace nv {

// Reads an export (DataExport) back into the stores of the application's data folder, making
// them from their templates when the folder is new. Rows already there are skipped by the keys
// the stores use: a 5-minute record by its time, a sleep record by its start, a stress check,
// a weight measurement by all its values (the weight store keeps every measurement), a beat by
// its check and number. Each file is one transaction: a malformed file is refused with its line
// and column, and nothing of it is stored.
class DataImport {
public:
    enum class KIND { FIVE_MINUTE, SLEEP, STRESS, BEATS, WEIGHT, PROFILE };

    struct FileReport {
        std::string file;
        size_t added = 0;
        size_t skipped = 0;
        size_t refused = 0; // rows read well that cannot be stored (a beat of no stored check)
        bool rejected = false; // the file was malformed and nothing of it is stored
        std::string error; // "line 3, column 12: ..."
    };
    struct Result {
        bool ok = false; // every file was read and none rejected
        std::string error; // a failure that is no single file's
        std::vector<FileReport> files;
    };

    static Result Run(const std::filesystem::path& folder);

    // One row of a file, read and checked: the values in the column order of the file, each
    // converted for its store (times as Unix seconds, the score in tenths); none for an empty
    // field.
    using Row = std::vector<SqlParam>;
    struct ReadError {
        size_t line = 0;
        size_t column = 0;
        std::string message;
        std::string Describe() const;
    };
    // Reads a whole file of `kind`, header included, and hands each checked row to `row`, which
    // is given the row's line; the first problem ends the reading and is returned. The readers
    // the import and the fuzz targets share.
    static std::optional<ReadError> Read(KIND kind, std::istream& in, const std::function<void(const Row&, size_t line)>& row);
    static const char* FileName(KIND kind);
};

} // namespace nv
