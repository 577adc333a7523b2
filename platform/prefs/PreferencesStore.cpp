/*
 * Keeps preferences in a sorted map in memory and moves them to and from one JSON file. The
 * constructor loads the file once; after that, getters and setters touch only the map, and a dirty
 * flag records that the file is behind. Save writes the whole map to a temporary file and renames
 * it over the old one, and the destructor does the same when changes are pending. A file that
 * cannot be used is moved aside and the store starts empty. The class takes no lock, so threads
 * sharing a store must synchronise their calls.
 */
#include "platform/prefs/PreferencesStore.h"

#include "platform/Clock.h"
#include "platform/DebugLog.h"
#include "platform/Format.h"
#include "platform/SetAside.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <limits>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace nv {
namespace {

namespace fs = std::filesystem;

// Far beyond anything the application writes; a larger file is damaged, not preferences.
constexpr std::uintmax_t MAX_FILE_SIZE = 8u << 20;

std::string ErrnoText(int error) { return std::strerror(error); }

// Success is signalled by `error` staying empty, not by the returned text: an empty file gives
// empty text without an error, and it is Parse that then rejects it.
std::string ReadFile(const fs::path& file, std::string& error)
{
    std::error_code ec;
    // Checked before opening, because opening a named pipe, for example, could block.
    if (!fs::is_regular_file(file, ec)) {
        error = "not a regular file";
        return {};
    }
    const std::uintmax_t size = fs::file_size(file, ec);
    if (ec) {
        error = ec.message();
        return {};
    }
    if (size > MAX_FILE_SIZE) {
        error = Format("file of {0} bytes is too large", static_cast<uint64_t>(size));
        return {};
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in) {
        error = "cannot be read";
        return {};
    }
    return std::move(text).str();
}

// A single write may take only part of the data, so the loop continues from `done`. A call
// interrupted by a signal is repeated; on another error, errno is left for the caller's message.
bool WriteAll(int fd, const std::string& data)
{
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

bool SyncFolder(const fs::path& folder)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = fsync(fd) == 0;
    close(fd);
    return ok;
}

} // namespace

PreferencesStore::PreferencesStore(std::filesystem::path file)
    : mFile(std::move(file))
{
    Load();
}

PreferencesStore::~PreferencesStore()
{
    // Without changes the file is not touched, so merely opening and closing a store never
    // rewrites it.
    if (!mDirty)
        return;
    try {
        Save();
    } catch (...) {
        // A destructor must not throw; Save has already logged what it could.
    }
}

int32_t PreferencesStore::GetInt(std::string_view key, int32_t defaultValue) const
{
    const auto it = mValues.find(key);
    if (it == mValues.end())
        return defaultValue;
    const auto* value = std::get_if<int32_t>(&it->second);
    return value ? *value : defaultValue;
}

void PreferencesStore::SetInt(std::string_view key, int32_t value)
{
    // Replaces an existing value together with its type, so a key that held a text holds an
    // integer afterwards. The store becomes dirty even when the value is the same.
    mValues.insert_or_assign(std::string(key), Value(value));
    mDirty = true;
}

std::string PreferencesStore::GetString(std::string_view key, std::string_view defaultValue) const
{
    std::optional<std::string> value = FindString(key);
    return value ? std::move(*value) : std::string(defaultValue);
}

std::optional<std::string> PreferencesStore::FindString(std::string_view key) const
{
    const auto it = mValues.find(key);
    if (it == mValues.end())
        return std::nullopt;
    const auto* value = std::get_if<std::string>(&it->second);
    if (!value)
        return std::nullopt;
    return *value;
}

void PreferencesStore::SetString(std::string_view key, std::string_view value)
{
    mValues.insert_or_assign(std::string(key), Value(std::string(value)));
    mDirty = true;
}

bool PreferencesStore::HasKey(std::string_view key) const { return mValues.find(key) != mValues.end(); }

void PreferencesStore::DeleteKey(std::string_view key)
{
    const auto it = mValues.find(key);
    // Deleting an absent key leaves the dirty flag alone and so causes no write.
    if (it == mValues.end())
        return;
    mValues.erase(it);
    mDirty = true;
}

void PreferencesStore::DeleteAll()
{
    mValues.clear();
    mDirty = true;
}

