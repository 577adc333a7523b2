#pragma once

#include "engine/core/Component.h"
#include "ui/localization/StringTable.h"

#include <string>
#include <string_view>

namespace nv {

// Holds the localization table for the whole process. The first StringManager that comes into a
// scene loads its table, registers itself and survives scene loads; any later one loads its table
// too and then removes its own object, so exactly one lives until the end. Lookups are static and
// go through StringTable.
class StringManager : public ComponentT<StringManager> {
public:
    // The table file, relative to the asset folder.
    std::string string_asset = "localization/strings.csv";
    // Kept for the scene format; the language in use is StringTable::Language().
    SystemLanguage languageType = SystemLanguage::Unknown;

    static std::string GetString(std::string_view key) { return StringTable::GetString(key); }
    // The registered instance; when none is registered, the first live StringManager is registered
    // and returned (nullptr when there is none).
    static StringManager* Instance();
    // The language column from the platform's system language (the --lang flag or the locale).
    void SetLanguageType();
    // Reads the table and takes the platform's language now: a scene built in code sets its
    // texts before any StringManager wakes.
    static void LoadForLanguage(const std::string& asset = "localization/strings.csv");
    static void CheckDuplicatedKey() { StringTable::CheckDuplicatedKey(); }

    StringManager() = default;
    StringManager(const StringManager& other);
    ~StringManager() override;

    void Awake() override;
    void OnDestroy() override;

private:
    void Unlist();

    bool mListed = false;
};

} // namespace nv
