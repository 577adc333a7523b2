/*
 * Drives the period selector of the four detail pages with taps and direct calls, and checks the
 * title, the forward button, the shown content and the summary after each move. SetUp loads the
 * scene and collects the pages; each test then opens a page from the top screen before using it.
 * The outcome is read back from the page's PeriodView, its chart's data and the texts on the page.
 * The expectations take 20 May 2024 as the current day. In the stepping test the date reached
 * carries over from one period to the next, so its blocks depend on their order.
 */
#include "band/TimeData.h"
#include "charts/PeriodChart.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "platform/Format.h"
#include "platform/display/DisplayFormat.h"
#include "tests/ui/detail/DetailTestSupport.h"
#include "ui/detail/BpDetailCtrl.h"
#include "ui/detail/RateDetailCtrl.h"
#include "ui/detail/SleepDetailCtrl.h"
#include "ui/detail/SportDetailCtrl.h"
#include "ui/widgets/PeriodView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nv {
namespace {

class PeriodPagesTest : public test::DetailPagesFixture {
protected:
    void SetUp() override
    {
        DetailPagesFixture::SetUp();
        // The scene has to be loaded before the pages can be found in it. They are fetched by
        // their common base, DayDetailPage, so one loop can treat all four alike.
        StartDetail();
        for (const char* name : PAGES)
            pages.push_back(Find(name)->GetComponent<DayDetailPage>());
    }
    // One record of the band at a given time. Only the steps vary between the tests; the pulse and
    // pressure values are fixed fillers.
    static Norvane::OriginData Slot(DateTime at, int steps)
    {
        Norvane::OriginData r;
        r.mTime = band::TimeData(at);
        r.stepValue = steps;
        r.rateValue = 60;
        r.highValue = 120;
        r.lowValue = 80;
        return r;
    }
    std::string Title(DayDetailPage& page) const { return page.DateText->GetText(); }
    // The forward button is hidden, not just disabled, when there is no later period to go to.
    bool NextShown(DayDetailPage& page) const { return page.DateRButton->Owner().ActiveSelf(); }
    void Choose(const char* page, const char* button) { ClickIn(page, std::string("PeriodSelect/") + button); }

