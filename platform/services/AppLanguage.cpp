/*
 * Turns a locale code or a column name into one of fourteen localization columns. Code gives the
 * override when one is set, else the first locale variable that is not empty, else "C"; Column
 * passes that text through FindColumn and takes english where it finds nothing. The override is
 * process-wide and has no lock, so set it before other threads ask for the language.
 */
#include "platform/services/AppLanguage.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace nv {
namespace {

std::optional<std::string> gOverride;

constexpr const char* COLUMNS[] = { "japanese", "english", "chinesesimplified", "chinesetraditional", "korean", "french",
    "german", "italian", "spanish", "russian", "indonesian", "vietnamese", "malay", "thai" };

std::string Lower(std::string_view s)
{
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

} // namespace

std::string AppLanguage::Code()
{
    if (gOverride)
        return *gOverride;
    // LANGUAGE is a list for message catalogues; the locale variables name the one language.
    for (const char* name : { "LC_ALL", "LC_MESSAGES", "LANG" }) {
        const char* value = std::getenv(name);
        if (value && *value)
            return value;
    }
    // With no locale variable set, a process runs in the POSIX "C" locale.
    return "C";
}

std::string AppLanguage::Column() { return ColumnFromCode(Code()); }

std::optional<std::string> AppLanguage::FindColumn(std::string_view code)
{
    std::string lower = Lower(code);
    // Drops the encoding and modifier: "ja_JP.UTF-8" becomes "ja_jp". With neither, find_first_of
    // gives npos and substr keeps the whole text.
    lower = lower.substr(0, lower.find_first_of(".@"));
    for (const char* column : COLUMNS)
        if (lower == column)
            return column;

    const std::string lang = lower.substr(0, lower.find_first_of("_-"));
    // The size check keeps substr from starting past the end, which throws, when there is no
    // region. "zh-Hant-TW" gives "hant-tw".
    const std::string region = lang.size() < lower.size() ? lower.substr(lang.size() + 1) : "";
    if (lang == "zh") {
        // The script is searched anywhere, the territory only at the start: "zh_HK" is
        // traditional, "zh-Hans-HK" and a bare "zh" are simplified.
        const bool traditional = region.find("hant") != std::string::npos || region.starts_with("tw")
            || region.starts_with("hk") || region.starts_with("mo");
        return std::string(traditional ? "chinesetraditional" : "chinesesimplified");
    }
    struct Entry {
        const char* code;
        const char* column;
    };
    static constexpr Entry CODES[] = {
        { "ja", "japanese" }, { "en", "english" }, { "ko", "korean" }, { "fr", "french" }, { "de", "german" },
        { "it", "italian" }, { "es", "spanish" }, { "ru", "russian" }, { "id", "indonesian" }, { "in", "indonesian" },
        { "vi", "vietnamese" }, { "ms", "malay" }, { "th", "thai" },
    };
    for (const Entry& e : CODES)
        if (lang == e.code)
            return e.column;
    return std::nullopt;
}

std::string AppLanguage::ColumnFromCode(std::string_view code) { return FindColumn(code).value_or("english"); }

bool AppLanguage::IsKnown(std::string_view code)
{
    const std::string lower = Lower(code);
    // FindColumn has no entry for the POSIX names, so they are accepted here; "c." covers
    // "C.UTF-8".
    return lower == "c" || lower == "posix" || lower.starts_with("c.") || FindColumn(code).has_value();
}

std::string AppLanguage::KnownList()
{
    std::string list;
    for (const char* column : COLUMNS)
        list += (list.empty() ? "" : ", ") + std::string(column);
    return list;
}

void AppLanguage::SetOverride(std::string code)
{
    if (code.empty())
        gOverride.reset();
    else
        gOverride = std::move(code);
}

} // namespace nv
