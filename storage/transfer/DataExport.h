#pragma once

#include "storage/savedata/SaveData.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace nv {

// Everything a data folder holds, as one folder of CSV files and a README.txt of their columns
// and units: five-minute records, sleep records, stress checks with their heart-rate-variability
// figures, the checks' beats, weights and body composition, and the profile without any secret.
// The databases are read in one snapshot each and streamed row by row, whatever their size.
class DataExport {
public:
    static constexpr const char* FIVE_MINUTE_FILE = "five_minute_records.csv";
    static constexpr const char* SLEEP_FILE = "sleep_records.csv";
    static constexpr const char* STRESS_FILE = "stress_checks.csv";
    static constexpr const char* BEATS_FILE = "stress_check_beats.csv";
    static constexpr const char* WEIGHT_FILE = "weights.csv";
    static constexpr const char* PROFILE_FILE = "profile.csv";
    static constexpr const char* README_FILE = "README.txt";

    static const std::vector<std::string>& FiveMinuteHeader();
    static const std::vector<std::string>& SleepHeader();
    static const std::vector<std::string>& StressHeader();
    static const std::vector<std::string>& BeatsHeader();
    static const std::vector<std::string>& WeightHeader();
    static const std::vector<std::string>& ProfileHeader();

    // What to write where: the data folder is the application's (AppPaths::DataDir), whose
    // preferences also give the profile.
    struct Options {
        std::filesystem::path out; // a folder that does not exist yet, or an empty one
        std::optional<int64_t> from; // Unix seconds, included; none: from the oldest row
        std::optional<int64_t> until; // Unix seconds, excluded; none: up to the newest row
        // The profile to write; none: the preferences' (read on the calling thread).
        std::optional<SaveData::Profile> profile;
    };

    struct FileCount {
        std::string file;
        size_t rows = 0;
    };
    struct Result {
        bool ok = false;
        std::string error; // names the file and the cause
        std::vector<FileCount> files;
    };

    // Writes the export into a fresh folder beside `out` and moves it into place only when
    // every file was written; a failed export leaves nothing behind.
    static Result Run(const Options& options);
    // "<documents>/norvane-export-YYYYMMDD-HHMMSS": the user's documents folder as XDG names it
    // (XDG_DOCUMENTS_DIR in user-dirs.dirs), else ~/Documents.
    static std::filesystem::path DefaultTarget();
    static std::string ReadmeText();
};

} // namespace nv
