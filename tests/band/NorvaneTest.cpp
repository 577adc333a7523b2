#include "band/Norvane.h"
#include "band/NorvaneEditor.h"

#include <gtest/gtest.h>

namespace nv {
namespace {

class NorvaneInstanceTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        Norvane::SetFactory(nullptr);
        Norvane::ReleaseInstance();
    }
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
    SUCCEED();
}

} // namespace
} // namespace nv
