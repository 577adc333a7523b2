/*
 * Answers text lookups from two process-wide values, the shared row list and the language. Each
 * lookup turns the language into a column and scans the rows for the key, so a change of either
 * value shows in the next lookup, not in strings already handed out.
 */
#include "ui/localization/StringTable.h"

#include "platform/display/DisplayFormat.h"

#include "platform/DebugLog.h"
#include "platform/Format.h"

namespace nv {
namespace {

std::shared_ptr<const std::vector<loc_string>> gRows;
SystemLanguage gLanguage = SystemLanguage::Unknown;

} // namespace

void StringTable::SetRows(std::shared_ptr<const std::vector<loc_string>> rows) { gRows = std::move(rows); }
bool StringTable::IsLoaded() { return gRows != nullptr; }
std::shared_ptr<const std::vector<loc_string>> StringTable::Rows() { return gRows; }
void StringTable::SetLanguage(SystemLanguage language)
{
    gLanguage = language;
    // Numbers, dates and units follow the language of the words around them.
    DisplayFormat::SetLanguage(LOCALIZATION_COLUMNS[ColumnFor(language)]);
}
SystemLanguage StringTable::Language() { return gLanguage; }
// The language stays as it was, and others sharing the row list keep it alive.
void StringTable::Reset() { gRows.reset(); }

// The numbers are positions in LOCALIZATION_COLUMNS and in each row's cells, so they must change
// together with that order.
size_t StringTable::ColumnFor(SystemLanguage language)
{
    switch (language) {
    case SystemLanguage::Japanese:
        return 0;
    case SystemLanguage::English:
    case SystemLanguage::Other:
        return 1;
    case SystemLanguage::Chinese:
    case SystemLanguage::ChineseSimplified:
        return 2;
    case SystemLanguage::ChineseTraditional:
        return 3;
    case SystemLanguage::Korean:
        return 4;
    case SystemLanguage::French:
        return 5;
    case SystemLanguage::German:
        return 6;
    case SystemLanguage::Italian:
        return 7;
    case SystemLanguage::Spanish:
        return 8;
    case SystemLanguage::Russian:
        return 9;
    case SystemLanguage::Indonesian:
        return 10;
    case SystemLanguage::Vietnamese:
        return 11;
    case SystemLanguage::Malay:
    case SystemLanguage::Unknown:
        return 12;
    case SystemLanguage::Thai:
        return 13;
    }
    return 1;
}

std::string StringTable::GetString(std::string_view key)
{
    // Without rows the key itself comes back inside a marker text, so a caller has something to
    // show.
    if (!gRows) {
        DebugLog::Log(Format("StringManager isn't initalized! key:{0}", key));
        return Format("TOO FAST KEY:{0}", key);
    }
    const size_t column = ColumnFor(gLanguage);
    // The first row with the key wins, and its cell is returned even when empty.
    for (const auto& row : *gRows)
        if (row.key == key)
            return row.cells[column];
    DebugLog::Log(Format("Can't find key:{0}", key));
    return Format("NO KEY:{0}", key);
}

void StringTable::CheckDuplicatedKey()
{
    if (!gRows)
        return;
    const auto& rows = *gRows;
    // Compares each pair of rows once, so a key present three times is reported three times.
    for (size_t i = 0; i < rows.size(); ++i)
        for (size_t j = i + 1; j < rows.size(); ++j)
            if (rows[i].key == rows[j].key)
                DebugLog::Warning(Format("String KEY: {0} is duplicated!", rows[i].key));
}

} // namespace nv
