#pragma once

#include <filesystem>
#include <optional>

namespace nv {

// The persistent data folder and the read-only asset folder of the application.
class AppPaths {
public:
    // --data-dir, else $XDG_DATA_HOME/norvane, else ~/.local/share/norvane. Created on first use.
    static std::filesystem::path DataDir();
    static void SetDataDir(const std::filesystem::path& dir);

    // --assets or $NORVANE_ASSETS, else the folder the build placed beside the binaries.
    static std::filesystem::path AssetDir();
    static void SetAssetDir(const std::filesystem::path& dir);

    // The folders chosen so far, empty while the defaults apply; a test puts them back with the
    // Restore functions so that nothing it chose outlives it.
    static std::optional<std::filesystem::path> DataDirSetting();
    static std::optional<std::filesystem::path> AssetDirSetting();
    static void RestoreDataDir(std::optional<std::filesystem::path> dir);
    static void RestoreAssetDir(std::optional<std::filesystem::path> dir);
};

} // namespace nv
