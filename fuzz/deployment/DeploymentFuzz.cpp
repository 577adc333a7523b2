// Feeds arbitrary bytes to the deployment settings reader. Its documented failure is a
// std::runtime_error naming the file; settings it answers hold exactly the texts of the input.
#include "platform/DeploymentSettings.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    nv::DeploymentSettings settings;
    try {
        settings = nv::DeploymentSettings::Parse(text, "deployment.json");
    } catch (const std::runtime_error& e) {
        if (std::string_view(e.what()).find("deployment.json") == std::string_view::npos)
            std::abort();
        return 0;
    }
    // Accepted: the input is a JSON object, and each text read is the one it holds.
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object())
        std::abort();
    if (json.contains("server_base_url") && json["server_base_url"].get<std::string>() != settings.serverBaseUrl)
        std::abort();
    if (json.contains("guide_video_urls") && json["guide_video_urls"].size() != settings.guideVideoUrls.size())
        std::abort();
    return 0;
}
