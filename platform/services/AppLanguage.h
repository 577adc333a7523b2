#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace nv {

// The system language of the desktop: the --lang flag, else the locale environment (LC_ALL,
// LC_MESSAGES, LANG, in the order the C library gives them precedence).
class AppLanguage {
public:
    // The locale code or column name as given ("ja_JP.UTF-8", "thai"); "C" when nothing is set.
    static std::string Code();
    // The localization column of Code(): one of the fourteen column names; english when the
    // language is unknown or has no column.
    static std::string Column();
    // The column of one code ("ja_JP.UTF-8" -> "japanese", "zh_TW" -> "chinesetraditional").
    static std::string ColumnFromCode(std::string_view code);

    // Whether `code` names one of the fourteen languages (a locale or a column name), or is the
    // POSIX locale ("C", "POSIX"), which is English.
    static bool IsKnown(std::string_view code);
    // The fourteen column names, comma-separated, for a message that refuses an unknown one.
    static std::string KnownList();

    // The --lang flag; an empty text returns to the environment.
    static void SetOverride(std::string code);

private:
    // The column of a code that names one; none for an unknown language.
    static std::optional<std::string> FindColumn(std::string_view code);
};

} // namespace nv
