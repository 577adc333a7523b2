/*
 * Resolves the data folder and the asset folder, each from an explicit setting first, then the
 * environment, then a built-in fallback. The two settings are process-wide and have no lock. The
 * data folder's default is stored on first use, while the asset folder is worked out again on each
 * call.
 */
#include "platform/AppPaths.h"

#include <cstdlib>
#include <optional>
#include <system_error>

#ifndef NV_DEFAULT_ASSET_DIR
#define NV_DEFAULT_ASSET_DIR "assets"
#endif

namespace nv {
namespace {

std::optional<std::filesystem::path> gDataDir;
std::optional<std::filesystem::path> gAssetDir;

std::filesystem::path DefaultDataDir()
{
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "norvane";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "norvane";
    return std::filesystem::current_path() / "norvane-data";
}

} // namespace

std::filesystem::path AppPaths::DataDir()
{
    // Once stored, the default stays even if XDG_DATA_HOME or HOME changes, until SetDataDir or
    // RestoreDataDir replaces it.
    if (!gDataDir)
        gDataDir = DefaultDataDir();
    // With an error code nothing is thrown when creation fails: the path is returned anyway, and
    // the caller learns of the failure when it opens a file there.
    std::error_code ec;
    // The folder holds health data and secrets: for the owner alone when the application makes
    // it. A folder that is already there keeps what its owner chose.
    if (std::filesystem::create_directories(*gDataDir, ec))
        std::filesystem::permissions(*gDataDir, std::filesystem::perms::owner_all, ec);
    return *gDataDir;
}

void AppPaths::SetDataDir(const std::filesystem::path& dir) { gDataDir = dir; }

std::filesystem::path AppPaths::AssetDir()
{
    if (gAssetDir)
        return *gAssetDir;
    if (const char* env = std::getenv("NORVANE_ASSETS"); env && *env)
        return env;
    return NV_DEFAULT_ASSET_DIR;
}

void AppPaths::SetAssetDir(const std::filesystem::path& dir) { gAssetDir = dir; }

std::optional<std::filesystem::path> AppPaths::DataDirSetting() { return gDataDir; }
std::optional<std::filesystem::path> AppPaths::AssetDirSetting() { return gAssetDir; }
void AppPaths::RestoreDataDir(std::optional<std::filesystem::path> dir) { gDataDir = std::move(dir); }
void AppPaths::RestoreAssetDir(std::optional<std::filesystem::path> dir) { gAssetDir = std::move(dir); }

} // namespace nv
