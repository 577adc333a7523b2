#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nv {

// The fourteen language columns, in the order of the table's header after "key".
inline constexpr std::array<std::string_view, 14> LOCALIZATION_COLUMNS = {
    "japanese",
    "english",
    "chinesesimplified",
    "chinesetraditional",
    "korean",
    "french",
    "german",
    "italian",
    "spanish",
    "russian",
    "indonesian",
    "vietnamese",
    "malay",
    "thai",
};

// One row of the localization table.
struct loc_string {
    std::string key;
    std::array<std::string, 14> cells;
};

// The localization table, read from an RFC 4180 CSV file in UTF-8. Reading is strict: a header
// other than "key" plus the fourteen columns, a row with another number of fields, or a broken
// quote is an error naming the file and the line.
class LocalizationTable {
public:
    static LocalizationTable LoadCsv(const std::filesystem::path& file);
    static LocalizationTable ParseCsv(std::string_view text, const std::string& sourceName);

    const std::vector<loc_string>& Rows() const { return mRows; }
    static std::optional<size_t> ColumnIndex(std::string_view column);

private:
    std::vector<loc_string> mRows;
};

} // namespace nv