bool PreferencesStore::Save()
{
    // A bare file name has no parent path, yet the folder has to be opened for syncing later,
    // hence ".".
    const fs::path folder = mFile.has_parent_path() ? mFile.parent_path() : fs::path(".");
    fs::path temporary = mFile;
    // "prefs.json" becomes "prefs.json.tmp" in the same folder; a rename is atomic only within one
    // file system.
    temporary += ".tmp";
    const std::string text = Serialize(mValues);

    std::error_code ec;
    // The result is not examined, because a folder that could not be created makes the open below
    // fail, and that failure is reported.
    fs::create_directories(folder, ec);

    std::string failure;
    // O_TRUNC discards what an interrupted save may have left behind, and a newly created file is
    // accessible to its owner only.
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        failure = "cannot create " + temporary.string() + ": " + ErrnoText(errno);
    } else {
        // The order matters: the data must be on disk before the rename, or a crash could leave
        // the real name pointing at an incomplete file. Each step runs only if the previous ones
        // succeeded, except close, which must always run and reports its own error only when there
        // is no earlier one.
        if (!WriteAll(fd, text))
            failure = "cannot write " + temporary.string() + ": " + ErrnoText(errno);
        else if (fsync(fd) != 0)
            failure = "cannot sync " + temporary.string() + ": " + ErrnoText(errno);
        if (close(fd) != 0 && failure.empty())
            failure = "cannot close " + temporary.string() + ": " + ErrnoText(errno);
        if (failure.empty() && std::rename(temporary.c_str(), mFile.c_str()) != 0)
            failure = "cannot replace " + mFile.string() + ": " + ErrnoText(errno);
        if (!failure.empty())
            unlink(temporary.c_str());
    }
    if (!failure.empty()) {
        DebugLog::Warning("Preferences not saved: " + failure);
        return false;
    }
    // The rename is durable only once the folder entry is; the data already is.
    if (!SyncFolder(folder))
        DebugLog::Warning("Preferences saved, but syncing the folder " + folder.string() + " failed: "
            + ErrnoText(errno));
    // Reached even when syncing the folder failed, since the new file is already in place under
    // its real name.
    mDirty = false;
    return true;
}

std::optional<PreferencesStore::Map> PreferencesStore::Parse(std::string_view text, std::string* error)
{
    // Lets each error path set the optional message and return nothing in one statement.
    const auto fail = [error](std::string reason) -> std::optional<Map> {
        if (error)
            *error = std::move(reason);
        return std::nullopt;
    };
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        return fail(e.what());
    }
    if (!json.is_object())
        return fail("not a JSON object");
    Map values;
    // One unsuitable entry rejects the whole text, so a caller never gets part of the preferences.
    // Fractions, booleans, nulls and nested values all end in the last branch.
    for (const auto& [key, value] : json.items()) {
        if (value.is_string()) {
            values.emplace(key, value.get<std::string>());
        } else if (value.is_number_integer()) {
            constexpr int64_t LOW = std::numeric_limits<int32_t>::min();
            constexpr int64_t HIGH = std::numeric_limits<int32_t>::max();
            // Unsigned values are compared as unsigned: 18446744073709551615 read as int64_t would
            // become -1 and pass the range check.
            if (value.is_number_unsigned() ? value.get<uint64_t>() > static_cast<uint64_t>(HIGH)
                                           : (value.get<int64_t>() < LOW || value.get<int64_t>() > HIGH))
                return fail("value of \"" + key + "\" is not a 32-bit integer");
            values.emplace(key, static_cast<int32_t>(value.get<int64_t>()));
        } else {
            return fail("value of \"" + key + "\" is neither an integer nor a text");
        }
    }
    return values;
}

std::string PreferencesStore::Serialize(const Map& values)
{
    // The ordered type keeps insertion order and the map iterates by key, so equal contents give
    // identical text.
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    for (const auto& [key, value] : values)
        // An init-capture: clang 14 (the fuzz build) cannot capture a structured binding.
        std::visit([&json, &name = key](const auto& v) { json[name] = v; }, value);
    // Texts come from the user and are meant to be UTF-8; a stray invalid byte must not stop
    // everything else from being saved.
    return json.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

void PreferencesStore::Load()
{
    std::error_code ec;
    // Looks at the link itself rather than its target, so a dangling symbolic link counts as
    // present and is set aside as unusable. A missing file is the normal first start and gives no
    // warning.
    if (!fs::exists(fs::symlink_status(mFile, ec)))
        return;
    std::string error;
    const std::string text = ReadFile(mFile, error);
    if (error.empty()) {
        // The map is replaced only after a complete parse; otherwise it stays empty, and Parse has
        // put the reason into `error`.
        if (std::optional<Map> values = Parse(text, &error)) {
            mValues = std::move(*values);
            return;
        }
    }
    SetAside(error);
}

void PreferencesStore::SetAside(const std::string& reason)
{
    int error = 0;
    // In both outcomes the store stays clean, so nothing is written until a setter or a deletion
    // changes it. mSetAside is filled only if the move succeeded.
    if (auto candidate = SetAsideFile(mFile, error)) {
        mSetAside = *candidate;
        DebugLog::Warning("Preferences file " + mFile.string() + " is damaged (" + reason
            + "); using defaults, the damaged file is kept as " + candidate->string());
        return;
    }
    DebugLog::Warning("Preferences file " + mFile.string() + " is damaged (" + reason
        + "); using defaults; it could not be moved aside (" + ErrnoText(error)
        + ") and will be replaced at the next save");
}

} // namespace nv
