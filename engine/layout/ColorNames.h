#pragma once

#include "engine/layout/Theme.h"
#include "engine/math/Geometry.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nv {

// The colours a layout names instead of writing them out ("color": "TEXT_SECONDARY"): the
// "color" section of the style file (style/style.json below the asset folder, read on first use)
// and the colours the upper layers register at start-up (the colour set's labels). The engine
// knows no colour of its own; a name registered by code wins over the style file's.
class ColorNames {
public:
    // Adds or replaces a name: one colour for both sets, or one for each.
    static void Register(std::string name, Color color);
    static void Register(std::string name, Color light, Color dark);
    // The colour of a name in the current (or the given) colour set; none when neither the code
    // nor the style file defines it. Throws std::runtime_error naming the style file when that
    // file cannot be read or is malformed.
    static std::optional<Color> Find(std::string_view name);
    static std::optional<Color> Find(std::string_view name, Theme theme);
    // Every known name, sorted.
    static std::vector<std::string> Names();

    // The style file's colours: an object "color" of names and "#RRGGBB" or "#RRGGBBAA" strings
    // for the light set, and one "colorDark" of the same names for the dark set.
    static std::filesystem::path StyleFile();
    // Forgets the style file's colours, so the next lookup reads it again (after the asset
    // folder changed).
    static void ReloadStyle();
};

// "#RRGGBB" or "#RRGGBBAA"; none for anything else.
std::optional<Color> ParseHexColor(std::string_view text);

} // namespace nv
