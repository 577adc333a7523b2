#pragma once

#include <string_view>

namespace nv {

// The phone's system language as the platform reports it. `Unknown` means the platform cannot
// tell; `Other` is a language the localization table has no column for.
enum class SystemLanguage {
    Japanese,
    English,
    Chinese,
    ChineseSimplified,
    ChineseTraditional,
    Korean,
    French,
    German,
    Italian,
    Spanish,
    Russian,
    Indonesian,
    Vietnamese,
    Malay,
    Thai,
    Unknown,
    Other,
};

// Reads a locale-style code ("ja_JP.UTF-8", "zh-Hant", "pt_BR") or a column name ("japanese").
// An empty code is Unknown, "C" and "POSIX" are English; a language without a column is Other.
SystemLanguage SystemLanguageFromCode(std::string_view code);

} // namespace nv
