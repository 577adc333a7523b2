#include "storage/NorvaneDB.h"

#include "band/NorvaneEditor.h"
#include "platform/util/Util.h"
#include "tests/storage/StorageTestSupport.h"

namespace nv {
namespace {

constexpr float DT = 1.0f / 60;

// The five-minute slots of a local day: 276 on the spring change day, 300 in the autumn.
size_t SlotsOf(DateTime day)
{
    return static_cast<size_t>((Util::DateTimeToUnixTime(day.AddDays(1)) - Util::DateTimeToUnixTime(day)) / 300);
}

// Loads from the simulated band's realistic profile, as the application does on the desktop.
class NorvaneDBRealisticLoadTest : public test::StorageFixture {
protected:
    void SetUp() override
    {
        StorageFixture::SetUp();
        SetZone("Europe/Paris");
        Clock::SetLocal(DateTime(2024, 4, 2, 8, 42, 10));
        mBand = std::make_shared<NorvaneEditor>(77u, NorvaneEditor::PROFILE::REALISTIC);
        mBand->Init();
        mBand->Connect("00:01:02:03:04:07");
        for (int i = 0; i < 3; ++i)
            mBand->Update(DT);
        ASSERT_EQ(mBand->GetState(), Norvane::STATE::WAITING_COMMAND);
        mDB.Init(mBand);
    }

    void RunLoad()
    {
        mDB.LoadFromBand();
        for (int frame = 0; frame < 1000 && !mDB.IsLoadEnd(); ++frame) {
            mBand->Update(DT);
            mDB.Update();
        }
        ASSERT_TRUE(mDB.IsLoadEnd());
    }

    std::shared_ptr<NorvaneEditor> mBand;
    NorvaneDB mDB;
};

TEST_F(NorvaneDBRealisticLoadTest, RepeatedLoadsStoreEachSlotAndNightOnceAndNothingAhead)
{
    RunLoad();
    const DateTime today = Clock::Today();
    auto snapshot = [&] {
        std::vector<std::pair<size_t, size_t>> days;
        for (int i = 0; i < 5; ++i) {
            const DateTime day = today.AddDays(-i);
            days.emplace_back(mDB.GetOriginData(day.Year(), day.Month(), day.Day()).size(),
                mDB.GetSleepData(day.Year(), day.Month(), day.Day()).size());
        }
        return days;
    };
    const auto first = snapshot();
    // Today until 08:40, every slot of the days before (the spring change on 31 March among
    // them); a night for every day but today's.
    EXPECT_EQ(first[0].first, static_cast<size_t>((8 * 60 + 40) / 5));
    EXPECT_EQ(SlotsOf(today.AddDays(-2)), 276u);
    for (int i = 1; i < 5; ++i) {
        EXPECT_EQ(first[static_cast<size_t>(i)].first, SlotsOf(today.AddDays(-i))) << i;
        EXPECT_EQ(first[static_cast<size_t>(i)].second, 1u) << i;
    }
    EXPECT_EQ(first[0].second, 0u);
    const auto latest = mDB.GetLatestOriginDataDateTime();
    EXPECT_LE(latest.AddMinutes(5), Clock::Now());

    // The same hour again: nothing more. Ten minutes on: two more slots of today, no new night.
    RunLoad();
    EXPECT_EQ(snapshot(), first);
    Clock::SetLocal(Clock::Now().AddMinutes(10));
    RunLoad();
    auto later = snapshot();
    EXPECT_EQ(later[0].first, first[0].first + 2);
    later[0].first = first[0].first;
    EXPECT_EQ(later, first);
}

} // namespace
} // namespace nv
