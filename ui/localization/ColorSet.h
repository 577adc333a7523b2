#pragma once

#include "engine/math/Geometry.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace nv {

class UIType {
public:
    enum class VERSION { NORMAL = 0, ZEP = 1 };
};

// The built-in colour table: each label has a colour for each of the two visual editions, and
// the NORMAL edition one for the dark colour set. Objects whose names carry "_NVC_<LABEL>" take
// their colour from it.
class ColorSet {
public:
    static constexpr std::string_view LABEL_PREFIX = "NVC";

    struct ColorDef {
        std::string_view Label;
        Color NormalColor;
        Color ZEPColor;
        Color DarkColor; // NORMAL in the dark colour set
    };

    // The colour of the first definition with that label in the current colour set
    // (NormalColor or DarkColor); pure green when there is none.
    static Color GetColor(std::string_view label);
    // NORMAL follows the current colour set.
    static Color GetColor(const ColorDef& colorDef, UIType::VERSION versionType);
    static std::optional<ColorDef> FindColorDef(std::string_view objectName);
    static Color ToColor(unsigned color) { return Color::FromRgb(color); }
    // Recolouring the toolkit's labels and images: ColorSetRecolor (nv_localization_scene).
    static const std::array<ColorDef, 35>& Definitions();
};

} // namespace nv
