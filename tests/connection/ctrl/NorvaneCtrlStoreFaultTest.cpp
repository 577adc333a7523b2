// The controller over a band database that fails: told once, retried after a growing delay
// (never every frame), and filled again once the file works.
#include "tests/connection/ctrl/ConnectionTestSupport.h"
#include "tests/storage/FaultTestSupport.h"

#include <fstream>

namespace nv {
namespace {

using STATE = NorvaneCtrl::STATE;

class NorvaneCtrlStoreFaultTest : public test::ConnectionFixture {
protected:
    void BuildScene(GameObject& root) override
    {
        ConnectionFixture::BuildScene(root);
        mCtrl->OnStoreFault = [this](const StoreFault& fault) { mFaults.push_back(fault); };
    }

    // Real time passing: the clock moves with every frame.
    void Run(double seconds)
    {
        for (int frame = 0; frame < static_cast<int>(seconds / test::DT); ++frame) {
            Clock::Advance(test::DT);
            Step();
        }
    }

    std::filesystem::path File() const { return AppPaths::DataDir() / NorvaneDB::DB_NAME; }

    std::vector<StoreFault> mFaults;
};

TEST_F(NorvaneCtrlStoreFaultTest, ADamagedDatabaseIsToldOnceAndTheFirstLoadFillsTheFreshOne)
{
    {
        std::ofstream out(File(), std::ios::binary);
        out << std::string(65536, '\x5a');
    }
    Start();
    PickBand();
    ASSERT_TRUE(StepUntilState(STATE::UPDATED));
    ASSERT_EQ(mFaults.size(), 1u);
    EXPECT_EQ(mFaults[0].kind, StoreFault::KIND::CORRUPT);
    ASSERT_TRUE(mFaults[0].setAside);
    EXPECT_TRUE(std::filesystem::exists(*mFaults[0].setAside));
    EXPECT_TRUE(mCtrl->GetNorvaneDB()->IsLoadFull());
    EXPECT_EQ(mUpdateDates.size(), 5u);
    const DateTime today = Clock::Today();
    EXPECT_FALSE(mCtrl->GetNorvaneDB()->GetOriginData(today.Year(), today.Month(), today.Day()).empty());
    Run(5);
    EXPECT_EQ(mFaults.size(), 1u);
}

TEST_F(NorvaneCtrlStoreFaultTest, AFailingLoadIsRetriedAfterAGrowingDelayAndNeverEveryFrame)
{
    test::FileModesEnforced enforced;
    std::filesystem::permissions(AppPaths::DataDir(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    Start();
    PickBand();
    ASSERT_TRUE(StepUntilState(STATE::UPDATED));
    TakeLog();

    std::vector<double> delays { mCtrl->GetLoadDelay() };
    for (int second = 0; second < 64; ++second) {
        Run(1);
        if (mCtrl->GetLoadDelay() != delays.back())
            delays.push_back(mCtrl->GetLoadDelay());
    }
    // Five seconds, then doubled: the attempts at about 0, 5, 15, 35 s of the minute.
    EXPECT_EQ(delays, (std::vector<double> { 5, 10, 20, 40 }));
    EXPECT_EQ(mCtrl->GetLoadFailureCount(), 4);
    EXPECT_LT(TakeLog().size(), 40u) << "a few lines per attempt, not a line per frame";
    ASSERT_EQ(mFaults.size(), 1u);
    EXPECT_EQ(mFaults[0].kind, StoreFault::KIND::UNAVAILABLE);
    // The delay keeps growing into minutes, capped at the ordinary interval.
    Run(40 + 80 + 160 + 320 + 600 + 5);
    EXPECT_EQ(mCtrl->GetLoadDelay(), NorvaneCtrl::UPDATE_INTERVAL_TIME_SEC);
    EXPECT_EQ(mFaults.size(), 1u);

    // The folder can be written again: the next attempt fills the five days, and the rhythm is
    // the ordinary one again.
    std::filesystem::permissions(AppPaths::DataDir(), std::filesystem::perms::owner_all);
    Run(NorvaneCtrl::UPDATE_INTERVAL_TIME_SEC + 5);
    EXPECT_TRUE(mCtrl->GetNorvaneDB()->IsLoadFull());
    EXPECT_EQ(mCtrl->GetLoadFailureCount(), 0);
    EXPECT_EQ(mCtrl->GetLoadDelay(), NorvaneCtrl::UPDATE_INTERVAL_TIME_SEC);
    EXPECT_FALSE(mCtrl->GetNorvaneDB()->GetStandingFault());
    EXPECT_TRUE(std::filesystem::exists(File()));
}

} // namespace
} // namespace nv