    // PAGES, CARDS and `pages` are read with the same index, so their order must stay the same:
    // entry 0 is the sport page, the card that opens it and its component.
    static constexpr const char* PAGES[] = { "SportDetailCtrl", "RateDetailCtrl", "BpDetailCtrl", "SleepDetailCtrl" };
    static constexpr const char* CARDS[] = { "SportButton", "RateButton", "BpButton", "SleepButton" };
    const DateTime today { 2024, 5, 20 }; // a Monday
    std::vector<DayDetailPage*> pages;
};

TEST_F(PeriodPagesTest, EveryPageHasTheSelectorAndAPeriodTakesThePlaceOfTheDay)
{
    const DisplayFormat& f = DisplayFormat::Current();
    for (std::size_t i = 0; i < pages.size(); ++i) {
        DayDetailPage& page = *pages[i];
        const char* name = PAGES[i];
        SCOPED_TRACE(name);
        OpenFromTop(CARDS[i]);
        PeriodView* period = page.Period();
        ASSERT_NE(period, nullptr);
        // Three days back, 17 May, and not today: a return to the day view that wrongly jumped to
        // today would show, and the forward button has a day to lead to.
        page.SetCurrentDate(today.AddDays(-3));
        ASSERT_TRUE(period->IsDay());
        for (GameObject* o : period->DayContent)
            EXPECT_TRUE(o->ActiveSelf()) << o->Name();
        for (GameObject* o : period->PeriodContent)
            EXPECT_FALSE(o->ActiveSelf()) << o->Name();

        Choose(name, "MonthButton");
        EXPECT_EQ(period->GetPeriod(), TrendPeriod::MONTH);
        EXPECT_EQ(Title(page), f.YearMonth(2024, 5));
        for (GameObject* o : period->DayContent)
            EXPECT_FALSE(o->ActiveSelf()) << o->Name();
        for (GameObject* o : period->PeriodContent)
            EXPECT_TRUE(o->ActiveSelf()) << o->Name();
        EXPECT_TRUE(In(name, "PeriodSelect/MonthButton/Marker").ActiveSelf());
        EXPECT_FALSE(In(name, "PeriodSelect/DayButton/Marker").ActiveSelf());
        // One bucket for each day of May, with or without data; the year below has one for each
        // month.
        EXPECT_EQ(period->GetSummary().buckets.size(), 31u);

        Choose(name, "YearButton");
        EXPECT_EQ(Title(page), f.Year(2024));
        EXPECT_EQ(period->GetSummary().buckets.size(), 12u);

        // Back to the day the period was opened on, as it was.
        Choose(name, "DayButton");
        EXPECT_TRUE(period->IsDay());
        EXPECT_EQ(page.GetCurrentDate(), today.AddDays(-3));
        EXPECT_EQ(Title(page), f.DateWithWeekday(today.AddDays(-3)));
        EXPECT_TRUE(NextShown(page));
        for (GameObject* o : period->DayContent)
            EXPECT_TRUE(o->ActiveSelf()) << o->Name();
        for (GameObject* o : period->PeriodContent)
            EXPECT_FALSE(o->ActiveSelf()) << o->Name();
        // The next round taps a card of the top screen, so that screen must be in front again.
        ClosePage();
    }
}

TEST_F(PeriodPagesTest, StepsCrossMonthAndYearEndsAndNeverPassTheCurrentPeriod)
{
    const DisplayFormat& f = DisplayFormat::Current();
    DayDetailPage& page = *pages[0];
    PeriodView& period = *page.Period();
    OpenFromTop("SportButton");
    page.SetCurrentDate(today);

    Choose("SportDetailCtrl", "MonthButton");
    EXPECT_FALSE(NextShown(page)) << "May 2024 is the current month";
    // Called directly because the hidden button can't be tapped; the page itself has to refuse the
    // step.
    page.PushRDate();
    EXPECT_EQ(Title(page), f.YearMonth(2024, 5)) << "a press that arrives anyway goes nowhere";
    // Six steps back from May 2024 to November 2023, then six forward again, so the year's end is
    // crossed both ways. `next` is false only in the last row, where the walk is back at the
    // current month.
    const struct {
        int direction;
        int year, month;
        bool next;
    } months[] = {
        { -1, 2024, 4, true }, { -1, 2024, 3, true }, { -1, 2024, 2, true }, { -1, 2024, 1, true },
        { -1, 2023, 12, true }, { -1, 2023, 11, true }, { 1, 2023, 12, true }, { 1, 2024, 1, true },
        { 1, 2024, 2, true }, { 1, 2024, 3, true }, { 1, 2024, 4, true }, { 1, 2024, 5, false },
    };
    for (const auto& m : months) {
        if (m.direction < 0)
            ClickIn("SportDetailCtrl", "DateBar_NVC_TOP_BG0/LDateButton");
        else
            ClickIn("SportDetailCtrl", "DateBar_NVC_TOP_BG0/DateRButton");
        SCOPED_TRACE(Format("{0}-{1}", m.year, m.month));
        EXPECT_EQ(Title(page), f.YearMonth(m.year, m.month));
        EXPECT_EQ(period.GetSummary().range.from, DateTime(m.year, m.month, 1));
        // The range is half open: `to` is the first day after it. For December 2023 it is 1
        // January 2024.
        EXPECT_EQ(period.GetSummary().range.to, DateTime(m.year, m.month, 1).AddMonths(1));
        EXPECT_EQ(NextShown(page), m.next);
    }

    // A week from the region's first day; stepping back crosses the month's start.
    Choose("SportDetailCtrl", "WeekButton");
    // The week's first day depends on the region, so the checks only ask that the week holds today
    // and is seven days long. The title names the last day inside it, one before `to`.
    const TrendRange week = period.GetSummary().range;
    EXPECT_LE(week.from, today);
    EXPECT_GT(week.to, today);
    EXPECT_EQ((week.to - week.from).TotalDays(), 7);
    EXPECT_EQ(Title(page), f.DayRange(week.from, week.to.AddDays(-1)));
    EXPECT_FALSE(NextShown(page));
    for (int i = 0; i < 3; ++i)
        page.PushLDate();
    // Three weeks back is 21 days. A week from Monday 20 May becomes 29 April up to 6 May, so it
    // starts in April and ends in May.
    EXPECT_EQ(period.GetSummary().range.from, week.from.AddDays(-21));
    EXPECT_EQ(period.GetSummary().range.from.Month(), 4);
    EXPECT_EQ(period.GetSummary().range.to.Month(), 5);
    EXPECT_TRUE(NextShown(page));

    // A year back and on again; the day view comes back on the day the steps reached.
    Choose("SportDetailCtrl", "YearButton");
    page.PushLDate();
    EXPECT_EQ(Title(page), f.Year(2023));
    EXPECT_TRUE(NextShown(page));
    page.PushRDate();
    EXPECT_EQ(Title(page), f.Year(2024));
    EXPECT_FALSE(NextShown(page));
    // Already at the current year, so this press must change nothing.
    page.PushRDate();
    EXPECT_EQ(Title(page), f.Year(2024));
    page.PushLDate();
    Choose("SportDetailCtrl", "DayButton");
    EXPECT_EQ(page.GetCurrentDate().Year(), 2023);
    EXPECT_LT(page.GetCurrentDate(), today);
}

TEST_F(PeriodPagesTest, APeriodWithoutDataAndOneWithTheBandsNewRecords)
{
    // Set before the page opens, since the chart takes its goal line from the profile.
    SaveData::GetProfile()->stepAim = 5000;
    DayDetailPage& page = *pages[0];
    PeriodView& period = *page.Period();
    OpenFromTop("SportButton");
    Choose("SportDetailCtrl", "MonthButton");
    EXPECT_EQ(period.GetSummary().dataDays, 0);
    PeriodChart& chart = *period.Chart;
    // An empty month still gets a point for each of its 31 days, each marked as having no data.
    EXPECT_EQ(chart.GetData().points.size(), 31u);
    for (const auto& p : chart.GetData().points)
        EXPECT_FALSE(p.hasData);
    EXPECT_FALSE(period.PeriodSummaryText->GetText().empty()) << "it says there is no data";
    ASSERT_TRUE(chart.GetData().goal.has_value());
    EXPECT_FLOAT_EQ(*chart.GetData().goal, 5000) << "the step goal's line";

    // The band brings two days of this month: the page's period shows them at once.
    DB().StoreToDB(std::vector<Norvane::OriginData> { Slot(today.AddHours(8), 6000), Slot(today.AddDays(-1).AddHours(9), 1000) });
    // The records are stored first; UpdateInfo is only told which dates changed. 6000 and 1000
    // steps add up to 7000, and only the first reaches the goal of 5000, hence one goal day.
    const DateTime updated[] = { today, today.AddDays(-1) };
    page.UpdateInfo(updated);
    EXPECT_EQ(period.GetSummary().dataDays, 2);
    EXPECT_EQ(period.GetSummary().totalSteps, 7000);
    EXPECT_EQ(period.GetSummary().goalDays, 1);
    int withData = 0;
    for (const auto& p : chart.GetData().points)
        withData += p.hasData ? 1 : 0;
    EXPECT_EQ(withData, 2);

    // An update outside the period draws nothing again.
    const std::string before = period.PeriodSummaryText->GetText();
    DB().StoreToDB(std::vector<Norvane::OriginData> { Slot(today.AddDays(-40).AddHours(9), 1000) });
    // Forty days before 20 May is 10 April, outside the month on show, so neither the total nor
    // the text may move.
    const DateTime old[] = { today.AddDays(-40) };
    page.UpdateInfo(old);
    EXPECT_EQ(period.GetSummary().totalSteps, 7000);
    EXPECT_EQ(period.PeriodSummaryText->GetText(), before);

    // A tap on a day shows its value; the readout says how while nothing is chosen.
    ASSERT_NE(chart.ReadoutText, nullptr);
    const std::string hint = chart.ReadoutText->GetText();
    EXPECT_FALSE(hint.empty());
    // Points count from 0 and days from 1: 20 May is point 19, the day with 6000 steps.
    period.Chart->Select(today.Day() - 1);
    EXPECT_EQ(chart.ReadoutText->GetText(), chart.GetData().points[today.Day() - 1].readout);
    EXPECT_NE(chart.ReadoutText->GetText().find(DisplayFormat::Current().Integer(6000)), std::string::npos);
    // Clearing the choice has to bring back the very hint that was read before it.
    period.Chart->Select(std::nullopt);
    EXPECT_EQ(chart.ReadoutText->GetText(), hint);

    // The tab's figure draws its own bars, without the step goal.
    ClickIn("SportDetailCtrl", "SportSelect/CalButton");
    EXPECT_FALSE(chart.GetData().goal.has_value());
}

} // namespace
} // namespace nv
