#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace nv {

// Moves a damaged file (or whatever stands in its place, a folder included) out of the way under
// "<file>.corrupt-YYYYMMDD-HHMMSS" by the clock's local time, with "-1", "-2", … when that name is
// taken. Nothing is ever replaced or deleted. None, with `error` set to errno, when it could not
// be moved.
std::optional<std::filesystem::path> SetAsideFile(const std::filesystem::path& file, int& error);

// Moves `from` to `to` only when nothing is at `to`; false with `error` = errno otherwise.
bool RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to, int& error);

} // namespace nv
