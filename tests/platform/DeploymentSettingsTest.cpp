/*
 * Checks that DeploymentSettings reads its JSON text into plain string fields plus a map of guide
 * links, and that bad input ends in std::runtime_error. Parse takes the text together with a name
 * used in error messages, while Load takes a path and reads the file first.
 */
#include "platform/DeploymentSettings.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace nv {
namespace {

TEST(DeploymentSettingsTest, ReadsEveryTextAndTheGuideLinks)
{
    // The text holds an unknown key, "extra", with a number as its value; parsing must pass over
    // it and still fill the known fields.
    const DeploymentSettings s = DeploymentSettings::Parse(
        R"({"version":"2.1","server_base_url":"https://a.example","ca_file":"ca.pem","client_key_cipher":"00",)"
        R"("cipher_password":"p","cipher_salt":"s","guide_video_urls":{"band":"https://v.example/1"},"extra":7})",
        "deployment.json");
    EXPECT_EQ(s.version, "2.1");
    EXPECT_EQ(s.serverBaseUrl, "https://a.example");
    EXPECT_EQ(s.caFile, "ca.pem");
    EXPECT_EQ(s.clientKeyCipher, "00");
    EXPECT_EQ(s.cipherPassword, "p");
    EXPECT_EQ(s.cipherSalt, "s");
    EXPECT_EQ(s.guideVideoUrls.at("band"), "https://v.example/1");
}

TEST(DeploymentSettingsTest, BadTextsNameTheFile)
{
    const char* cases[] = {
        "",
        "[1]",
        R"({"version":1})",
        R"({"guide_video_urls":[]})",
        R"({"guide_video_urls":{"band":null}})",
        R"({"version":"1")",
        "\xff{}",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        try {
            // The name passed here has a folder part, so the message has to carry the name as
            // given, not just its last component.
            DeploymentSettings::Parse(text, "conf/deployment.json");
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("conf/deployment.json"), std::string::npos) << e.what();
        }
    }
}

TEST(DeploymentSettingsTest, LoadReadsTheFileAndNamesAMissingOne)
{
    // The process id keeps test processes running at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("nv-deployment-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto file = dir / "deployment.json";
    // The stream is a temporary, destroyed at the end of this statement, so the text is flushed
    // and the file closed before Load opens it.
    std::ofstream(file, std::ios::binary) << R"({"server_base_url":"https://b.example"})";
    EXPECT_EQ(DeploymentSettings::Load(file).serverBaseUrl, "https://b.example");
    std::filesystem::remove(file);
    EXPECT_THROW(DeploymentSettings::Load(file), std::runtime_error);
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace nv
