/*
 * Maps a language name to font families and resolves a family to a file on disk through
 * fontconfig. PrimaryFamily and FallbackFamilies only produce names, while TryFind does the lookup
 * and accepts a face only if it carries the family asked for. Find wraps TryFind for callers that
 * cannot go on without the font and turns an empty result into an exception. The lookups share one
 * fontconfig configuration, set up on first use.
 */
#include "engine/text/FontCatalog.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <mutex>

namespace nv {
namespace {

bool SameFamily(std::string_view a, std::string_view b)
{
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    // The casts matter since std::tolower is undefined for negative char values.
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y)); });
}

FcConfig* Config()
{
    static std::once_flag once;
    static FcConfig* config = nullptr;
    // Runs once per process: if FcInit fails, config stays null and each later TryFind returns
    // nothing. The configuration belongs to fontconfig and is not to be destroyed here.
    std::call_once(once, [] {
        if (FcInit())
            config = FcConfigGetCurrent();
    });
    return config;
}

std::string CjkFamily(std::string_view language)
{
    if (language == "korean")
        return "Noto Sans CJK KR";
    if (language == "chinesesimplified")
        return "Noto Sans CJK SC";
    if (language == "chinesetraditional")
        return "Noto Sans CJK TC";
    // Reached for non-CJK languages too, through FallbackFamilies, so English or Thai text falls
    // back to the Japanese shapes.
    return "Noto Sans CJK JP";
}

} // namespace

std::string FontCatalog::PrimaryFamily(std::string_view language)
{
    if (language == "japanese" || language == "korean" || language == "chinesesimplified" || language == "chinesetraditional")
        return CjkFamily(language);
    if (language == "thai")
        return "Noto Sans Thai";
    return "Noto Sans";
}

std::vector<std::string> FontCatalog::FallbackFamilies(std::string_view language)
{
    const std::string primary = PrimaryFamily(language);
    std::vector<std::string> out;
    for (std::string family : { std::string("Noto Sans"), CjkFamily(language), std::string("Noto Sans Thai"),
             std::string("Noto Sans Symbols2"), std::string("Noto Sans Symbols") }) {
        // For "thai" the primary is left out, which gives Noto Sans, Noto Sans CJK JP, Noto Sans
        // Symbols2 and Noto Sans Symbols.
        if (family != primary && std::find(out.begin(), out.end(), family) == out.end())
            out.push_back(std::move(family));
    }
    return out;
}

std::string FontCatalog::PackageFor(std::string_view family)
{
    // Tested before the "Noto" prefix, which the CJK families share.
    if (family.find("CJK") != std::string_view::npos)
        return "fonts-noto-cjk";
    if (family.starts_with("Noto"))
        return "fonts-noto-core";
    return "the package that provides \"" + std::string(family) + "\"";
}

std::optional<FontFace> FontCatalog::TryFind(std::string_view family, bool bold)
{
    FcConfig* config = Config();
    if (!config)
        return std::nullopt;
    FcPattern* pattern = FcPatternCreate();
    // A string_view need not end in a null byte, which fontconfig's string functions rely on.
    const std::string name(family);
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    // FcFontMatch expects both substitutions to have been applied to the pattern first.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return std::nullopt;

    // fontconfig always answers with its closest face; only the family asked for will do, since
    // a substitute would render the language with the wrong glyph shapes or none at all.
    bool familyMatches = false;
    FcChar8* value = nullptr;
    // A face can list several family names, for instance one per language, so each is compared.
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &value) == FcResultMatch; ++i) {
        if (SameFamily(reinterpret_cast<const char*>(value), family)) {
            familyMatches = true;
            break;
        }
    }
    FcChar8* file = nullptr;
    int index = 0;
    int weight = FC_WEIGHT_REGULAR;
    std::optional<FontFace> face;
    if (familyMatches && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
        // The strings are copied here because file points into match, which is destroyed below.
        // Bold is synthesized when it was asked for and the match is lighter than demibold: a
        // regular face at weight 80 is below 180, a bold one at 200 is not.
        face = FontFace { name, reinterpret_cast<const char*>(file), index, bold && weight < FC_WEIGHT_DEMIBOLD };
    }
    FcPatternDestroy(match);
    return face;
}

FontFace FontCatalog::Find(std::string_view family, bool bold)
{
    if (auto face = TryFind(family, bold))
        return *face;
    throw FontMissingError("the font \"" + std::string(family) + "\" is not installed; install the Debian package "
        + PackageFor(family));
}

} // namespace nv
