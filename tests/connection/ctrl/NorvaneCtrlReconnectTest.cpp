#include "tests/connection/ctrl/ConnectionTestSupport.h"

#include <algorithm>

namespace nv {
namespace {

using STATE = NorvaneCtrl::STATE;

bool InList(const std::vector<Norvane::DeviceInfo>& devices, const std::string& address)
{
    return std::any_of(devices.begin(), devices.end(), [&](const auto& d) { return d.address == address; });
}

class NorvaneCtrlReconnectTest : public test::ConnectionFixture {
protected:
    // As a new start of the application: the band's host and driver go, the profile and the
    // remembered band are read again from the data folder.
    void Restart()
    {
        mScene.Unload();
        NorvaneGenerator::GetHost()->Owner().Destroy();
        Step();
        NorvaneGenerator::OnApplicationQuit();
        Norvane::ReleaseInstance();
        SaveData::Unload();
        Start();
    }

    // Scans until the first device of some scan no longer shows in the latest one: the row the
    // band list still shows from an earlier scan.
    Norvane::DeviceInfo RowOfAnEarlierScan()
    {
        const Norvane::DeviceInfo row = PickBand();
        mCtrl->SetConnectRequestDeviceInfo({});
        for (int i = 0; i < 100 && InList(Band().GetDevices(), row.address); ++i) {
            Band().ScanDevices();
            Step(2);
        }
        EXPECT_FALSE(InList(Band().GetDevices(), row.address));
        return row;
    }
};

TEST_F(NorvaneCtrlReconnectTest, ARowOfAnEarlierScanConnects)
{
    Start();
    mCtrl->SetAutoConnect(false);
    const auto row = RowOfAnEarlierScan();
    mCtrl->SetConnectRequestDeviceInfo(row);
    ASSERT_TRUE(StepUntilState(STATE::UPDATED));
    EXPECT_EQ(Band().GetMacAddr(), row.address);
    EXPECT_EQ(SaveData::LoadPrevConnectDevice()[0], row.address);
    EXPECT_TRUE(mToasts.empty());
}

TEST_F(NorvaneCtrlReconnectTest, TheRememberedBandReconnectsAfterARestartWhateverTheNewScanShows)
{
    // First run: the user picks a band and it loads.
    Start();
    const auto picked = PickBand();
    ASSERT_TRUE(StepUntilState(STATE::UPDATED));

    // Restart with another seed, so the new run's first scan lists other bands (or none).
    for (uint32_t seed = 1; seed < 500; ++seed) {
        NorvaneEditor probe(seed);
        if (!InList(probe.GetDevices(), picked.address)) {
            mSeed = seed;
            break;
        }
    }
    Restart();
    ASSERT_FALSE(InList(Band().GetDevices(), picked.address));
    ASSERT_TRUE(StepUntilState(STATE::UPDATED, 60));
    EXPECT_EQ(Band().connects, std::vector<std::string> { picked.address });
    EXPECT_EQ(Band().scans, 0);
    EXPECT_FALSE(mCtrl->IsNeedSetDefaultValue());
    EXPECT_TRUE(mToasts.empty());
}

TEST_F(NorvaneCtrlReconnectTest, AFailedConnectionToTheUsersPickIsToasted)
{
    Start();
    mCtrl->SetAutoConnect(false);
    ASSERT_TRUE(StepUntil([this] { return Band().GetState() == Norvane::STATE::PRE_CONNECT; }));
    Norvane::DeviceInfo gone;
    gone.name = "KV-ZR";
    gone.address = "00:01:02:03:04:99";
    mCtrl->SetConnectRequestDeviceInfo(gone);
    Step(60);
    EXPECT_EQ(mCtrl->GetState(), STATE::PRE_CONNECT);
    EXPECT_EQ(Band().connects, std::vector<std::string> { gone.address });
    EXPECT_EQ(mToasts, std::vector<std::string> { "Couldn't connect." });
}

TEST_F(NorvaneCtrlReconnectTest, AutomaticAttemptsAreToastedOnceWhenTheyGiveUp)
{
    SaveData::SavePrevConnectDevice(std::string("00:01:02:03:04:99"), std::string("KV-ZR"));
    Start();
    Step(200);
    EXPECT_EQ(Band().connects.size(), 3u);
    EXPECT_EQ(mToasts, std::vector<std::string> { "Couldn't connect." });
}

} // namespace
} // namespace nv
