/*
 * Reads the deployment JSON into a settings record and keeps one copy for the process. Get loads
 * it on first use through Load and Parse, unless Override has already put a record in place. Parse
 * throws errors that name the file.
 */
#include "platform/DeploymentSettings.h"

#include "platform/AppPaths.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>

namespace nv {
namespace {

std::optional<DeploymentSettings> gSettings;

// A missing key gives an empty text, while a key with another type throws, null included.
std::string Text(const nlohmann::json& json, const char* key, const std::filesystem::path& file)
{
    auto it = json.find(key);
    if (it == json.end())
        return {};
    if (!it->is_string())
        throw std::runtime_error(file.string() + ": \"" + key + "\" must be a text");
    return it->get<std::string>();
}

} // namespace

DeploymentSettings DeploymentSettings::Load(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read deployment settings " + file.string());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A read that broke off midway is reported here rather than parsed as a shorter file.
    if (in.bad())
        throw std::runtime_error("cannot read deployment settings " + file.string());
    return Parse(text, file);
}

DeploymentSettings DeploymentSettings::Parse(std::string_view text, const std::filesystem::path& file)
{
    // With exceptions switched off, bad JSON comes back as a discarded value, so the error can
    // name the file.
    nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object())
        throw std::runtime_error(file.string() + ": not a JSON object");
    DeploymentSettings s;
    s.version = Text(json, "version", file);
    s.serverBaseUrl = Text(json, "server_base_url", file);
    s.caFile = Text(json, "ca_file", file);
    s.clientKeyCipher = Text(json, "client_key_cipher", file);
    s.cipherPassword = Text(json, "cipher_password", file);
    s.cipherSalt = Text(json, "cipher_salt", file);
    if (auto it = json.find("guide_video_urls"); it != json.end()) {
        if (!it->is_object())
            throw std::runtime_error(file.string() + ": \"guide_video_urls\" must be an object");
        for (const auto& [key, value] : it->items()) {
            if (!value.is_string())
                throw std::runtime_error(file.string() + ": guide video \"" + key + "\" must be a text");
            s.guideVideoUrls[key] = value.get<std::string>();
        }
    }
    return s;
}

const DeploymentSettings& DeploymentSettings::Get()
{
    // If Load throws, nothing is stored and the next call tries again. The returned reference
    // points at the shared copy, so a later Override changes what its holder sees.
    if (!gSettings)
        gSettings = Load(AppPaths::AssetDir() / "config" / "deployment.json");
    return *gSettings;
}

void DeploymentSettings::Override(const DeploymentSettings& settings) { gSettings = settings; }

} // namespace nv
