#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace nv {

// A persistent key-value store of 32-bit integers and texts, kept in memory and written to one
// JSON file on an explicit Save(). A key holds one value of one type; setting it with the other
// type replaces it. Reading a key with the wrong type gives the default, as an absent key does.
class PreferencesStore {
public:
    using Value = std::variant<int32_t, std::string>;
    using Map = std::map<std::string, Value, std::less<>>;

    // Loads `file` when it exists. A file that cannot be read or parsed is moved aside to
    // "<file>.corrupt-<time>" and the store starts empty; one warning goes to the debug log.
    explicit PreferencesStore(std::filesystem::path file);
    // Writes unsaved changes; failures are logged, never thrown.
    ~PreferencesStore();
    PreferencesStore(const PreferencesStore&) = delete;
    PreferencesStore& operator=(const PreferencesStore&) = delete;

    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
    void SetInt(std::string_view key, int32_t value);
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    // Absent when the key is missing or holds an integer.
    std::optional<std::string> FindString(std::string_view key) const;
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Replaces the file atomically: a temporary file beside it is written and synced, renamed
    // over the old one, and the folder is synced. False (and a warning) when that failed; the
    // old file is then untouched and the changes stay unsaved.
    bool Save();
    bool HasUnsavedChanges() const { return mDirty; }

    const std::filesystem::path& File() const { return mFile; }
    // Where a damaged file was moved by the constructor, if it was.
    const std::optional<std::filesystem::path>& SetAsidePath() const { return mSetAside; }

    // The file format, exposed for the fuzzer and the tests. Parse returns nothing and sets
    // `error` for text that is not a JSON object of integers and strings.
    static std::optional<Map> Parse(std::string_view text, std::string* error = nullptr);
    static std::string Serialize(const Map& values);

private:
    void Load();
    void SetAside(const std::string& reason);

    std::filesystem::path mFile;
    Map mValues;
    bool mDirty = false;
    std::optional<std::filesystem::path> mSetAside;
};

} // namespace nv
