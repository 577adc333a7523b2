#pragma once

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

    // The --lang flag; an empty text returns to the environment.
    static void SetOverride(std::string code);
};

} // namespace nv
