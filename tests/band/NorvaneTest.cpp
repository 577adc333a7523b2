#include "band/Norvane.h"
#include "band/NorvaneEditor.h"
#include "tests/support/ProcessState.h"

#include <gtest/gtest.h>

namespace nv {
namespace {

class NorvaneInstanceTest : public ::testing::Test {
protected:
    test::ProcessState mState;
};

TEST_F(NorvaneInstanceTest, NoInstanceBeforeCreate)
{
    Norvane::ReleaseInstance();
    EXPECT_EQ(Norvane::GetInstance(), nullptr);
}

TEST_F(NorvaneInstanceTest, DesktopCreatesTheSimulatedBandUnstarted)
{
    auto band = Norvane::Create();
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(Norvane::GetInstance(), band);
    EXPECT_NE(dynamic_cast<NorvaneEditor*>(band.get()), nullptr);
    // Init is the connection controller's to call.
    EXPECT_EQ(band->GetState(), Norvane::STATE::PRE_INIT);
    band->Init();
    EXPECT_EQ(band->GetState(), Norvane::STATE::PRE_CONNECT);
}

TEST_F(NorvaneInstanceTest, FactoryChoosesTheVariantAndCreateReplacesTheInstance)
{
    int made = 0;
    Norvane::SetFactory([&made] {
        ++made;
        return std::make_shared<NorvaneEditor>(7u);
    });
    auto first = Norvane::Create();
    auto second = Norvane::Create();
    EXPECT_EQ(made, 2);
    EXPECT_NE(first, second);
    EXPECT_EQ(Norvane::GetInstance(), second);
    // A holder of the first instance keeps a working driver.
    first->Init();
    EXPECT_EQ(first->GetState(), Norvane::STATE::PRE_CONNECT);

    Norvane::SetFactory(nullptr);
    EXPECT_NE(dynamic_cast<NorvaneEditor*>(Norvane::Create().get()), nullptr);
}

TEST_F(NorvaneInstanceTest, OnDestroyToleratesASecondCall)
{
    auto band = Norvane::Create();
    band->Init();
    band->OnDestroy();
    band->OnDestroy();
    // Both calls leave the driver as it was: still the instance, no error, and still answering.
    EXPECT_EQ(Norvane::GetInstance(), band);
    EXPECT_EQ(band->GetState(), Norvane::STATE::PRE_CONNECT);
    EXPECT_EQ(band->GetError(), Norvane::ERROR::NONE);
    // A scan may find no band at all (the simulated scan draws how many are in range), so scan
    // again until one shows.
    for (int scan = 0; scan < 50 && band->GetDevices().empty(); ++scan) {
        EXPECT_TRUE(band->ScanDevices());
        for (int frame = 0; frame < 3 && band->GetState() == Norvane::STATE::SCANNING; ++frame)
            band->Update(1.0f / 60);
    }
    ASSERT_FALSE(band->GetDevices().empty());

    // A connected band is not cut off by a second call either.
    band->Connect(band->GetDevices().front().address);
    for (int frame = 0; frame < 3; ++frame)
        band->Update(1.0f / 60);
    ASSERT_EQ(band->GetState(), Norvane::STATE::WAITING_COMMAND);
    band->OnDestroy();
    band->OnDestroy();
    EXPECT_EQ(band->GetState(), Norvane::STATE::WAITING_COMMAND);
    EXPECT_TRUE(band->ReadBatteryLevel());
}

} // namespace
} // namespace nv
