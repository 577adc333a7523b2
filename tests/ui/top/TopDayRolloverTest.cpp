/*
 * Checks how the summary and open detail pages follow the local date when it changes while the app
 * is running. Each test starts shortly before midnight on 20 May, moves the clock into 21 May and
 * runs a single frame, which has to be enough. Steps are stored through the controller's store, so
 * Start has to come first.
 */
#include "tests/ui/top/TopTestSupport.h"

#include "ui/screen/DayDetailScreen.h"
#include "ui/top/TopDaySelect.h"

namespace nv {
namespace {

using test::TopScreenFixture;

// A detail page that only remembers the day it shows.
class FakeDetail : public ComponentT<FakeDetail, ScreenCtrl>, public DayDetailScreen {
public:
    void SetCurrentDate(DateTime date) override { shown = date; }
    DateTime GetCurrentDate() const override { return shown; }
    void UpdateInfo(std::span<const DateTime>) override { }
    // Set directly by the test, and changed through SetCurrentDate when the day moves on.
    DateTime shown;
};

class TopDayRolloverTest : public TopScreenFixture {
protected:
    void StoreSteps(DateTime day, int steps)
    {
        std::vector<Norvane::OriginData> origin(1);
        origin[0].mTime = band::TimeData(day.AddHours(10));
        origin[0].stepValue = steps;
        DB().StoreToDB(origin);
    }
    TopDaySelect& Days() { return *Find("TopDaySelect")->GetComponent<TopDaySelect>(); }
};

TEST_F(TopDayRolloverTest, TodayBecomesTheNewDayAtMidnightWithoutReopening)
{
    Clock::SetLocal(DateTime(2024, 5, 20, 23, 59, 25));
    Start();
    StoreSteps(DateTime(2024, 5, 20), 4321);
    // Steps for the coming day are stored in advance, so the 12 after midnight proves that the
    // label was read again for the new date.
    StoreSteps(DateTime(2024, 5, 21), 12);
    top->UpdateInfo(std::vector<DateTime> { DateTime(2024, 5, 20) });
    top->ReadStepCB(4321, Norvane::ERROR::NONE);
    EXPECT_EQ(TextOf("StepText"), "4,321");

    ASSERT_TRUE(FramesUntil([this] { return top->GetNowDate().Date() == DateTime(2024, 5, 20); }, 120));
    Clock::SetLocal(DateTime(2024, 5, 21, 0, 0, 45));
    Frame();
    EXPECT_EQ(top->GetNowDate(), DateTime(2024, 5, 21));
    EXPECT_EQ(top->GetNowTotalStep(), 0) << "yesterday's live count is not today's";
    EXPECT_EQ(TextOf("StepText"), "12");
    Days().PushYesterday();
    Frame();
    EXPECT_EQ(TextOf("StepText"), "4,321");
}

TEST_F(TopDayRolloverTest, YesterdayStaysSelectedAndMovesWithTheDay)
{
    Clock::SetLocal(DateTime(2024, 5, 20, 23, 59, 0));
    Start();
    StoreSteps(DateTime(2024, 5, 19), 700);
    StoreSteps(DateTime(2024, 5, 20), 4321);
    // The selection is a distance from today, not a date: one day back is the 19th now and the
    // 20th after midnight.
    Days().PushYesterday();
    Frame();
    EXPECT_EQ(TextOf("StepText"), "700");
    Clock::SetLocal(DateTime(2024, 5, 21, 0, 1, 0));
    Frame();
    EXPECT_EQ(top->GetSelectedDate(), DateTime(2024, 5, 20));
    EXPECT_EQ(TextOf("StepText"), "4,321");
}

TEST_F(TopDayRolloverTest, ADetailPageShowingTodayFollowsOneShowingAnotherDayStays)
{
    Clock::SetLocal(DateTime(2024, 5, 20, 23, 59, 0));
    Start();
    GameObject& root = *Find("Canvas");
    auto& today = root.AddChild("TodayDetail").AddComponent<FakeDetail>();
    auto& older = root.AddChild("OlderDetail").AddComponent<FakeDetail>();
    today.shown = DateTime(2024, 5, 20);
    older.shown = DateTime(2024, 5, 18);
    // The two pages were added after Start, so they are collected again before the day changes.
    main->CollectPages(true);
    // The summary is covered by the page and does not step; the day changes all the same.
    top->Owner().SetActive(false);
    Clock::SetLocal(DateTime(2024, 5, 21, 0, 0, 5));
    Frame();
    // This page showed the day that was today, so it moves along; the one on the 18th was chosen
    // as a past day and keeps its date.
    EXPECT_EQ(today.shown, DateTime(2024, 5, 21));
    EXPECT_EQ(older.shown, DateTime(2024, 5, 18));
    EXPECT_EQ(top->GetNowDate(), DateTime(2024, 5, 21));
}

} // namespace
} // namespace nv
