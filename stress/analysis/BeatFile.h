#pragma once

#include <filesystem>

namespace Quintrel::StressCheck {

// The last measurement's beats, kept in the data folder between runs; whoever clears an
// account's data from the phone removes it too.
inline constexpr const char* BEAT_FILE_NAME = "LatestHeartBeatData.CSV";

inline std::filesystem::path BeatFilePath(const std::filesystem::path& dataDir) { return dataDir / BEAT_FILE_NAME; }

} // namespace Quintrel::StressCheck
