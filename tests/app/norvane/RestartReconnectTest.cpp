// The application run headless twice on one data folder: a first run connects to a band of the
// simulated scan, and a restart reconnects to the remembered band by itself.

#include "storage/savedata/SaveData.h"
#include "tests/app/norvane/ProcessRun.h"
#include "tests/support/ProcessState.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace nv {
namespace {

namespace fs = std::filesystem;

using test::Outcome;
using test::Quote;

class RestartReconnectTest : public ::testing::Test, public test::ProcessState {
protected:
    RestartReconnectTest() : ProcessState(DATA::FRESH_FOLDER) { }

    // A phone past its first run (policy accepted, initial setting done, an account stored),
    // written to the data folder the application will read.
    void SetUp() override
    {
        SaveData::SetPrivacyPolicyEnd(true);
        SaveData::SetInitialSetupEnd(true);
        SaveData::GetProfile()->mailAddr = "user@example.com";
        SaveData::SaveProfile();
        SaveData::Unload();
    }

    // One headless run with a script, in the data folder, the band's scan seeded.
    Outcome Run(const fs::path& script)
    {
        return test::RunCaptured("cd " + Quote(DataFolder().string()) + " && NORVANE_SIMULATED_BAND_SEED=1 " + Quote(NV_NORVANE_EXE)
                + " --headless --log --data-dir " + Quote(DataFolder().string()) + " --script " + Quote(script.string()),
            DataFolder() / "output.txt");
    }
    fs::path Script(const char* name, const std::string& text)
    {
        const fs::path file = DataFolder() / name;
        std::ofstream(file) << text;
        return file;
    }
    const fs::path restart = fs::path(NV_SOURCE_DIR) / "devtools/scripts/restart-look.nvs";
};

TEST_F(RestartReconnectTest, ARestartReconnectsToTheRememberedBandByItself)
{
    const Outcome first = Run(Script("connect.nvs",
        "frames 20\n"
        "expect-active TopCtrl\n"
        "click DeviceConnectButton\n"
        "wait-until BaseBandButtonPanel_0 active 10\n"
        "wait 0.5\n"
        "click BaseBandButtonPanel_0\n"
        "wait-until DeviceConnectButton inactive 30\n"
        "wait 1\n"
        "quit\n"));
    ASSERT_EQ(first.status, 0) << first.output;
    const auto remembered = SaveData::LoadPrevConnectDevice();
    SaveData::Unload();
    ASSERT_TRUE(remembered[0].has_value()) << "the first run remembers the band it connected to";

    const Outcome second = Run(restart);
    EXPECT_EQ(second.status, 0) << second.output;
    EXPECT_TRUE(fs::exists(DataFolder() / "top-restart.png"));
}

// The same restart without a remembered band fails at the connect button: the test above
// passes only when the band reconnects.
TEST_F(RestartReconnectTest, WithoutARememberedBandTheRestartScriptFails)
{
    const Outcome o = Run(restart);
    EXPECT_EQ(o.status, 1) << o.output;
    EXPECT_NE(o.output.find("expect-inactive DeviceConnectButton"), std::string::npos) << o.output;
}

} // namespace
} // namespace nv
