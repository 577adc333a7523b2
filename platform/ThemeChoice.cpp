/*
 * Turns the theme setting into text and back, and works out whether the desktop asks for dark
 * colours. The first source that gives an answer decides: a non-empty GTK_THEME, then the GTK 4
 * settings, then the GTK 3 ones.
 */
#include "platform/ThemeChoice.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace nv {

std::optional<ThemeChoice> ParseThemeChoice(std::string_view text)
{
    if (text == "light")
        return ThemeChoice::LIGHT;
    if (text == "dark")
        return ThemeChoice::DARK;
    if (text == "system")
        return ThemeChoice::SYSTEM;
    return std::nullopt;
}

std::string_view ToString(ThemeChoice choice)
{
    switch (choice) {
    case ThemeChoice::LIGHT:
        return "light";
    case ThemeChoice::DARK:
        return "dark";
    case ThemeChoice::SYSTEM:
        return "system";
    }
    // Reached for a number outside the enumerators, which an enum can hold after a cast.
    return "light";
}

namespace {
    std::optional<bool> PreferDarkIn(const std::filesystem::path& file)
    {
        // A file that cannot be opened fails the first getline and so ends as none, like a file
        // without the key.
        std::ifstream in(file);
        std::string line;
        while (std::getline(in, line)) {
            // Blanks are dropped first, so "key = 1" and "key=1" both match.
            std::string compact;
            for (char c : line)
                if (c != ' ' && c != '\t' && c != '\r')
                    compact += c;
            constexpr std::string_view KEY = "gtk-application-prefer-dark-theme=";
            if (compact.starts_with(KEY)) {
                const std::string value = compact.substr(KEY.size());
                // Any other value is a firm false, which stops the caller from asking the next
                // folder.
                return value == "1" || value == "true";
            }
        }
        return std::nullopt;
    }
} // namespace

bool SystemPrefersDark()
{
    if (const char* gtkTheme = std::getenv("GTK_THEME"); gtkTheme && *gtkTheme)
        return std::string_view(gtkTheme).ends_with(":dark");
    std::filesystem::path config;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        config = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        config = std::filesystem::path(home) / ".config";
    else
        return false;
    for (const char* folder : { "gtk-4.0", "gtk-3.0" })
        if (const std::optional<bool> dark = PreferDarkIn(config / folder / "settings.ini"))
            return *dark;
    return false;
}

} // namespace nv
