#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace nv {

// Settings of the build, read once from assets/config/deployment.json: the account server's base
// address and CA bundle, the client key ciphertext, the cipher's password and salt, the guide
// video links and the application version.
struct DeploymentSettings {
    std::string version;
    std::string serverBaseUrl;
    std::string caFile;
    std::string clientKeyCipher;
    std::string cipherPassword;
    std::string cipherSalt;
    std::map<std::string, std::string> guideVideoUrls;

    // The settings of the running application, loaded from the asset folder on first use.
    // Throws std::runtime_error naming the file when it is missing or malformed.
    static const DeploymentSettings& Get();
    // Replaces the loaded settings (tests, and the --server / --ca-file flags).
    static void Override(const DeploymentSettings& settings);
    static DeploymentSettings Load(const std::filesystem::path& file);
    // Reads the text of a settings file; errors name `file` as Load's do.
    static DeploymentSettings Parse(std::string_view text, const std::filesystem::path& file);
};

} // namespace nv
