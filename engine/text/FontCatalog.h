#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace nv {

// A font face on disk as fontconfig reports it (a .ttc collection holds several faces).
struct FontFace {
    std::string family;
    std::string file;
    int index = 0;
    bool syntheticBold = false; // no bold face installed: embolden the regular one
};

// A font the application needs is not installed.
class FontMissingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Chooses the faces for a language through fontconfig. Languages are the localization column names
// ("japanese", "thai", ...); an unknown name is treated as a Latin-script language.
class FontCatalog {
public:
    // The face text of a language is set in: Noto Sans CJK JP, KR, SC or TC, Noto Sans Thai, else
    // Noto Sans.
    static std::string PrimaryFamily(std::string_view language);
    // Faces tried, in order, for characters the primary face does not have.
    static std::vector<std::string> FallbackFamilies(std::string_view language);
    // The Debian package that installs a family.
    static std::string PackageFor(std::string_view family);

    // Throws FontMissingError naming the family and the package to install.
    static FontFace Find(std::string_view family, bool bold);
    static std::optional<FontFace> TryFind(std::string_view family, bool bold);
};

} // namespace nv
