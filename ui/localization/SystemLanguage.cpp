/*
 * Maps a locale code or column name to a language. The input is lowercased and stripped of its
 * encoding, then tried as a special name, as a column name, and last as a language code with an
 * optional region or script. The order matters, since each step returns on its first match.
 */
#include "ui/localization/SystemLanguage.h"

#include <algorithm>
#include <string>

namespace nv {

SystemLanguage SystemLanguageFromCode(std::string_view code)
{
    std::string lower(code);
    // The lambda takes unsigned char because tolower is undefined for negative values other than
    // EOF.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    // Drops the encoding and modifier: "ja_JP.UTF-8" becomes "ja_jp". A code that starts with a
    // dot becomes empty and so Unknown.
    lower = lower.substr(0, lower.find_first_of(".@"));
    if (lower.empty() || lower == "unknown")
        return SystemLanguage::Unknown;
    // The C locale is the untranslated one, whose messages are English.
    if (lower == "c" || lower == "posix")
        return SystemLanguage::English;

    struct Name {
        const char* column;
        SystemLanguage language;
    };
    static constexpr Name COLUMNS[] = {
        { "japanese", SystemLanguage::Japanese },
        { "english", SystemLanguage::English },
        { "chinesesimplified", SystemLanguage::ChineseSimplified },
        { "chinesetraditional", SystemLanguage::ChineseTraditional },
        { "korean", SystemLanguage::Korean },
        { "french", SystemLanguage::French },
        { "german", SystemLanguage::German },
        { "italian", SystemLanguage::Italian },
        { "spanish", SystemLanguage::Spanish },
        { "russian", SystemLanguage::Russian },
        { "indonesian", SystemLanguage::Indonesian },
        { "vietnamese", SystemLanguage::Vietnamese },
        { "malay", SystemLanguage::Malay },
        { "thai", SystemLanguage::Thai },
    };
    for (const auto& c : COLUMNS)
        if (lower == c.column)
            return c.language;

    const std::string lang = lower.substr(0, lower.find_first_of("_-"));
    // Without a separator there is nothing after the language, and substr past the end would
    // throw.
    const std::string rest = lang.size() < lower.size() ? lower.substr(lang.size() + 1) : "";
    // Script tags are searched for anywhere, regions only at the start of the rest. "zh-Hans-HK"
    // leaves "hans-hk", which does not start with "hk", so it is Simplified despite the region.
    if (lang == "zh") {
        if (rest.find("hant") != std::string::npos || rest.starts_with("tw") || rest.starts_with("hk")
            || rest.starts_with("mo"))
            return SystemLanguage::ChineseTraditional;
        if (rest.find("hans") != std::string::npos || rest.starts_with("cn") || rest.starts_with("sg"))
            return SystemLanguage::ChineseSimplified;
        return SystemLanguage::Chinese;
    }
    // Compared with the whole language part, not as prefixes. "in" is the older code for
    // Indonesian.
    static constexpr std::pair<const char*, SystemLanguage> CODES[] = {
        { "ja", SystemLanguage::Japanese },
        { "en", SystemLanguage::English },
        { "ko", SystemLanguage::Korean },
        { "fr", SystemLanguage::French },
        { "de", SystemLanguage::German },
        { "it", SystemLanguage::Italian },
        { "es", SystemLanguage::Spanish },
        { "ru", SystemLanguage::Russian },
        { "id", SystemLanguage::Indonesian },
        { "in", SystemLanguage::Indonesian },
        { "vi", SystemLanguage::Vietnamese },
        { "ms", SystemLanguage::Malay },
        { "th", SystemLanguage::Thai },
    };
    for (const auto& [prefix, language] : CODES)
        if (lang == prefix)
            return language;
    // For example, "pt_BR" leaves "pt", which has no entry.
    return SystemLanguage::Other;
}

} // namespace nv
