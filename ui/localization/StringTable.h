#pragma once

#include "ui/localization/LocalizationTable.h"
#include "ui/localization/SystemLanguage.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nv {

// The process-wide string lookup behind StringManager: the row list set when the first
// StringManager is created, and the language chosen then.
class StringTable {
public:
    static void SetRows(std::shared_ptr<const std::vector<loc_string>> rows);
    static bool IsLoaded();
    static std::shared_ptr<const std::vector<loc_string>> Rows();
    static void SetLanguage(SystemLanguage language);
    static SystemLanguage Language();
    // The column read for a language; languages without a column read English, and a
    // platform that cannot tell reads Malay.
    static size_t ColumnFor(SystemLanguage language);
    static std::string ColumnName() { return std::string(LOCALIZATION_COLUMNS[ColumnFor(Language())]); }

    static std::string GetString(std::string_view key);
    static void CheckDuplicatedKey();
    // Forgets the rows (tests start from the state before any StringManager existed).
    static void Reset();
};

} // namespace nv
