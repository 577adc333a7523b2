/*
 * Turns a configured guide value into an address that can be opened. Resolve looks the value up by
 * number and leaves the rest to ResolveValue, which tests for a scheme first and only then touches
 * the file system. An empty result is the one sign of failure, so a caller has to check for it
 * before opening.
 */
#include "ui/settings/GuideLinks.h"

#include "platform/AppPaths.h"
#include "platform/DeploymentSettings.h"
#include "platform/services/AppLanguage.h"
#include "platform/services/UrlOpener.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace nv {

namespace {
    std::string Replace(std::string_view value, std::string_view language)
    {
        std::string text(value);
        const std::string token = "{lang}";
        // Only the first token is replaced. A value without one comes back unchanged, so the
        // fallback then tests the same file again.
        if (const size_t at = text.find(token); at != std::string::npos)
            text.replace(at, token.size(), language);
        return text;
    }

    bool IsPage(const std::filesystem::path& file)
    {
        std::error_code ec;
        // This overload reports an error through ec and returns false, where the other one would
        // throw.
        return std::filesystem::is_regular_file(file, ec);
    }
} // namespace

std::string GuideLinks::Resolve(int number)
{
    const auto& urls = DeploymentSettings::Get().guideVideoUrls;
    const auto it = urls.find(std::to_string(number));
    if (it == urls.end())
        return {};
    return ResolveValue(it->second, AppLanguage::Column());
}

std::string GuideLinks::ResolveValue(std::string_view value, std::string_view languageColumn)
{
    if (value.empty())
        return {};
    if (value.find("://") != std::string_view::npos)
        return std::string(value);
    const std::filesystem::path assets = AppPaths::AssetDir();
    std::filesystem::path page = assets / Replace(value, languageColumn);
    if (!IsPage(page))
        page = assets / Replace(value, FALLBACK_LANGUAGE);
    if (!IsPage(page))
        return {};
    return UrlOpener::FileUrl(page);
}

} // namespace nv
