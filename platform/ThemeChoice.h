#pragma once

#include <optional>
#include <string_view>

namespace nv {

// The colour set the user chose: light, dark, or whatever the platform says. Stored as its
// number.
enum class ThemeChoice { LIGHT = 0, DARK = 1, SYSTEM = 2 };

// "light", "dark" or "system"; none for anything else.
std::optional<ThemeChoice> ParseThemeChoice(std::string_view text);
std::string_view ToString(ThemeChoice choice);

// Whether the platform asks applications for dark colours. On the desktop: GTK_THEME naming a
// ":dark" variant, else gtk-application-prefer-dark-theme in the user's GTK 3 or 4 settings;
// light when nothing says.
bool SystemPrefersDark();

} // namespace nv
