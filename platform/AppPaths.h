#pragma once

#include <filesystem>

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
};

} // namespace nv
