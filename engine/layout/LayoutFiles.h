#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace nv::LayoutFiles {

using Json = nlohmann::ordered_json;

// Parsed layout files by path, shared by every load and read again when a file changes on disk.
// Safe to use from any thread.

// The parsed file at `path`; `name` (the file as written) names it in errors, which are
// std::runtime_error: "<name>: cannot be read (...)" or "<name>: malformed JSON: ...".
std::shared_ptr<const Json> Get(const std::filesystem::path& path, const std::string& name);

// Parses layout text; `name` stands for the file in the error, "<name>: malformed JSON: ...".
std::shared_ptr<const Json> Parse(const std::string& text, const std::string& name);

// Parses `path` and every file it includes or takes templates from on background threads, so
// that a load coming later finds them ready (and waits only for a file still being parsed). A
// file that cannot be read or parsed is left out; its load reports the fault as without this.
// Names in the files are taken below `assetDir` unless absolute.
void Prefetch(const std::filesystem::path& path, const std::filesystem::path& assetDir);

// Returns once no file is being parsed in the background.
void WaitForPrefetch();

// Forgets every parsed file (after the background parsing in progress has ended).
void Clear();

} // namespace nv::LayoutFiles
