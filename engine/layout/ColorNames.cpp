/*
 * Resolves colour names to light/dark colour pairs, with colours registered by code ahead of those
 * in the JSON style file. Both sources sit in one process-wide registry. A lookup tries the
 * registered map first and only on a miss goes to the style map, which is parsed when the style
 * file's path differs from the one last read. The theme is applied last, to the pair found, so a
 * theme change needs no reload.
 */
#include "engine/layout/ColorNames.h"

#include "engine/layout/Theme.h"
#include "platform/AppPaths.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <map>
#include <set>
#include <stdexcept>

namespace nv {
namespace {

    using ColorMap = std::map<std::string, Color, std::less<>>;

    // A name's colour in each colour set.
    struct Pair {
        Color light;
        Color dark;
        Color Of(Theme theme) const { return theme == Theme::DARK ? dark : light; }
    };
    using PairMap = std::map<std::string, Pair, std::less<>>;

    struct Registry {
        PairMap registered;
        PairMap style;
        std::filesystem::path styleFrom; // the style file `style` was read from; empty: not read
    };

    // Built on first call, so a registration made during static initialisation of another source
    // file still finds a constructed registry.
    Registry& TheRegistry()
    {
        static Registry registry;
        return registry;
    }

    int HexDigit(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    ColorMap ReadSection(const nlohmann::json& colors, const std::string& name)
    {
        ColorMap out;
        for (const auto& [key, value] : colors.items()) {
            const std::optional<Color> color = value.is_string() ? ParseHexColor(value.get<std::string>()) : std::nullopt;
            // A value that is not a string ends up here too. One bad entry rejects the whole file,
            // because the exception leaves before StyleColors stores anything.
            if (!color)
                throw std::runtime_error(name + ": colour \"" + key + "\": expected \"#RRGGBB\" or \"#RRGGBBAA\", found " + value.dump());
            out.emplace(key, *color);
        }
        return out;
    }

    // "color" holds the light set; "colorDark" the dark one, where a name it lacks keeps its
    // light colour.
    PairMap ReadStyle(const std::filesystem::path& file)
    {
        const std::string name = "style/style.json";
        std::ifstream in(file, std::ios::binary);
        if (!in)
            throw std::runtime_error(name + ": cannot be read (" + file.string() + ")");
        nlohmann::json json;
        try {
            json = nlohmann::json::parse(in);
        } catch (const nlohmann::json::exception& e) {
            throw std::runtime_error(name + ": malformed JSON: " + e.what());
        }
        const auto colors = json.find("color");
        if (colors == json.end() || !colors->is_object())
            throw std::runtime_error(name + ": no \"color\" object");
        const ColorMap light = ReadSection(*colors, name);
        ColorMap dark;
        if (const auto d = json.find("colorDark"); d != json.end()) {
            if (!d->is_object())
                throw std::runtime_error(name + ": \"colorDark\" is not an object");
            dark = ReadSection(*d, name);
        }
        PairMap out;
        // Only the light names are walked, so a name found in "colorDark" alone is dropped.
        for (const auto& [key, color] : light) {
            const auto it = dark.find(key);
            out.emplace(key, Pair { color, it != dark.end() ? it->second : color });
        }
        return out;
    }

    const PairMap& StyleColors()
    {
        Registry& registry = TheRegistry();
        const std::filesystem::path file = ColorNames::StyleFile();
        // The path is recorded only after ReadStyle has returned. If it throws, the paths still
        // differ and the next lookup tries the file again.
        if (registry.styleFrom != file) {
            registry.style = ReadStyle(file);
            registry.styleFrom = file;
        }
        return registry.style;
    }

} // namespace

std::optional<Color> ParseHexColor(std::string_view s)
{
    // The length is tested before s[0] is read, so an empty string is refused without being
    // indexed.
    bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#';
    for (std::size_t i = 1; ok && i < s.size(); ++i)
        ok = HexDigit(s[i]) >= 0;
    if (!ok)
        return std::nullopt;
    // Takes the digit pair at i and i + 1, scaled to 0..1. "#FF8000" gives byte(1) = 255/255 = 1,
    // byte(3) = 128/255 = about 0.5 and byte(5) = 0, with alpha 1 for want of a fourth pair.
    const auto byte = [&](std::size_t i) { return (HexDigit(s[i]) * 16 + HexDigit(s[i + 1])) / 255.0f; };
    return Color { byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f };
}

void ColorNames::Register(std::string name, Color color) { Register(std::move(name), color, color); }

void ColorNames::Register(std::string name, Color light, Color dark)
{
    // Replaces the whole pair: registering a name again with a single colour also overwrites its
    // earlier dark colour.
    TheRegistry().registered[std::move(name)] = Pair { light, dark };
}

std::optional<Color> ColorNames::Find(std::string_view name) { return Find(name, CurrentTheme::Get()); }

std::optional<Color> ColorNames::Find(std::string_view name, Theme theme)
{
    // A hit here returns before the style file is touched, so registered names resolve even when
    // that file cannot be read.
    const PairMap& registered = TheRegistry().registered;
    if (const auto it = registered.find(name); it != registered.end())
        return it->second.Of(theme);
    const PairMap& style = StyleColors();
    if (const auto it = style.find(name); it != style.end())
        return it->second.Of(theme);
    return std::nullopt;
}

std::vector<std::string> ColorNames::Names()
{
    // The set sorts the names and merges one that both sources define. Unlike Find, this reads the
    // style file every time it is not yet loaded, and so can throw.
    std::set<std::string> all;
    for (const auto& [name, color] : TheRegistry().registered)
        all.insert(name);
    for (const auto& [name, color] : StyleColors())
        all.insert(name);
    return { all.begin(), all.end() };
}

std::filesystem::path ColorNames::StyleFile() { return AppPaths::AssetDir() / "style" / "style.json"; }

// Clears just the remembered path, which makes the comparison in StyleColors fail next time.
// Registered colours stay.
void ColorNames::ReloadStyle() { TheRegistry().styleFrom.clear(); }

} // namespace nv
